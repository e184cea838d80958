#include "core_framework/json/json_value.h"

#include <cmath>
#include <functional>

namespace BRCore {

namespace {

// Below this many members a linear scan beats hashing.
constexpr size_t INDEX_THRESHOLD = 12;

struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

template <class Out, class In>
bool InRange(In v) {
    if constexpr (std::is_floating_point_v<In>) {
        // Compare in long double so that the bounds of int64 are exact.
        if (!std::isfinite(v)) return false;
        const long double t = std::trunc(static_cast<long double>(v));
        return t >= static_cast<long double>(std::numeric_limits<Out>::min()) &&
               t <= static_cast<long double>(std::numeric_limits<Out>::max());
    } else {
        return v >= std::numeric_limits<Out>::min() && v <= std::numeric_limits<Out>::max();
    }
}

template <class Out>
Out ConvertInteger(const JsonValue& value, Out fallback) {
    switch (value.GetType()) {
        case JsonValue::Type::Int:
        case JsonValue::Type::Long: {
            const int64_t v = *value.GetInteger();
            return InRange<Out>(v) ? static_cast<Out>(v) : fallback;
        }
        case JsonValue::Type::Float:
        case JsonValue::Type::Double: {
            const double d = value.AsDouble();
            return InRange<Out>(d) ? static_cast<Out>(std::trunc(d)) : fallback;
        }
        default: return fallback;
    }
}

const std::string EMPTY_TEXT;

}  // namespace

struct JsonObject::Index {
    std::unordered_map<std::string, size_t, KeyHash, std::equal_to<>> positions;
};

JsonObject::JsonObject() = default;
JsonObject::JsonObject(const JsonObject& other) : m_members(other.m_members) { EnsureIndex(); }
JsonObject::JsonObject(JsonObject&& other) noexcept
    : m_members(std::move(other.m_members)), m_index(std::move(other.m_index)) {}
JsonObject& JsonObject::operator=(const JsonObject& other) {
    if (this != &other) {
        m_members = other.m_members;
        DropIndex();
        EnsureIndex();
    }
    return *this;
}
JsonObject& JsonObject::operator=(JsonObject&& other) noexcept {
    if (this != &other) {
        m_members = std::move(other.m_members);
        m_index = std::move(other.m_index);
    }
    return *this;
}
JsonObject::~JsonObject() = default;

bool JsonObject::Contains(std::string_view key) const { return IndexOf(key) >= 0; }

const JsonValue* JsonObject::Find(std::string_view key) const {
    const ptrdiff_t i = IndexOf(key);
    return i < 0 ? nullptr : &m_members[static_cast<size_t>(i)].value;
}

JsonValue* JsonObject::Find(std::string_view key) {
    const ptrdiff_t i = IndexOf(key);
    return i < 0 ? nullptr : &m_members[static_cast<size_t>(i)].value;
}

JsonObject JsonObject::FromMembers(std::vector<JsonMember> members) {
    JsonObject out;
    bool repeated = false;
    if (members.size() < INDEX_THRESHOLD) {
        // Length and last byte first: most keys of a record differ there,
        // and a full compare is a call.
        const auto same = [](const std::string& a, const std::string& b) {
            return a.size() == b.size() && (a.empty() || (a.back() == b.back() && a == b));
        };
        for (size_t i = 1; i < members.size() && !repeated; ++i)
            for (size_t j = 0; j < i && !repeated; ++j) repeated = same(members[i].key, members[j].key);
        if (!repeated) {
            out.m_members = std::move(members);
            return out;
        }
    } else {
        auto index = std::make_unique<Index>();
        index->positions.reserve(members.size() * 2);
        for (size_t i = 0; i < members.size() && !repeated; ++i)
            repeated = !index->positions.emplace(members[i].key, i).second;
        if (!repeated) {
            out.m_members = std::move(members);
            out.m_index = std::move(index);
            return out;
        }
    }
    out.m_members.reserve(members.size());
    for (JsonMember& m : members) out.Set(std::move(m.key), std::move(m.value));
    return out;
}

JsonValue& JsonObject::Set(std::string key, JsonValue value) {
    EnsureIndex();
    const ptrdiff_t i = IndexOf(key);
    if (i >= 0) {
        JsonValue& slot = m_members[static_cast<size_t>(i)].value;
        slot = std::move(value);
        return slot;
    }
    if (m_index) m_index->positions.emplace(key, m_members.size());
    m_members.push_back(JsonMember{std::move(key), std::move(value)});
    return m_members.back().value;
}

JsonValue& JsonObject::operator[](std::string_view key) {
    if (JsonValue* found = Find(key)) return *found;
    return Set(std::string(key), JsonValue());
}

bool JsonObject::Erase(std::string_view key) {
    const ptrdiff_t i = IndexOf(key);
    if (i < 0) return false;
    m_members.erase(m_members.begin() + i);
    DropIndex();
    EnsureIndex();
    return true;
}

void JsonObject::Clear() {
    m_members.clear();
    DropIndex();
}

void JsonObject::Reserve(size_t count) { m_members.reserve(count); }


// Reads never build the index, so concurrent reads of one object are safe;
// every change that can leave a large object without one builds it.
ptrdiff_t JsonObject::IndexOf(std::string_view key) const {
    if (!m_index) {
        for (size_t i = 0; i < m_members.size(); ++i)
            if (m_members[i].key == key) return static_cast<ptrdiff_t>(i);
        return -1;
    }
    auto it = m_index->positions.find(key);
    return it == m_index->positions.end() ? -1 : static_cast<ptrdiff_t>(it->second);
}

void JsonObject::EnsureIndex() {
    if (m_index || m_members.size() < INDEX_THRESHOLD) return;
    m_index = std::make_unique<Index>();
    m_index->positions.reserve(m_members.size() * 2);
    for (size_t i = 0; i < m_members.size(); ++i) m_index->positions.emplace(m_members[i].key, i);
}

void JsonObject::DropIndex() { m_index.reset(); }

bool operator==(const JsonObject& a, const JsonObject& b) {
    if (a.Size() != b.Size()) return false;
    for (const JsonMember& m : a.m_members) {
        const JsonValue* other = b.Find(m.key);
        if (!other || !(*other == m.value)) return false;
    }
    return true;
}

bool JsonValue::IsNumber() const {
    switch (GetType()) {
        case Type::Int:
        case Type::Long:
        case Type::Float:
        case Type::Double: return true;
        default: return false;
    }
}

bool JsonValue::AsBool(bool fallback) const {
    const bool* b = GetBool();
    return b ? *b : fallback;
}

int32_t JsonValue::AsInt(int32_t fallback) const { return ConvertInteger<int32_t>(*this, fallback); }
int64_t JsonValue::AsLong(int64_t fallback) const { return ConvertInteger<int64_t>(*this, fallback); }

float JsonValue::AsFloat(float fallback) const {
    if (const auto* f = std::get_if<float>(&m_data)) return *f;
    return IsNumber() ? static_cast<float>(AsDouble()) : fallback;
}



const std::string& JsonValue::AsString() const {
    const std::string* s = GetString();
    return s ? *s : EMPTY_TEXT;
}

const JsonValue* JsonValue::Find(std::string_view key) const {
    const JsonObject* o = GetObject();
    return o ? o->Find(key) : nullptr;
}

JsonValue* JsonValue::Find(std::string_view key) {
    JsonObject* o = GetObject();
    return o ? o->Find(key) : nullptr;
}

}  // namespace BRCore
