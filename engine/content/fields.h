#pragma once
// Fields is the one reflection visitor of the content system. A type lists
// its serialised members once, by their member names:
//
//     void Reflect(engine::Fields& f) override {
//         f("m_speed", m_speed);
//         f("m_target", m_target);      // Ref<Transform>: "#id" in the file
//         f("m_popup", m_popup);        // ResourceRef<Template>: a path
//     }
//
// and the same function serves reading (a content file sets the members)
// and writing (copying an object tree, saving). Reading leaves a member
// whose key is absent at its code default; a key that no Reflect call
// asked for, a value of the wrong shape or an "#id" that names nothing is
// an error, recorded with the file, object, component and field it
// happened in:
//
//     content/Scenes/Boot.json: object "Bootstrap/Canvas",
//       component "PopUpSettings", field "m_speed": expected a number
//
// Supported out of the box: bool, every integer type (range-checked),
// enums (as their integer; also by name when EnumNames<E> is specialised),
// float, double, std::string, Vector2/3/4 ([x,y(,z(,w))]), Quaternion
// (Euler degrees [x,y,z]; [x,y,z,w] is read as raw components), Colour
// ([r,g,b(,a)] or "#RRGGBB[AA]"), Rect ([x,y,width,height]),
// std::vector<T>, std::map<std::string,T>, Ref<SceneObject>,
// Ref<Transform>, Ref<any component or interface> ("#id" or null), and
// nested structs with a member `void Reflect(engine::Fields&)`. Resource
// references by path (ResourceRef<T>) live in engine/content/resource_ref.h.
//
// Other layers add types by specialising FieldCodec:
//
//     template <> struct engine::FieldCodec<AnimationCurve> {
//         static bool Read(const nlohmann::json& in, AnimationCurve& out, engine::Fields& f);
//         static nlohmann::json Write(const AnimationCurve& value, engine::Fields& f);
//     };
//
// Read answers false after reporting the problem with f.Fail("expected
// ..."); nested values go through f.ReadElement / f.WriteElement so their
// errors name the element ("m_keys[2].m_time").

#include <array>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/content/reference_table.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/math/colour.h"
#include "engine/math/quaternion.h"
#include "engine/math/rect.h"
#include "engine/math/vector.h"

namespace engine {

class Fields;
class SceneObject;
class Component;
class Transform;

// Specialise for each type a Reflect function may list (see above).
template <class T>
struct FieldCodec;

// Opt-in names for an enum, so content files may write "LINEAR" in place of
// 0. Written values use the name when it has one.
//     template <> struct engine::EnumNames<Ease> {
//         static constexpr std::pair<Ease, std::string_view> VALUES[] = {{Ease::LINEAR, "LINEAR"}, ...};
//     };
template <class E>
struct EnumNames;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires { EnumNames<E>::VALUES; };

template <class T>
concept Reflectable = requires(T& value, Fields& fields) { value.Reflect(fields); };

class Fields {
public:
    // Reads members from `source`, a JSON object of member name → value
    // (kept by address: it must outlive the visitor).
    // Problems are appended to `errors`, each prefixed with `location`
    // (file and object). Without a reference table "#id" values are errors
    // (data assets, for instance, cannot point into a scene).
    static Fields Reader(const nlohmann::json& source, std::vector<std::string>& errors,
                         ReferenceTable* references = nullptr, std::string location = {});
    // Writes members into `target` (made a JSON object).
    static Fields Writer(nlohmann::json& target, std::vector<std::string>& errors,
                         ReferenceTable* references = nullptr, std::string location = {});

    Fields(const Fields&) = delete;
    Fields& operator=(const Fields&) = delete;
    Fields(Fields&&) = default;

    bool IsReading() const { return m_reading; }
    bool IsWriting() const { return !m_reading; }

    // The visitor call of Reflect functions.
    template <class T>
    void operator()(std::string_view name, T& member) {
        if (m_reading) {
            m_seen.emplace_back(name);
            if (!m_in || !m_in->is_object()) return;
            auto it = m_in->find(name);
            if (it == m_in->end()) return;
            ReadElement(*it, member, Segment(name));
        } else {
            (*m_out)[std::string(name)] = WriteElement(member, Segment(name));
        }
    }

    // Marks keys as handled by the caller (the loader's own keys).
    void Known(std::string_view name) { m_seen.emplace_back(name); }

