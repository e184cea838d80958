/*
 * Keeps two maps in step: one from id to target for reading, one from target address to id for
 * writing. Bind fills both, while Rebind touches the id side alone. IdOf adds an entry to both
 * when it has to make up an id for an outside target.
 */
#include "engine/content/reference_table.h"

#include "engine/core/scene_object.h"

namespace engine {

bool ReferenceTable::Bind(std::string id, SceneObject& object) {
    if (m_byId.find(id) != m_byId.end()) return false;
    // The id is copied here before the next line moves it away. emplace keeps an existing entry,
    // so a target bound under two ids is written with the first.
    m_byTarget.emplace(&object, id);
    m_byId.emplace(std::move(id), ReferenceTarget{&object, nullptr});
    return true;
}

bool ReferenceTable::Bind(std::string id, Component& component) {
    if (m_byId.find(id) != m_byId.end()) return false;
    m_byTarget.emplace(&component, id);
    m_byId.emplace(std::move(id), ReferenceTarget{&component.GetObject(), &component});
    return true;
}

void ReferenceTable::Rebind(std::string_view id, ReferenceTarget target) {
    auto it = m_byId.find(id);
    if (it != m_byId.end()) it->second = target;
    else m_byId.emplace(std::string(id), target);
}

const ReferenceTarget* ReferenceTable::Find(std::string_view id) const {
    auto it = m_byId.find(id);
    return it == m_byId.end() ? nullptr : &it->second;
}

std::optional<std::string> ReferenceTable::IdOfTarget(const Object* key, ReferenceTarget target) {
    auto it = m_byTarget.find(key);
    if (it != m_byTarget.end()) return it->second;
    if (!m_allowOutside) return std::nullopt;
    std::string id;
    // Skips generated ids that are already bound: with "~1" taken, the first outside target gets
    // "~2".
    do {
        id = "~" + std::to_string(m_nextOutside++);
    } while (m_byId.find(id) != m_byId.end());
    m_byTarget.emplace(key, id);
    m_byId.emplace(id, target);
    return id;
}

std::optional<std::string> ReferenceTable::IdOf(const SceneObject& object) {
    auto& o = const_cast<SceneObject&>(object);
    return IdOfTarget(&object, {&o, nullptr});
}

std::optional<std::string> ReferenceTable::IdOf(const Component& component) {
    auto& c = const_cast<Component&>(component);
    return IdOfTarget(&component, {&c.GetObject(), &c});
}

}  // namespace engine
