// Base64: any text decodes or is refused; what decodes encodes back to the
// same bytes' encoding, and any bytes survive encode then decode.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/platform/base64.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto back = engine::Base64Decode(engine::Base64Encode(bytes));
    if (!back || *back != bytes) fuzz::Fail("bytes did not survive encode and decode");
    if (const auto decoded = engine::Base64Decode(bytes)) {
        const auto twice = engine::Base64Decode(engine::Base64Encode(*decoded));
        if (!twice || *twice != *decoded) fuzz::Fail("decoded bytes did not survive a second round");
    }
    return 0;
}
