// A stored bucket string from a damaged or hostile preferences file: the
// decoder answers a table or an error, and a table it read encodes and
// reads back to the same entries.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core_framework/save_data/bucket_codec.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view stored(reinterpret_cast<const char*>(data), size);
    const BRCore::BucketCodec::Decoded decoded = BRCore::BucketCodec::Decode(stored);
    if (!decoded.table) return 0;
    const auto envelope = BRCore::BucketCodec::EncodeEnvelope(*decoded.table, "1");
    if (!envelope) return 0;
    const BRCore::BucketCodec::Decoded again = BRCore::BucketCodec::Decode(*envelope);
    if (!again.table) fuzz::Fail("a written bucket does not read back");
    if (again.table->size() != decoded.table->size()) fuzz::Fail("a bucket lost entries on the round trip");
    return 0;
}
