// The backend's JSON codec on any bytes: no crash, no leak, no hang.

#include <cstddef>
#include <cstdint>
#include <span>

#include "core_framework/json/json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    bool ok = false;
    const BRCore::JsonValue value = JSON::JsonDecode(std::span<const uint8_t>(data, size), ok);
    if (ok) (void)JSON::JsonEncode(value);
    return 0;
}
