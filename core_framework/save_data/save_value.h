#pragma once
// SaveValue: one boxed entry of a saved-data bucket, as it lives in memory
// between a load and a save.
//
// The kinds are the ones the store writes (32-bit ints, floats, 64-bit ints
// and texts) plus what decoding an older or foreign table can yield (bools,
// nulls and nested tables or lists). Nested values are kept as their compact
// JSON text so they survive a load and save untouched even though nothing in
// the store reads them.

#include <cstdint>
#include <map>
#include <string>
#include <variant>

namespace BRCore {

struct SaveRawJson {
    std::string text;
    friend bool operator==(const SaveRawJson&, const SaveRawJson&) = default;
};

using SaveValue = std::variant<std::monostate, bool, int32_t, int64_t, float, std::string, SaveRawJson>;

// A bucket's table: entry name -> value.
using SaveTable = std::map<std::string, SaveValue, std::less<>>;

}  // namespace BRCore
