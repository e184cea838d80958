// The saved-data JSON codec on any bytes, compact and pretty output.

#include <cstddef>
#include <cstdint>
#include <span>

#include "core_framework/json/json_serializer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    bool ok = false;
    const BRCore::JsonValue value = BRCore::JsonSerializer::JsonDecode(std::span<const uint8_t>(data, size), ok);
    if (ok) {
        (void)BRCore::JsonSerializer::JsonEncode(value);
        (void)BRCore::JsonSerializer::JsonEncode(value, true);
    }
    return 0;
}
