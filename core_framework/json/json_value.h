#pragma once
// JsonValue: the generic tree that the system's own JSON codecs (JSON and
// JsonSerializer) decode into and encode from: saved-data buckets, backend
// request bodies and replies, the disk cache and analytics.
//
// A value is null, a bool, a number of one of four kinds (32-bit int,
// 64-bit int, 32-bit float, 64-bit float), a text (UTF-8), an array or an
// object. The number kind is kept because callers depend on it: the
// decoders type numbers by their text (see JSON and JsonSerializer), and
// the saved data stores ints, longs and floats as such.
//
// JsonObject keeps its members in insertion order, so that an encoding of
// the same table is always the same text; a repeated key replaces the value
// in place. Lookup is by key (linear for small objects, hashed for large).
// Reading one value from several threads at once is safe.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <variant>
#include <vector>

namespace BRCore {

class JsonValue;
struct JsonMember;

using JsonArray = std::vector<JsonValue>;

class JsonObject {
public:
    JsonObject();
    JsonObject(const JsonObject& other);
    JsonObject(JsonObject&& other) noexcept;
    JsonObject& operator=(const JsonObject& other);
    JsonObject& operator=(JsonObject&& other) noexcept;
    ~JsonObject();

    size_t Size() const;
    bool Empty() const;
    bool Contains(std::string_view key) const;
    const JsonValue* Find(std::string_view key) const;
    JsonValue* Find(std::string_view key);

    // Members in the given order; a repeated key keeps the last value in
    // the place of its first appearance.
    static JsonObject FromMembers(std::vector<JsonMember> members);

    // Replaces the value of an existing key in place, else appends.
    JsonValue& Set(std::string key, JsonValue value);
    // The value under `key`, inserting a null first when it is missing.
    JsonValue& operator[](std::string_view key);
    bool Erase(std::string_view key);
    void Clear();
    void Reserve(size_t count);

    // Members in insertion order. Keys are read-only: change values through
    // Find or operator[].
    const std::vector<JsonMember>& Members() const;
    std::vector<JsonMember>::const_iterator begin() const;
    std::vector<JsonMember>::const_iterator end() const;

    // Same keys with equal values, whatever the order.
    friend bool operator==(const JsonObject& a, const JsonObject& b);

private:
    struct Index;
    ptrdiff_t IndexOf(std::string_view key) const;
    void EnsureIndex();
    void DropIndex();

    std::vector<JsonMember> m_members;
    // Present once an object has more than a handful of members.
    std::unique_ptr<Index> m_index;
};

class JsonValue {
public:
    enum class Type : uint8_t { Null, Bool, Int, Long, Float, Double, String, Array, Object };

    JsonValue() noexcept = default;
    JsonValue(std::nullptr_t) noexcept {}
    JsonValue(bool b) : m_data(b) {}
    // Integers keep their width: up to 32 bits signed (and 8/16-bit
    // unsigned) are Int, everything wider is Long; an unsigned 64-bit value
    // above the Long range becomes a Double.
    template <class I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool> &&
                                            !std::is_same_v<I, char>, int> = 0>
    JsonValue(I i) {
        if constexpr (std::is_signed_v<I> && sizeof(I) <= 4) m_data = static_cast<int32_t>(i);
        else if constexpr (std::is_unsigned_v<I> && sizeof(I) <= 2) m_data = static_cast<int32_t>(i);
        else if constexpr (std::is_unsigned_v<I> && sizeof(I) == 8) {
            if (i > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) m_data = static_cast<double>(i);
            else m_data = static_cast<int64_t>(i);
        } else m_data = static_cast<int64_t>(i);
    }
    JsonValue(float f) : m_data(f) {}
    JsonValue(double d) : m_data(d) {}
    JsonValue(const char* s) : m_data(std::string(s ? s : "")) {}
    JsonValue(std::string_view s) : m_data(std::string(s)) {}
    JsonValue(std::string s) : m_data(std::move(s)) {}
    JsonValue(JsonArray a) : m_data(std::move(a)) {}
    JsonValue(JsonObject o) : m_data(std::move(o)) {}

    Type GetType() const { return static_cast<Type>(m_data.index()); }
    bool IsNull() const { return GetType() == Type::Null; }
    bool IsBool() const { return GetType() == Type::Bool; }
    bool IsInt() const { return GetType() == Type::Int; }
    bool IsLong() const { return GetType() == Type::Long; }
    bool IsFloat() const { return GetType() == Type::Float; }
    bool IsDouble() const { return GetType() == Type::Double; }
    bool IsInteger() const { return IsInt() || IsLong(); }
    bool IsNumber() const;
    bool IsString() const { return GetType() == Type::String; }
    bool IsArray() const { return GetType() == Type::Array; }
    bool IsObject() const { return GetType() == Type::Object; }

    // Exact reads: the value when it is of that kind, else nullptr/nullopt.
    const bool* GetBool() const { return std::get_if<bool>(&m_data); }
    // Int or Long. (Inline, like the other exact reads: encoders call these
    // once per value.)
    std::optional<int64_t> GetInteger() const {
        if (const auto* i = std::get_if<int32_t>(&m_data)) return *i;
        if (const auto* l = std::get_if<int64_t>(&m_data)) return *l;
        return std::nullopt;
    }
    const std::string* GetString() const { return std::get_if<std::string>(&m_data); }
    const JsonArray* GetArray() const { return std::get_if<JsonArray>(&m_data); }
    JsonArray* GetArray() { return std::get_if<JsonArray>(&m_data); }
    const JsonObject* GetObject() const { return std::get_if<JsonObject>(&m_data); }
    JsonObject* GetObject() { return std::get_if<JsonObject>(&m_data); }

    // Converting reads, for fields typed by their reader. Any number kind
    // converts; a float converts to an integer by truncation toward zero; a
    // value out of the target's range, a non-number or a non-finite float
    // answers `fallback`.
    bool AsBool(bool fallback = false) const;
    int32_t AsInt(int32_t fallback = 0) const;
    int64_t AsLong(int64_t fallback = 0) const;
    float AsFloat(float fallback = 0) const;
    double AsDouble(double fallback = 0) const {
        switch (GetType()) {
            case Type::Int: return *std::get_if<int32_t>(&m_data);
            case Type::Long: return static_cast<double>(*std::get_if<int64_t>(&m_data));
            case Type::Float: return *std::get_if<float>(&m_data);
            case Type::Double: return *std::get_if<double>(&m_data);
            default: return fallback;
        }
    }
    // The text, or an empty text for any other kind.
    const std::string& AsString() const;

    // Member of an object (nullptr for a missing key or a non-object).
    const JsonValue* Find(std::string_view key) const;
    JsonValue* Find(std::string_view key);

    // Same kind and same value (an Int 1 differs from a Long 1).
    friend bool operator==(const JsonValue& a, const JsonValue& b) { return a.m_data == b.m_data; }

private:
    std::variant<std::monostate, bool, int32_t, int64_t, float, double, std::string, JsonArray, JsonObject> m_data;
};

struct JsonMember {
    std::string key;
    JsonValue value;
    friend bool operator==(const JsonMember& a, const JsonMember& b) = default;
};

inline size_t JsonObject::Size() const { return m_members.size(); }
inline bool JsonObject::Empty() const { return m_members.empty(); }
inline const std::vector<JsonMember>& JsonObject::Members() const { return m_members; }
inline std::vector<JsonMember>::const_iterator JsonObject::begin() const { return m_members.begin(); }
inline std::vector<JsonMember>::const_iterator JsonObject::end() const { return m_members.end(); }

}  // namespace BRCore