    // After Reflect has run on a Reader: every key that nothing asked for
    // is an "unknown field" error. Answers true when this visitor (and its
    // nested ones) recorded no error.
    bool Finish();
    bool HadErrors() const { return m_errors->size() > m_errorsAtStart; }

    // For codecs -------------------------------------------------------------
    // Records "<location>, field "<path>": <what>" and answers false.
    bool Fail(std::string_view what);
    // Reads / writes a nested value whose path is the current one plus
    // `segment` (".name", "[3]").
    template <class T>
    bool ReadElement(const nlohmann::json& value, T& out, std::string_view segment) {
        const size_t keep = m_path.size();
        m_path += segment;
        const bool ok = FieldCodec<T>::Read(value, out, *this);
        m_path.resize(keep);
        return ok;
    }
    template <class T>
    nlohmann::json WriteElement(const T& value, std::string_view segment) {
        const size_t keep = m_path.size();
        m_path += segment;
        nlohmann::json out = FieldCodec<T>::Write(value, *this);
        m_path.resize(keep);
        return out;
    }
    // Reads a nested Reflect-able struct from a JSON object (and reports its
    // unknown keys); writes one into a JSON object.
    template <class T>
    bool ReadStruct(const nlohmann::json& value, T& out) {
        if (!value.is_object()) return Fail("expected an object");
        Fields nested = Nested(value);
        out.Reflect(nested);
        return nested.Finish();
    }
    template <class T>
    nlohmann::json WriteStruct(const T& value) {
        nlohmann::json out = nlohmann::json::object();
        Fields nested = NestedWriter(out);
        const_cast<T&>(value).Reflect(nested);  // Reflect is one function for both directions
        return out;
    }

    // Reference plumbing for Ref<T> codecs.
    ReferenceTable* References() const { return m_references; }
    // Finds "#id"; reports and answers null when it is not a reference,
    // names nothing, or references are not available here.
    const ReferenceTarget* ResolveReference(const std::string& text);
    // "#id" of a target when writing; reports and answers null otherwise.
    nlohmann::json ReferenceText(const SceneObject* object, const Component* component);

    const std::string& Location() const { return m_location; }
    // The path of the value being read or written ("m_items[2].m_speed").
    const std::string& Path() const { return m_path; }

private:
    Fields(bool reading, const nlohmann::json* in, nlohmann::json* out, std::vector<std::string>& errors,
           ReferenceTable* references, std::string location, std::string path);
    Fields Nested(const nlohmann::json& value);
    Fields NestedWriter(nlohmann::json& out);
    std::string Segment(std::string_view name) const;

