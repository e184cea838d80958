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
//
// Layout. A value is 16 bytes: its kind and a payload (the number itself,
// or a pointer to its text, array or object). JsonArray and JsonObject keep
// their items in one contiguous block. A decoded tree is built in an arena
// that the root value owns: its texts, containers and item blocks come from
// a few large blocks and go back at once (after the texts longer than the
// short-text buffer have been released). Values inside such a tree behave
// like any other: they can be changed in place, and copying or moving one
// out of the tree gives an independent value (a move from inside a decoded
// tree copies, as its parts belong to the tree, and leaves the source null
// as any move does). Moving the root moves the whole tree without copying.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace BRCore {

class JsonValue;
class JsonArray;
class JsonObject;
struct JsonMember;
class JsonArena;
struct JsonAccess;

class JsonValue {
public:
    enum class Type : uint8_t { Null, Bool, Int, Long, Float, Double, String, Array, Object };

    JsonValue() noexcept = default;
    JsonValue(std::nullptr_t) noexcept {}
    JsonValue(bool b) noexcept { Set(Type::Bool).b = b; }
    // Integers keep their width: up to 32 bits signed (and 8/16-bit
    // unsigned) are Int, everything wider is Long; an unsigned 64-bit value
    // above the Long range becomes a Double.
    template <class I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool> &&
                                            !std::is_same_v<I, char>, int> = 0>
    JsonValue(I i) noexcept {
        if constexpr (std::is_signed_v<I> && sizeof(I) <= 4) Set(Type::Int).i = static_cast<int32_t>(i);
        else if constexpr (std::is_unsigned_v<I> && sizeof(I) <= 2) Set(Type::Int).i = static_cast<int32_t>(i);
        else if constexpr (std::is_unsigned_v<I> && sizeof(I) == 8) {
            if (i > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) Set(Type::Double).d = static_cast<double>(i);
            else Set(Type::Long).l = static_cast<int64_t>(i);
        } else Set(Type::Long).l = static_cast<int64_t>(i);
    }
    JsonValue(float f) noexcept { Set(Type::Float).f = f; }
    JsonValue(double d) noexcept { Set(Type::Double).d = d; }
    JsonValue(const char* s) : JsonValue(std::string(s ? s : "")) {}
    JsonValue(std::string_view s) : JsonValue(std::string(s)) {}
    JsonValue(std::string s);
    JsonValue(JsonArray a);
    JsonValue(JsonObject o);

    JsonValue(const JsonValue& other) {
        if (other.m_raw.type < Type::String) m_raw = other.m_raw;
        else CopyFrom(other);
    }
    // Takes the payload; from inside a decoded tree it copies it instead
    // (and releases the source's). The source is left null either way.
    JsonValue(JsonValue&& other) noexcept {
        if (other.m_raw.type < Type::String || other.m_raw.storage != Storage::InArena) {
            m_raw = other.m_raw;
            other.m_raw = Raw{};
        } else {
            TakeFromArena(other);
        }
    }
    JsonValue& operator=(const JsonValue& other);
    JsonValue& operator=(JsonValue&& other) noexcept;
    ~JsonValue() {
        if (m_raw.type >= Type::String) Release();
    }

    Type GetType() const { return m_raw.type; }
    bool IsNull() const { return GetType() == Type::Null; }
    bool IsBool() const { return GetType() == Type::Bool; }
    bool IsInt() const { return GetType() == Type::Int; }
    bool IsLong() const { return GetType() == Type::Long; }
    bool IsFloat() const { return GetType() == Type::Float; }
    bool IsDouble() const { return GetType() == Type::Double; }
    bool IsInteger() const { return IsInt() || IsLong(); }
    bool IsNumber() const { return GetType() >= Type::Int && GetType() <= Type::Double; }
    bool IsString() const { return GetType() == Type::String; }
    bool IsArray() const { return GetType() == Type::Array; }
    bool IsObject() const { return GetType() == Type::Object; }

