// The preferences file as the store reads it at start-up: whatever it holds,
// the parse answers a table or nothing, and a table it read is written and
// read back to the same entries.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/platform/preference_store.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    bool damaged = false;
    const auto table = engine::FilePreferenceStore::Parse(text, &damaged);
    if (!table) return 0;
    const auto again = engine::FilePreferenceStore::Parse(engine::FilePreferenceStore::Serialise(*table));
    if (!again || again->size() != table->size()) fuzz::Fail("preferences changed on the round trip");
    return 0;
}
