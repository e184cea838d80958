#include "engine/core/scene_object.h"

#include "engine/core/engine.h"

namespace engine {

SceneObject::SceneObject(Engine& engine, std::string name) : m_engine(&engine), m_name(std::move(name)) {}

SceneObject::~SceneObject() = default;

Scene* SceneObject::GetScene() const {
    const Transform* t = &m_transform;
    while (t->Parent()) t = t->Parent();
    return t->GetObject().m_scene;
}

void SceneObject::SetName(std::string name) {
    m_name = std::move(name);
    m_engine->NoteHierarchyChange();
}

void SceneObject::SetTag(std::string tag) {
    if (m_tag == tag) return;
    m_tag = std::move(tag);
    m_engine->NoteHierarchyChange();  // finds by tag (the main camera) look again
}

Component& SceneObject::AddComponent(std::unique_ptr<Component> component, std::string typeName) {
    Component& c = *component;
    c.m_object = this;
    if (!typeName.empty()) c.m_typeName = std::move(typeName);
    m_components.push_back(std::move(component));
    m_engine->NoteHierarchyChange();
    m_engine->RegisterComponent(c);
    if (m_activeInHierarchy && !IsBeingDestroyed()) m_engine->ActivateComponent(c);
    return c;
}

void SceneObject::SetActive(bool active) {
    if (m_activeSelf == active) return;
    m_activeSelf = active;
    RefreshActiveInHierarchy();
}

void SceneObject::RefreshActiveInHierarchy() {
    const Transform* parent = m_transform.Parent();
    const bool now = m_activeSelf && (!parent || parent->GetObject().m_activeInHierarchy);
    if (now == m_activeInHierarchy) return;
    m_activeInHierarchy = now;
    // Hooks may add components or re-parent children: components are walked
    // by index, children through handles taken before the first hook.
    for (size_t i = 0; i < m_components.size(); ++i) {
        Component& c = *m_components[i];
        if (c.m_doomed) continue;
        if (now) {
            if (!m_activeInHierarchy) break;  // a hook switched us off again
            m_engine->ActivateComponent(c);
        } else {
            m_engine->DeactivateComponent(c);
        }
    }
    // Handles, not pointers: a hook may destroy a sibling at once. The first
    // few live in place, so showing or hiding a small element allocates
    // nothing.
    constexpr size_t IN_PLACE = 8;
    Ref<SceneObject> inPlace[IN_PLACE];
    std::vector<Ref<SceneObject>> more;
    const std::vector<Transform*>& list = m_transform.Children();
    const size_t count = list.size();
    if (count > IN_PLACE) more.reserve(count - IN_PLACE);
    for (size_t i = 0; i < count; ++i) {
        if (i < IN_PLACE) inPlace[i] = Ref<SceneObject>(&list[i]->GetObject());
        else more.emplace_back(&list[i]->GetObject());
    }
    for (size_t i = 0; i < count; ++i) {
        const Ref<SceneObject>& child = i < IN_PLACE ? inPlace[i] : more[i - IN_PLACE];
        if (child && child->GetTransform().Parent() == &m_transform) child->RefreshActiveInHierarchy();
    }
}

}  // namespace engine
