// Gzip: hostile input decompresses or is refused within the output cap;
// any bytes survive compress then decompress.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/platform/gzip.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    (void)engine::GzipDecompress(bytes, 1 << 20);
    const auto back = engine::GzipDecompress(engine::GzipCompress(bytes));
    if (!back || *back != bytes) fuzz::Fail("bytes did not survive compress and decompress");
    return 0;
}
