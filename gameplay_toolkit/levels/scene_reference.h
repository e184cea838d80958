#pragma once
// SceneReference: a scene named in content by its name ("Stage_01"), as a
// text in the file. Exists() is false for an unset (empty) name.

#include <string>

#include "engine/content/fields.h"

namespace BRGameplay {

struct SceneReference {
    std::string m_name;

    const std::string& GetName() const { return m_name; }
    bool Exists() const { return !m_name.empty(); }
};

}  // namespace BRGameplay

template <>
struct engine::FieldCodec<BRGameplay::SceneReference> {
    static bool Read(const nlohmann::json& in, BRGameplay::SceneReference& out, engine::Fields& f) {
        if (in.is_null()) {
            out.m_name.clear();
            return true;
        }
        if (!in.is_string()) return f.Fail("expected a scene name");
        out.m_name = in.get<std::string>();
        return true;
    }
    static nlohmann::json Write(const BRGameplay::SceneReference& value, engine::Fields&) { return value.m_name; }
};
