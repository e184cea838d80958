/*
 * Carries values between JSON and an object's fields, one class serving both directions. A reader
 * notes the keys it has been asked for, and Finish turns the remaining ones into errors. Nested
 * readers and writers share the error list, the references and the path so far, so a message from
 * deep inside still names the full field. Failures are added to the list and not thrown, and
 * reading continues with the next field.
 */
#include "engine/content/fields.h"

#include <algorithm>

namespace engine {

Fields::Fields(bool reading, const nlohmann::json* in, nlohmann::json* out, std::vector<std::string>& errors,
               ReferenceTable* references, std::string location, std::string path)
    : m_reading(reading),
      m_in(in),
      m_out(out),
      m_errors(&errors),
      m_errorsAtStart(errors.size()),
      m_references(references),
      m_location(std::move(location)),
      m_path(std::move(path)) {}

Fields Fields::Reader(const nlohmann::json& source, std::vector<std::string>& errors, ReferenceTable* references,
                      std::string location) {
    return Fields(true, &source, nullptr, errors, references, std::move(location), {});
}

Fields Fields::Writer(nlohmann::json& target, std::vector<std::string>& errors, ReferenceTable* references,
                      std::string location) {
    // Any other value in the target is discarded; an existing object keeps its keys and is added
    // to.
    if (!target.is_object()) target = nlohmann::json::object();
    return Fields(false, nullptr, &target, errors, references, std::move(location), {});
}

Fields Fields::Nested(const nlohmann::json& value) {
    // The path is copied, so it must already include the field being entered. The nested reader
    // tracks its own seen keys and needs its own Finish to report unknown ones.
    return Fields(true, &value, nullptr, *m_errors, m_references, m_location, m_path);
}

Fields Fields::NestedWriter(nlohmann::json& out) {
    return Fields(false, nullptr, &out, *m_errors, m_references, m_location, m_path);
}

std::string Fields::Segment(std::string_view name) const {
    std::string s;
    // The dot goes only between parts: "speed" at the top, ".speed" when appended to "stats".
    if (!m_path.empty()) s += '.';
    s += name;
    return s;
}

// Returns false so that a codec can report and leave in one statement. With location "Door" and
// path "speed" the text reads: Door, field "speed": unknown field.
bool Fields::Fail(std::string_view what) {
    std::string message = m_location;
    if (!m_path.empty()) {
        if (!message.empty()) message += ", ";
        message += "field \"" + m_path + "\"";
    }
    if (!message.empty()) message += ": ";
    message += what;
    m_errors->push_back(std::move(message));
    return false;
}

bool Fields::Finish() {
    // A writer has no source to check, so for it only the errors count.
    if (m_reading && m_in) {
        if (!m_in->is_object()) {
            Fail("expected an object of fields");
        } else {
            for (auto it = m_in->begin(); it != m_in->end(); ++it) {
                if (std::find(m_seen.begin(), m_seen.end(), it.key()) != m_seen.end()) continue;
                // The path is lengthened just for the message and cut back, so the next key starts
                // from the same parent.
                const size_t keep = m_path.size();
                m_path += Segment(it.key());
                Fail("unknown field");
                m_path.resize(keep);
            }
        }
    }
    return !HadErrors();
}

const ReferenceTarget* Fields::ResolveReference(const std::string& text) {
    // The length test also rejects a lone "#", which would otherwise look up an empty id.
    if (text.size() < 2 || text[0] != '#') {
        Fail("expected a reference \"#id\", not \"" + text + "\"");
        return nullptr;
    }
    if (!m_references) {
        Fail("object references (\"" + text + "\") cannot be used here");
        return nullptr;
    }
    const ReferenceTarget* target = m_references->Find(std::string_view(text).substr(1));
    if (!target || !target->object) {
        Fail("\"" + text + "\" names no object or component in this file");
        return nullptr;
    }
    return target;
}

// The component wins when both are given; the object is dereferenced only without one, so it must
// not be null then.
nlohmann::json Fields::ReferenceText(const SceneObject* object, const Component* component) {
    if (!m_references) {
        Fail("object references cannot be written here");
        // Becomes a JSON null in the output, next to the recorded error.
        return nullptr;
    }
    std::optional<std::string> id = component ? m_references->IdOf(*component) : m_references->IdOf(*object);
    if (!id) {
        Fail("the referenced target is not part of what is written");
        return nullptr;
    }
    return "#" + *id;
}

// ---- codecs with bodies -----------------------------------------------------------

bool FieldCodec<Quaternion>::Read(const nlohmann::json& in, Quaternion& out, Fields& f) {
    // Four numbers are a quaternion; everything else is tried as three Euler angles in degrees.
    if (in.is_array() && in.size() == 4) {
        std::array<float, 4> v{};
        if (!content_detail::ReadNumbers(in, v, f, "expected Euler degrees [x, y, z]")) return false;
        Quaternion q{v[0], v[1], v[2], v[3]};
        const float lengthSquared = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
        // Normalising divides by the length, so anything shorter than 0.0001 is refused. [0, 0, 0,
        // 2] has squared length 4 and becomes [0, 0, 0, 1].
        if (lengthSquared < 1e-8f) return f.Fail("a rotation [x, y, z, w] needs a non-zero length");
        out = q.Normalised();
        return true;
    }
    std::array<float, 3> e{};
    if (!content_detail::ReadNumbers(in, e, f, "expected Euler degrees [x, y, z]")) return false;
    out = Quaternion::Euler(e[0], e[1], e[2]);
    return true;
}

nlohmann::json FieldCodec<Quaternion>::Write(const Quaternion& q, Fields&) {
    // Rotations are written as angles even if they were read as four numbers.
    const Vector3 e = q.EulerAngles();
    return {e.x, e.y, e.z};
}

bool FieldCodec<Colour>::Read(const nlohmann::json& in, Colour& out, Fields& f) {
    if (in.is_string()) {
        const auto& text = in.get_ref<const std::string&>();
        Colour parsed;
        // Parsing goes into a local, so a bad text leaves the field's previous value untouched.
        if (!TryParseHtml(text, parsed)) return f.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", not \"" + text + "\"");
        out = parsed;
        return true;
    }
    if (in.is_array() && in.size() == 3) {
        std::array<float, 3> v{};
        if (!content_detail::ReadNumbers(in, v, f, "expected a colour [r, g, b, a]")) return false;
        // Without a fourth number the colour is opaque: [1, 0.5, 0] gets alpha 1.
        out = {v[0], v[1], v[2], 1.0f};
        return true;
    }
    std::array<float, 4> v{};
    if (!content_detail::ReadNumbers(in, v, f, "expected a colour [r, g, b, a]")) return false;
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

// Writes four numbers whatever form was read, so a "#RRGGBB" text comes back as an array.
nlohmann::json FieldCodec<Colour>::Write(const Colour& c, Fields&) { return {c.r, c.g, c.b, c.a}; }

}  // namespace engine