    // Exact reads: the value when it is of that kind, else nullptr/nullopt.
    const bool* GetBool() const { return IsBool() ? &m_raw.u.b : nullptr; }
    // Int or Long.
    std::optional<int64_t> GetInteger() const {
        if (IsInt()) return m_raw.u.i;
        if (IsLong()) return m_raw.u.l;
        return std::nullopt;
    }
    const std::string* GetString() const { return IsString() ? m_raw.u.s : nullptr; }
    const JsonArray* GetArray() const { return IsArray() ? m_raw.u.a : nullptr; }
    JsonArray* GetArray() {
        if (!IsArray()) return nullptr;
        if (m_raw.storage != Storage::Heap) MarkWritten();
        return m_raw.u.a;
    }
    const JsonObject* GetObject() const { return IsObject() ? m_raw.u.o : nullptr; }
    JsonObject* GetObject() {
        if (!IsObject()) return nullptr;
        if (m_raw.storage != Storage::Heap) MarkWritten();
        return m_raw.u.o;
    }

    // Converting reads, for fields typed by their reader. Any number kind
    // converts; a float converts to an integer by truncation toward zero; a
    // value out of the target's range, a non-number or a non-finite float
    // answers `fallback`.
    bool AsBool(bool fallback = false) const { return IsBool() ? m_raw.u.b : fallback; }
    int32_t AsInt(int32_t fallback = 0) const;
    int64_t AsLong(int64_t fallback = 0) const;
    float AsFloat(float fallback = 0) const;
    double AsDouble(double fallback = 0) const {
        switch (GetType()) {
            case Type::Int: return m_raw.u.i;
            case Type::Long: return static_cast<double>(m_raw.u.l);
            case Type::Float: return m_raw.u.f;
            case Type::Double: return m_raw.u.d;
            default: return fallback;
        }
    }
    // The text, or an empty text for any other kind.
    const std::string& AsString() const;

    // Member of an object (nullptr for a missing key or a non-object).
    const JsonValue* Find(std::string_view key) const;
    JsonValue* Find(std::string_view key);

    // Same kind and same value (an Int 1 differs from a Long 1).
    friend bool operator==(const JsonValue& a, const JsonValue& b);

private:
    friend struct JsonAccess;
    friend class JsonArray;
    friend class JsonObject;

    // Where the payload of a text, array or object lives.
    enum class Storage : uint8_t {
        Heap,       // its own blocks, freed with the value
        InArena,    // in the arena of the decoded tree it belongs to
        OwnsArena,  // the root of a decoded tree: the arena goes with it
    };
    struct Raw {
        union {
            bool b;
            int32_t i;
            int64_t l;
            float f;
            double d;
            std::string* s;
            JsonArray* a;
            JsonObject* o;
        } u{.l = 0};
        Type type = Type::Null;
        Storage storage = Storage::Heap;
    };
    struct RawTag {};
    JsonValue(RawTag, const Raw& raw) noexcept : m_raw(raw) {}

    decltype(Raw::u)& Set(Type type) {
        m_raw.type = type;
        return m_raw.u;
    }
    void CopyFrom(const JsonValue& other);
    void TakeFromArena(JsonValue& other) noexcept;
    // A decoded tree is released without a walk until a way to change it
    // (a non-const container access) has been handed out.
    void MarkWritten() noexcept;
    void Release() noexcept;

    Raw m_raw;
};

static_assert(sizeof(JsonValue) == 16);

// The items of an array, in order, in one block: a vector of values.
class JsonArray {
public:
    using value_type = JsonValue;
    using size_type = size_t;
    using difference_type = ptrdiff_t;
    using reference = JsonValue&;
    using const_reference = const JsonValue&;
    using pointer = JsonValue*;
    using const_pointer = const JsonValue*;
    using iterator = JsonValue*;
    using const_iterator = const JsonValue*;

