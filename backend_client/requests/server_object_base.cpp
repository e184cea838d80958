/*
 * Moves values between decoded JSON tables and C++ fields through a per-class list of member
 * names, field offsets and operations. The first use of a class runs its AddMappings under
 * EnsureMappings, which fills the registry; filling and writing then walk that list and apply each
 * operation at the object's base plus the offset. ParseResponse keeps a copy of the table and can
 * fill just part of the object, leaving Populate to read the rest later. Nested objects re-enter
 * through FillNested and WriteNested, so the same walk recurses.
 */
#include "backend_client/requests/server_object_base.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <unordered_map>

#include "backend_client/requests/server_object_factory.h"

namespace BRServer::Requests {

namespace {

// The vector keeps binding order and byKey holds indexes into it, which stay valid when the vector
// grows, as pointers would not.
struct ClassBindings {
    std::vector<std::pair<std::string, ServerObjectMappings::MapObject>> entries;
    std::unordered_map<std::string, size_t> byKey;
};

std::unordered_map<std::type_index, ClassBindings>& Registry() {
    static std::unordered_map<std::type_index, ClassBindings> map;
    return map;
}

// The object whose class's bindings are being made right now (AddMappings
// may make nested classes' bindings in between, hence a stack).
std::vector<const ServerObjectBase*>& Registering() {
    static std::vector<const ServerObjectBase*> stack;
    return stack;
}

// These must match the names bound in ServerObjectDocument::AddMappings; a name missing here is
// not read by the partial fill.
const std::vector<std::string_view> DOCUMENT_KEYS = {"object_id", "object_type", "deleted_on", "created_on",
                                                     "updated_on"};

template <class I> std::optional<I> ParseInteger(const std::string& text) {
    I out{};
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (first != last && *first == '+') ++first;
    auto [ptr, ec] = std::from_chars(first, last, out);
    if (ec != std::errc{} || ptr != last || first == last) return std::nullopt;
    return out;
}

template <class I> std::optional<I> FromNumber(const BRCore::JsonValue& v) {
    if (std::optional<int64_t> i = v.GetInteger()) {
        if (*i < std::numeric_limits<I>::min() || *i > std::numeric_limits<I>::max()) return std::nullopt;
        return static_cast<I>(*i);
    }
    if (v.IsFloat() || v.IsDouble()) {
        // The upper bound is the negated minimum because that power of two is exact in a double,
        // while the int64_t maximum is not. For int32_t, 2147483647.4 rounds to 2147483647 and
        // passes; 2147483647.5 rounds to 2147483648 and is refused.
        std::optional<double> r = detail::RoundHalfEven(v.AsDouble());
        // The range check is done in double so that 2^31 itself is refused.
        if (!r || *r < static_cast<double>(std::numeric_limits<I>::min()) ||
            *r >= -static_cast<double>(std::numeric_limits<I>::min()))
            return std::nullopt;
        return static_cast<I>(*r);
    }
    // A text must be a whole integer: "12.0" converts to nothing, although the number 12.0 gives
    // 12.
    if (const std::string* s = v.GetString()) return ParseInteger<I>(*s);
    return std::nullopt;
}

}  // namespace

namespace detail {

// A tie goes to whichever neighbour is even: 2.5 gives 2 and 3.5 gives 4. For -2.5 the floor is
// -3, which is odd, so the result is -2.
std::optional<double> RoundHalfEven(double x) {
    if (!std::isfinite(x)) return std::nullopt;
    double floor = std::floor(x);
    double diff = x - floor;
    if (diff < 0.5) return floor;
    if (diff > 0.5) return floor + 1;
    return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}

// Only a JSON boolean converts; 1 or "true" leaves the field as it was.
std::optional<bool> ToBool(const BRCore::JsonValue& v) {
    if (const bool* b = v.GetBool()) return *b;
    return std::nullopt;
}

std::optional<int32_t> ToInt(const BRCore::JsonValue& v) { return FromNumber<int32_t>(v); }
std::optional<int64_t> ToLong(const BRCore::JsonValue& v) { return FromNumber<int64_t>(v); }

std::optional<float> ToFloat(const BRCore::JsonValue& v) {
    if (v.IsNumber()) return static_cast<float>(v.AsDouble());
    if (const std::string* s = v.GetString()) {
        float out = 0;
        const char* first = s->data();
        const char* last = s->data() + s->size();
        if (first != last && *first == '+') ++first;
        auto [ptr, ec] = std::from_chars(first, last, out);
        if (ec != std::errc{} || ptr != last || first == last) return std::nullopt;
        return out;
    }
    return std::nullopt;
}

std::optional<std::string> ToText(const BRCore::JsonValue& v) {
    if (const std::string* s = v.GetString()) return *s;
    if (std::optional<int64_t> i = v.GetInteger()) return std::to_string(*i);
    if (v.IsFloat() || v.IsDouble()) {
        char buffer[64];
        // Each width is printed by its own overload, which gives the shortest text that reads back
        // to the same value. A float 0.1 thus gives "0.1", not the longer digits of its widened
        // double.
        auto [ptr, ec] = v.IsFloat() ? std::to_chars(buffer, buffer + sizeof buffer, v.AsFloat())
                                     : std::to_chars(buffer, buffer + sizeof buffer, v.AsDouble());
        if (ec != std::errc{}) return std::nullopt;
        return std::string(buffer, ptr);
    }
    return std::nullopt;
}

// ParseResponse keeps the table but cannot pass initEmptyArrays on, so the second call does the
// full fill with it. That call also marks the object populated, so a later Populate does not fill
// it again.
void FillNested(ServerObjectBase& object, const BRCore::JsonObject& table, bool initEmptyArrays) {
    object.EnsureMappings();
    object.ParseResponse(table, false);
    object.ParseResponseInternal(table, initEmptyArrays);
}

BRCore::JsonObject WriteNested(ServerObjectBase& object, bool onlyUploadable) {
    return object.GenerateHashTable(onlyUploadable);
}

void PrepareNested(ServerObjectBase& object) { object.EnsureMappings(); }

}  // namespace detail

// ServerObjectMappings ------------------------------------------------------

bool ServerObjectMappings::CreateNewType(std::type_index type) { return Registry().try_emplace(type).second; }

void ServerObjectMappings::AddMapping(std::type_index type, std::string serverKey, MapObject field) {
    ClassBindings& bindings = Registry()[type];
    if (bindings.byKey.count(serverKey)) return;  // the first binding of a name wins
    // The size before the append is the new entry's index, and the name must be copied here before
    // the next line moves it away.
    bindings.byKey.emplace(serverKey, bindings.entries.size());
    bindings.entries.emplace_back(std::move(serverKey), field);
}

// The pointer leads into the class's vector, so it holds only until another binding is added to
// that class.
const ServerObjectMappings::MapObject* ServerObjectMappings::GetValue(std::type_index type, std::string_view key) {
    auto it = Registry().find(type);
    if (it == Registry().end()) return nullptr;
    auto found = it->second.byKey.find(std::string(key));
    return found == it->second.byKey.end() ? nullptr : &it->second.entries[found->second].second;
}

bool ServerObjectMappings::GetUploadable(std::type_index type, std::string_view key) {
    const MapObject* value = GetValue(type, key);
    return value && value->uploadable;
}

std::optional<std::vector<std::string>> ServerObjectMappings::GetKeys(std::type_index type) {
    auto it = Registry().find(type);
    if (it == Registry().end()) return std::nullopt;
    std::vector<std::string> keys;
    keys.reserve(it->second.entries.size());
    for (const auto& [key, value] : it->second.entries) keys.push_back(key);
    return keys;
}

const std::vector<std::pair<std::string, ServerObjectMappings::MapObject>>* ServerObjectMappings::GetEntries(
    std::type_index type) {
    auto it = Registry().find(type);
    return it == Registry().end() ? nullptr : &it->second.entries;
}

// ServerObjectBase -------------------------------------------------------------

bool ServerObjectBase::EnsureMappings() {
    // The class is registered before AddMappings runs, so a class that contains itself, met again
    // through prepare, stops here instead of recursing forever. typeid gives the dynamic type, so
    // a subclass gets its own list, inherited bindings included.
    if (!ServerObjectMappings::CreateNewType(typeid(*this))) return false;
    // Preparing a nested class pushes its own instance and pops it again, so this object is back
    // on top for its next binding.
    Registering().push_back(this);
    AddMappings();
    Registering().pop_back();
    return true;
}

void ServerObjectBase::AddMappingErased(std::string_view serverKey, void* field, const detail::FieldOps& ops,
                                        bool uploadable) {
    if (Registering().empty() || Registering().back() != this) return;
    // The offset is taken from this one instance and reused for every other of the class, so the
    // field must lie inside the object itself.
    std::ptrdiff_t offset = reinterpret_cast<std::byte*>(field) - Base();
    // Nested kinds get their bindings now, so that a class's tables exist
    // before the first reply that carries one.
    ops.prepare();
    ServerObjectMappings::AddMapping(typeid(*this), std::string(serverKey), {offset, &ops, uploadable});
}

std::optional<std::vector<std::string>> ServerObjectBase::GetCacheDependecies() {
    Populate();
    return std::nullopt;
}

void ServerObjectBase::ParseResponse(const BRCore::JsonObject& table, bool populateNow) {
    EnsureMappings();
    // Parsing reads the kept copy, so the caller's table need not outlive the call. Passing the
    // object's own ResponseData back in skips the copy.
    if (m_responseData.get() != &table) m_responseData = std::make_shared<const BRCore::JsonObject>(table);
    if (populateNow) {
        ParseResponseInternal(*m_responseData, false);
        m_populated = true;
    } else {
        ParseResponePartial(*m_responseData, false);
    }
}

void ServerObjectBase::Populate() {
    // The fill overwrites bound fields that have a value in the table, so populate an object
    // before changing its fields by hand.
    if (m_populated || !m_responseData) return;
    ParseResponseInternal(*m_responseData, false);
    m_populated = true;
}

void ServerObjectBase::ParseResponseInternal(const BRCore::JsonObject& table, bool initEmptyArrays) {
    ParseResponseForKeys(table, initEmptyArrays, nullptr);
    m_populated = true;
}

void ServerObjectBase::ParseResponseForKeys(const BRCore::JsonObject& table, bool initEmptyArrays,
                                            const std::vector<std::string_view>* onlyKeys) {
    EnsureMappings();
    // A nested fill may register another class while this pointer is in use; it stays valid
    // because unordered_map does not move its elements when it grows.
    const auto* entries = ServerObjectMappings::GetEntries(typeid(*this));
    if (!entries) return;
    for (const auto& [key, map] : *entries) {
        if (onlyKeys && std::find(onlyKeys->begin(), onlyKeys->end(), key) == onlyKeys->end()) continue;
        const BRCore::JsonValue* value = table.Find(key);
        if (!value || value->IsNull()) continue;
        map.ops->fill(Base() + map.offset, *value, initEmptyArrays);
    }
}

BRCore::JsonObject ServerObjectBase::GenerateHashTable(bool onlyUploadableFields) {
    EnsureMappings();
    // A partly filled object must read the rest of its table first, or the unread members would be
    // written with their defaults.
    Populate();
    BRCore::JsonObject out;
    const auto* entries = ServerObjectMappings::GetEntries(typeid(*this));
    if (!entries) return out;
    for (const auto& [key, map] : *entries) {
        // A nested object bound without the flag is left out whole, even when members of its own
        // are uploadable.
        if (onlyUploadableFields && !map.uploadable) continue;
        out.Set(key, map.ops->write(Base() + map.offset, onlyUploadableFields));
    }
    return out;
}

// Going through a table makes the copy deep: nested objects are rebuilt here, not shared. The
// other object is populated on the way, and fields without a binding do not come across.
void ServerObjectBase::Clone(ServerObjectBase& other) {
    BRCore::JsonObject table = other.GenerateHashTable(false);
    ParseResponse(table, false);
    // The second fill asks for empty arrays, so a list that is empty in the other object also
    // empties this one's; ParseResponse alone would leave it alone.
    ParseResponseInternal(*m_responseData, true);
}

// ServerObjectDocument ---------------------------------------------------------

void ServerObjectDocument::AddMappings() {
    AddMapping("object_id", objectID);
    AddMapping("object_type", objectType);
    AddMapping("deleted_on", deletedOn);
    AddMapping("created_on", createdOn);
    AddMapping("updated_on", updatedOn);
}

bool ServerObjectDocument::IsNewer(const ServerObjectBase* other) const {
    const auto* document = dynamic_cast<const ServerObjectDocument*>(other);
    if (!document) return true;
    if (document->DisableOverwriteCache()) return false;
    // Equal times count as not newer: 200 against 100 is true, 200 against 200 is false.
    return document->updatedOn < updatedOn;
}

void ServerObjectDocument::Initialise(const std::string& generatedID) {
    EnsureMappings();
    isTempObject = true;
    objectID = generatedID;
    // A class that is not registered with the factory gets an empty type name.
    objectType = ServerObjectFactory::GetObjectType(typeid(*this)).value_or(std::string{});
}

void ServerObjectDocument::ParseResponePartial(const BRCore::JsonObject& table, bool initEmptyArrays) {
    ParseResponseForKeys(table, initEmptyArrays, &DOCUMENT_KEYS);
}

}  // namespace BRServer::Requests
