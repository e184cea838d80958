/*
 * Turns JSON text or a fixture file into test input, and typed members back into short strings
 * that a table can compare. The Show overloads share one name, so the list version formats each
 * element with the overload for its type.
 */
#pragma once
// Reading settings fixtures and printing record members for the tables of
// the settings tests.

#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core_framework/json/json.h"
#include "core_framework/json/json_value.h"

namespace SettingsTest {

inline BRCore::JsonObject Table(std::string_view text) {
    // Text that decodes to something other than an object gives an empty table.
    BRCore::JsonValue v = JSON::JsonDecode(text);
    return v.IsObject() ? *v.GetObject() : BRCore::JsonObject{};
}

inline std::string ReadFixture(const std::string& name) {
    // A file that can't be opened yields an empty string, with no error here.
    std::ifstream in(std::string(WELLDRIVER_TEST_DATA_DIR) + "/settings/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline std::string Show(bool v) { return v ? "true" : "false"; }
inline std::string Show(int32_t v) { return std::to_string(v); }
inline std::string Show(int64_t v) { return std::to_string(v); }
// Stream output drops trailing zeros: 0.5f gives "0.5", where std::to_string gives "0.500000".
inline std::string Show(float v) {
    std::ostringstream out;
    out << v;
    return out.str();
}
inline std::string Show(const std::string& v) { return '"' + v + '"'; }
template <class T> std::string Show(const std::shared_ptr<T>& v) { return v ? "record" : "null"; }
// An absent list gives "null" and an empty one "[]"; the integers 1 and 2 give "[1,2]".
template <class E> std::string Show(const std::optional<std::vector<E>>& v) {
    if (!v) return "null";
    std::string out = "[";
    for (size_t i = 0; i < v->size(); ++i) {
        if (i) out += ",";
        out += Show((*v)[i]);
    }
    return out + "]";
}

}  // namespace SettingsTest