    JsonArray() noexcept = default;
    JsonArray(std::initializer_list<JsonValue> items);
    JsonArray(const JsonArray& other);
    // From inside a decoded tree this copies (see JsonValue).
    JsonArray(JsonArray&& other) noexcept;
    JsonArray& operator=(const JsonArray& other);
    JsonArray& operator=(JsonArray&& other) noexcept;
    ~JsonArray();

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    size_t capacity() const { return m_capacity; }
    JsonValue* data() { return m_items; }
    const JsonValue* data() const { return m_items; }
    JsonValue& operator[](size_t i) { return m_items[i]; }
    const JsonValue& operator[](size_t i) const { return m_items[i]; }
    // Throws std::out_of_range past the end.
    JsonValue& at(size_t i);
    const JsonValue& at(size_t i) const;
    JsonValue& front() { return m_items[0]; }
    const JsonValue& front() const { return m_items[0]; }
    JsonValue& back() { return m_items[m_size - 1]; }
    const JsonValue& back() const { return m_items[m_size - 1]; }
    iterator begin() { return m_items; }
    iterator end() { return m_items + m_size; }
    const_iterator begin() const { return m_items; }
    const_iterator end() const { return m_items + m_size; }
    const_iterator cbegin() const { return m_items; }
    const_iterator cend() const { return m_items + m_size; }

    void reserve(size_t count);
    void clear() noexcept;
    void resize(size_t count);
    void push_back(const JsonValue& v) { emplace_back(v); }
    void push_back(JsonValue&& v) { emplace_back(std::move(v)); }
    template <class... Args>
    JsonValue& emplace_back(Args&&... args) {
        if (m_size == m_capacity) {
            // Built first: an argument may be one of our own items.
            JsonValue v(std::forward<Args>(args)...);
            Grow(m_size + 1);
            return *new (m_items + m_size++) JsonValue(std::move(v));
        }
        return *new (m_items + m_size++) JsonValue(std::forward<Args>(args)...);
    }
    void pop_back() noexcept;
    iterator insert(const_iterator at, JsonValue v);
    iterator erase(const_iterator at);

    friend bool operator==(const JsonArray& a, const JsonArray& b);

private:
    friend struct JsonAccess;
    friend class JsonValue;
    void Grow(size_t atLeast);
    void Adopt(JsonValue* items, size_t count, size_t capacity, JsonArena* arena) noexcept;

    JsonValue* m_items = nullptr;
    size_t m_size = 0;
    size_t m_capacity = 0;
    // Set when the item block comes from a decoded tree's arena.
    JsonArena* m_arena = nullptr;
};

struct JsonMember {
    std::string key;
    JsonValue value;
    friend bool operator==(const JsonMember& a, const JsonMember& b) = default;
};

class JsonObject {
public:
    JsonObject() noexcept;
    JsonObject(const JsonObject& other);
    // From inside a decoded tree this copies (see JsonValue).
    JsonObject(JsonObject&& other) noexcept;
    JsonObject& operator=(const JsonObject& other);
    JsonObject& operator=(JsonObject&& other) noexcept;
    ~JsonObject();

    size_t Size() const { return m_size; }
    bool Empty() const { return m_size == 0; }
    bool Contains(std::string_view key) const { return IndexOf(key) >= 0; }
    const JsonValue* Find(std::string_view key) const {
        const ptrdiff_t i = IndexOf(key);
        return i < 0 ? nullptr : &m_members[i].value;
    }
    JsonValue* Find(std::string_view key) {
        const ptrdiff_t i = IndexOf(key);
        return i < 0 ? nullptr : &m_members[i].value;
    }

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
    std::span<const JsonMember> Members() const { return {m_members, m_size}; }
    const JsonMember* begin() const { return m_members; }
    const JsonMember* end() const { return m_members + m_size; }

    // Same keys with equal values, whatever the order.
    friend bool operator==(const JsonObject& a, const JsonObject& b);

private:
    friend struct JsonAccess;
    friend class JsonValue;
    struct Index;
    ptrdiff_t IndexOf(std::string_view key) const {
        if (m_index) return IndexedOf(key);
        for (size_t i = 0; i < m_size; ++i) {
            const std::string& k = m_members[i].key;
            if (k.size() == key.size() && k == key) return static_cast<ptrdiff_t>(i);
        }
        return -1;
    }
    ptrdiff_t IndexedOf(std::string_view key) const;
    void EnsureIndex();
    void DropIndex() noexcept;
    void Grow(size_t atLeast);
    void DestroyMembers() noexcept;

    JsonMember* m_members = nullptr;
    size_t m_size = 0;
    size_t m_capacity = 0;
    // Set when the member block comes from a decoded tree's arena.
    JsonArena* m_arena = nullptr;
    // Present once an object has more than a handful of members.
    std::unique_ptr<Index> m_index;
};

}  // namespace BRCore