    bool m_reading;
    const nlohmann::json* m_in;
    nlohmann::json* m_out;
    std::vector<std::string>* m_errors;
    size_t m_errorsAtStart;
    ReferenceTable* m_references;
    std::string m_location;
    std::string m_path;
    std::vector<std::string> m_seen;
};

// ---- codecs for the built-in types ---------------------------------------------------

template <>
struct FieldCodec<bool> {
    static bool Read(const nlohmann::json& in, bool& out, Fields& f) {
        if (!in.is_boolean()) return f.Fail("expected true or false");
        out = in.get<bool>();
        return true;
    }
    static nlohmann::json Write(bool value, Fields&) { return value; }
};

template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
struct FieldCodec<T> {
    static bool Read(const nlohmann::json& in, T& out, Fields& f) {
        if (in.is_number_unsigned()) {
            const auto v = in.get<std::uint64_t>();
            if (v > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return f.Fail("integer out of range");
            out = static_cast<T>(v);
            return true;
        }
        if (in.is_number_integer()) {
            const auto v = in.get<std::int64_t>();
            if constexpr (std::is_unsigned_v<T>) {
                if (v < 0 || static_cast<std::uint64_t>(v) > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
                    return f.Fail("integer out of range");
            } else {
                if (v < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
                    v > static_cast<std::int64_t>(std::numeric_limits<T>::max()))
                    return f.Fail("integer out of range");
            }
            out = static_cast<T>(v);
            return true;
        }
        return f.Fail(in.is_number() ? "expected an integer, not a fraction" : "expected an integer");
    }
    static nlohmann::json Write(T value, Fields&) { return value; }
};

template <class T>
    requires std::is_floating_point_v<T>
struct FieldCodec<T> {
    static bool Read(const nlohmann::json& in, T& out, Fields& f) {
        if (!in.is_number()) return f.Fail("expected a number");
        const double v = in.get<double>();
        if (!std::isfinite(static_cast<T>(v))) return f.Fail("number out of range");
        out = static_cast<T>(v);
        return true;
    }
    static nlohmann::json Write(T value, Fields& f) {
        if (!std::isfinite(value)) {
            f.Fail("cannot write a number that is not finite");
            return nullptr;
        }
        return value;
    }
};

template <class E>
    requires std::is_enum_v<E>
struct FieldCodec<E> {
    using Underlying = std::underlying_type_t<E>;
    static bool Read(const nlohmann::json& in, E& out, Fields& f) {
        if constexpr (NamedEnum<E>) {
            if (in.is_string()) {
                const auto& text = in.get_ref<const std::string&>();
                for (const auto& [value, name] : EnumNames<E>::VALUES)
                    if (name == text) {
                        out = value;
                        return true;
                    }
                return f.Fail("unknown name \"" + text + "\"");
            }
        }
        Underlying raw{};
        if (!FieldCodec<Underlying>::Read(in, raw, f)) return false;
        out = static_cast<E>(raw);
        return true;
    }
    static nlohmann::json Write(E value, Fields&) {
        if constexpr (NamedEnum<E>) {
            for (const auto& [v, name] : EnumNames<E>::VALUES)
                if (v == value) return std::string(name);
        }
        return static_cast<Underlying>(value);
    }
};

template <>
struct FieldCodec<std::string> {
    static bool Read(const nlohmann::json& in, std::string& out, Fields& f) {
        if (!in.is_string()) return f.Fail("expected a text");
        out = in.get<std::string>();
        return true;
    }
    static nlohmann::json Write(const std::string& value, Fields&) { return value; }
};

namespace content_detail {
// Reads exactly N finite numbers from a JSON array.
template <size_t N>
bool ReadNumbers(const nlohmann::json& in, std::array<float, N>& out, Fields& f, const char* expected) {
    if (!in.is_array() || in.size() != N) return f.Fail(expected);
    for (size_t i = 0; i < N; ++i) {
        if (!in[i].is_number()) return f.Fail(expected);
        const double v = in[i].get<double>();
        if (!std::isfinite(static_cast<float>(v))) return f.Fail("number out of range");
        out[i] = static_cast<float>(v);
    }
    return true;
}
}  // namespace content_detail

template <>
struct FieldCodec<Vector2> {
    static bool Read(const nlohmann::json& in, Vector2& out, Fields& f) {
        std::array<float, 2> v{};
        if (!content_detail::ReadNumbers(in, v, f, "expected an array of 2 numbers")) return false;
        out = {v[0], v[1]};
        return true;
    }
    static nlohmann::json Write(const Vector2& v, Fields&) { return {v.x, v.y}; }
};

template <>
struct FieldCodec<Vector3> {
    static bool Read(const nlohmann::json& in, Vector3& out, Fields& f) {
        std::array<float, 3> v{};
        if (!content_detail::ReadNumbers(in, v, f, "expected an array of 3 numbers")) return false;
        out = {v[0], v[1], v[2]};
        return true;
    }
    static nlohmann::json Write(const Vector3& v, Fields&) { return {v.x, v.y, v.z}; }
};

template <>
struct FieldCodec<Vector4> {
    static bool Read(const nlohmann::json& in, Vector4& out, Fields& f) {
        std::array<float, 4> v{};
        if (!content_detail::ReadNumbers(in, v, f, "expected an array of 4 numbers")) return false;
        out = {v[0], v[1], v[2], v[3]};
        return true;
    }
    static nlohmann::json Write(const Vector4& v, Fields&) { return {v.x, v.y, v.z, v.w}; }
};

template <>
struct FieldCodec<Quaternion> {
    static bool Read(const nlohmann::json& in, Quaternion& out, Fields& f);
    static nlohmann::json Write(const Quaternion& q, Fields& f);
};

template <>
struct FieldCodec<Colour> {
    static bool Read(const nlohmann::json& in, Colour& out, Fields& f);
    static nlohmann::json Write(const Colour& c, Fields& f);
};

template <>
struct FieldCodec<Rect> {
    static bool Read(const nlohmann::json& in, Rect& out, Fields& f) {
        std::array<float, 4> v{};
        if (!content_detail::ReadNumbers(in, v, f, "expected an array [x, y, width, height]")) return false;
        out = {v[0], v[1], v[2], v[3]};
        return true;
    }
    static nlohmann::json Write(const Rect& r, Fields&) { return {r.x, r.y, r.width, r.height}; }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static bool Read(const nlohmann::json& in, std::vector<T>& out, Fields& f) {
        if (!in.is_array()) return f.Fail("expected an array");
        std::vector<T> read(in.size());
        bool ok = true;
        for (size_t i = 0; i < in.size(); ++i) {
            if constexpr (std::is_same_v<T, bool>) {
                bool b = false;
                ok = f.ReadElement(in[i], b, "[" + std::to_string(i) + "]") && ok;
                read[i] = b;
            } else {
                ok = f.ReadElement(in[i], read[i], "[" + std::to_string(i) + "]") && ok;
            }
        }
        if (ok) out = std::move(read);
        return ok;
    }
    static nlohmann::json Write(const std::vector<T>& values, Fields& f) {
        nlohmann::json out = nlohmann::json::array();
        for (size_t i = 0; i < values.size(); ++i) {
            if constexpr (std::is_same_v<T, bool>) out.push_back(static_cast<bool>(values[i]));
            else out.push_back(f.WriteElement(values[i], "[" + std::to_string(i) + "]"));
        }
        return out;
    }
};

template <class T>
struct FieldCodec<std::map<std::string, T>> {
    static bool Read(const nlohmann::json& in, std::map<std::string, T>& out, Fields& f) {
        if (!in.is_object()) return f.Fail("expected an object");
        std::map<std::string, T> read;
        bool ok = true;
        for (auto it = in.begin(); it != in.end(); ++it) ok = f.ReadElement(it.value(), read[it.key()], "." + it.key()) && ok;
        if (ok) out = std::move(read);
        return ok;
    }
    static nlohmann::json Write(const std::map<std::string, T>& values, Fields& f) {
        nlohmann::json out = nlohmann::json::object();
        for (const auto& [key, value] : values) out[key] = f.WriteElement(value, "." + key);
        return out;
    }
};

template <Reflectable T>
    requires(!std::is_base_of_v<Object, T>)
struct FieldCodec<T> {
    static bool Read(const nlohmann::json& in, T& out, Fields& f) { return f.ReadStruct(in, out); }
    static nlohmann::json Write(const T& value, Fields& f) { return f.WriteStruct(value); }
};

// Ref<T>: "#id" (or null for none). An object id gives the object, its
// transform, or its first component of the wanted type; a component id
// gives that component (or, for Ref<SceneObject>/Ref<Transform>, its object).
template <class T>
struct FieldCodec<Ref<T>> {
    static bool Read(const nlohmann::json& in, Ref<T>& out, Fields& f) {
        if (in.is_null()) {
            out = {};
            return true;
        }
        if (!in.is_string()) return f.Fail("expected a reference \"#id\" or null");
        const std::string& text = in.get_ref<const std::string&>();
        const ReferenceTarget* target = f.ResolveReference(text);
        if (!target) return false;
        SceneObject* object = target->component ? &target->component->GetObject() : target->object;
        if constexpr (std::is_same_v<T, SceneObject>) {
            out = Ref<SceneObject>(object);
            return true;
        } else if constexpr (std::is_same_v<T, Transform>) {
            out = Ref<Transform>(&object->GetTransform(), *object);
            return true;
        } else {
            static_assert(std::is_polymorphic_v<T>, "Ref<T> fields need a polymorphic component or interface type");
            if (target->component) {
                if (T* t = dynamic_cast<T*>(target->component)) {
                    out = Make(t, *target->component);
                    return true;
                }
                return f.Fail("\"" + text + "\" is a component of another type");
            }
            for (const auto& component : object->Components())
                if (T* t = dynamic_cast<T*>(component.get())) {
                    out = Make(t, *component);
                    return true;
                }
            return f.Fail("\"" + text + "\" has no component of the field's type");
        }
    }
    static nlohmann::json Write(const Ref<T>& ref, Fields& f) {
        T* target = ref.Get();
        if (!target) return nullptr;
        if constexpr (std::is_same_v<T, SceneObject>) {
            return f.ReferenceText(target, nullptr);
        } else if constexpr (std::is_same_v<T, Transform>) {
            return f.ReferenceText(&target->GetObject(), nullptr);
        } else {
            const Component* component = dynamic_cast<const Component*>(target);
            if (!component) {
                f.Fail("the referenced target is not a component");
                return nullptr;
            }
            return f.ReferenceText(nullptr, component);
        }
    }

private:
    template <class C>
    static Ref<T> Make(T* t, C& owner) {
        if constexpr (std::is_base_of_v<Object, T>) return Ref<T>(t);
        else return Ref<T>(t, owner);
    }
};

}  // namespace engine
