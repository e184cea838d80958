#pragma once
// How one bound field of a server object is filled from a decoded JSON value
// and written back. A binding is a member name, the field's offset in its
// class and the operations of the field's kind (FieldTraits<T>).
//
// Kinds: bool, int32_t, int64_t, float, std::string, BRCore::JsonValue (an
// untyped value, kept as decoded), std::shared_ptr<S> with S a server
// object, ServerArray<E> (null or a list of any kind, lists of lists
// included) and ServerTable<V> (null or a table from text to any kind).
//
// Numbers and texts convert between the scalar kinds: a float to an integer
// rounds to nearest with halves to even, and a value that does not fit, a
// NaN, an infinity or a text that is not wholly a number converts to
// nothing, so the field keeps what it held.

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "core_framework/json/json_value.h"

namespace BRServer::Requests {

class ServerObjectBase;

template <class E> using ServerArray = std::optional<std::vector<E>>;
template <class V> using ServerTable = std::optional<std::map<std::string, V, std::less<>>>;

namespace detail {

// Scalar conversions; nullopt when the value does not convert.
std::optional<bool> ToBool(const BRCore::JsonValue& v);
std::optional<int32_t> ToInt(const BRCore::JsonValue& v);
std::optional<int64_t> ToLong(const BRCore::JsonValue& v);
std::optional<float> ToFloat(const BRCore::JsonValue& v);
std::optional<std::string> ToText(const BRCore::JsonValue& v);
// Round to nearest, halves to even; nullopt for NaN and the infinities.
std::optional<double> RoundHalfEven(double x);

// Fills `object` (fresh or reused) from a table and marks it populated.
void FillNested(ServerObjectBase& object, const BRCore::JsonObject& table, bool initEmptyArrays);
BRCore::JsonObject WriteNested(ServerObjectBase& object, bool onlyUploadable);
// Makes sure the class of `object` has its bindings.
void PrepareNested(ServerObjectBase& object);

template <class T> struct FieldTraits;  // no kind: a compile error at AddMapping

template <class T, class Read> struct ScalarTraits {
    static bool Fill(T& field, const BRCore::JsonValue& v, bool) {
        std::optional<T> converted = Read{}(v);
        if (!converted) return false;
        field = std::move(*converted);
        return true;
    }
    static BRCore::JsonValue Write(const T& field, bool) { return BRCore::JsonValue(field); }
    static void Prepare() {}
};

struct ReadBool { std::optional<bool> operator()(const BRCore::JsonValue& v) const { return ToBool(v); } };
struct ReadInt { std::optional<int32_t> operator()(const BRCore::JsonValue& v) const { return ToInt(v); } };
struct ReadLong { std::optional<int64_t> operator()(const BRCore::JsonValue& v) const { return ToLong(v); } };
struct ReadFloat { std::optional<float> operator()(const BRCore::JsonValue& v) const { return ToFloat(v); } };
struct ReadText { std::optional<std::string> operator()(const BRCore::JsonValue& v) const { return ToText(v); } };

template <> struct FieldTraits<bool> : ScalarTraits<bool, ReadBool> {};
template <> struct FieldTraits<int32_t> : ScalarTraits<int32_t, ReadInt> {};
template <> struct FieldTraits<int64_t> : ScalarTraits<int64_t, ReadLong> {};
template <> struct FieldTraits<float> : ScalarTraits<float, ReadFloat> {};
template <> struct FieldTraits<std::string> : ScalarTraits<std::string, ReadText> {};

template <> struct FieldTraits<BRCore::JsonValue> {
    static bool Fill(BRCore::JsonValue& field, const BRCore::JsonValue& v, bool) {
        field = v;
        return true;
    }
    static BRCore::JsonValue Write(const BRCore::JsonValue& field, bool) { return field; }
    static void Prepare() {}
};

// A nested server object: filled from the member's table (an empty one when
// the member is not a table), reusing the object already there.
template <class S> struct FieldTraits<std::shared_ptr<S>> {
    static_assert(std::is_base_of_v<ServerObjectBase, S>, "a shared_ptr field must hold a server object");
    static bool Fill(std::shared_ptr<S>& field, const BRCore::JsonValue& v, bool initEmptyArrays) {
        static const BRCore::JsonObject empty;
        const BRCore::JsonObject* table = v.GetObject();
        if (!field) field = std::make_shared<S>();
        FillNested(*field, table ? *table : empty, initEmptyArrays);
        return true;
    }
    static BRCore::JsonValue Write(const std::shared_ptr<S>& field, bool onlyUploadable) {
        if (!field) return BRCore::JsonObject{};
        return WriteNested(*field, onlyUploadable);
    }
    static void Prepare() {
        S one;
        PrepareNested(one);
    }
};

// Arrays: a member that is not a list counts as an empty list; an empty
// list leaves the field alone unless empty arrays are wanted. Elements that
// are null or do not convert stay at their default.
template <class E> struct FieldTraits<ServerArray<E>> {
    static bool Fill(ServerArray<E>& field, const BRCore::JsonValue& v, bool initEmptyArrays) {
        static const BRCore::JsonArray none;
        const BRCore::JsonArray* list = v.GetArray();
        if (!list) list = &none;
        if (list->empty() && !initEmptyArrays) return false;
        std::vector<E> filled(list->size());
        for (size_t i = 0; i < list->size(); ++i) {
            const BRCore::JsonValue& element = (*list)[i];
            if (element.IsNull()) continue;
            if constexpr (IsServerObject()) {
                // A server object per element, from the element's table.
                if (!element.IsObject()) continue;
            }
            FieldTraits<E>::Fill(filled[i], element, initEmptyArrays);
        }
        field = std::move(filled);
        return true;
    }
    static BRCore::JsonValue Write(const ServerArray<E>& field, bool onlyUploadable) {
        if (!field) return nullptr;
        BRCore::JsonArray out;
        out.reserve(field->size());
        for (const E& element : *field) out.push_back(FieldTraits<E>::Write(element, onlyUploadable));
        return out;
    }
    static void Prepare() { FieldTraits<E>::Prepare(); }
    static constexpr bool IsServerObject() {
        if constexpr (requires { typename E::element_type; })
            return std::is_base_of_v<ServerObjectBase, typename E::element_type>;
        else
            return false;
    }
};

// Keyed tables: the present table is reused; every member of the value's
// table sets its entry (arrays inside are filled with empty arrays wanted);
// a member that does not convert, or is null, is skipped.
template <class V> struct FieldTraits<ServerTable<V>> {
    static bool Fill(ServerTable<V>& field, const BRCore::JsonValue& v, bool) {
        if (!field) field.emplace();
        const BRCore::JsonObject* table = v.GetObject();
        if (!table) return true;
        for (const BRCore::JsonMember& member : *table) {
            if (member.value.IsNull()) continue;
            auto it = field->find(member.key);
            if (it != field->end()) {
                FieldTraits<V>::Fill(it->second, member.value, true);
            } else {
                V entry{};
                if (FieldTraits<V>::Fill(entry, member.value, true)) field->emplace(member.key, std::move(entry));
            }
        }
        return true;
    }
    static BRCore::JsonValue Write(const ServerTable<V>& field, bool onlyUploadable) {
        BRCore::JsonObject out;
        if (!field) return out;
        for (const auto& [key, value] : *field) out.Set(key, FieldTraits<V>::Write(value, onlyUploadable));
        return out;
    }
    static void Prepare() { FieldTraits<V>::Prepare(); }
};

// The type-erased operations of one binding.
struct FieldOps {
    bool (*fill)(void* field, const BRCore::JsonValue& value, bool initEmptyArrays);
    BRCore::JsonValue (*write)(const void* field, bool onlyUploadable);
    void (*prepare)();
};

template <class T> const FieldOps& OpsFor() {
    static const FieldOps ops{
        [](void* field, const BRCore::JsonValue& value, bool initEmptyArrays) {
            return FieldTraits<T>::Fill(*static_cast<T*>(field), value, initEmptyArrays);
        },
        [](const void* field, bool onlyUploadable) {
            return FieldTraits<T>::Write(*static_cast<const T*>(field), onlyUploadable);
        },
        &FieldTraits<T>::Prepare,
    };
    return ops;
}

}  // namespace detail
}  // namespace BRServer::Requests
