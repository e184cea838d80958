// Decode, encode, decode: what reads once reads again to the same values
// (numbers by value), with both codecs.

#include <cstddef>
#include <cstdint>
#include <span>

#include "core_framework/json/json.h"
#include "core_framework/json/json_serializer.h"
#include "tests/fuzz/fuzz_support.h"

template <class Codec>
void RoundTrip(const uint8_t* data, size_t size) {
    bool ok = false;
    const BRCore::JsonValue first = Codec::JsonDecode(std::span<const uint8_t>(data, size), ok);
    if (!ok) return;
    const auto text = Codec::JsonEncode(first);
    if (!text) return;  // values the codec refuses to write (e.g. broken text)
    bool again = false;
    const BRCore::JsonValue second = Codec::JsonDecode(*text, again);
    if (!again) fuzz::Fail("the codec's own output does not read back");
    if (!fuzz::SameMeaning(first, second)) fuzz::Fail("a value changed on the round trip");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RoundTrip<JSON>(data, size);
    RoundTrip<BRCore::JsonSerializer>(data, size);
    return 0;
}
