#pragma once
// SceneObject is one object of a scene: a name, an active flag, a layer, a
// tag, one Transform and the components it owns, in the order they were
// added. Objects are created and destroyed through the Engine.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace engine {

class Component;
class Engine;
class Scene;

class SceneObject final : public Object {
public:
    ~SceneObject() override;

    const std::string& Name() const { return m_name; }
    void SetName(std::string name);
    int Layer() const { return m_layer; }
    void SetLayer(int layer) { m_layer = layer; }
    const std::string& Tag() const { return m_tag; }
    void SetTag(std::string tag);
    bool CompareTag(std::string_view tag) const { return m_tag == tag; }

    bool ActiveSelf() const { return m_activeSelf; }
    bool ActiveInHierarchy() const { return m_activeInHierarchy; }
    // Runs the created/enabled or disabled hooks of every component whose
    // activity changes, parents before children.
    void SetActive(bool active);

    Transform& GetTransform() { return m_transform; }
    const Transform& GetTransform() const { return m_transform; }
    Scene* GetScene() const;
    Engine& GetEngine() const { return *m_engine; }

    // Components ------------------------------------------------------------
    // A component asked to be destroyed stays visible until the end of the
    // frame, like everything else that is destroyed.
    // Adds a component; on an active object its OnCreated and OnEnabled run
    // at once.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto c = Component::Create<T>(std::forward<Args>(args)...);
        T& ref = *c;
        AddComponent(std::move(c));
        return ref;
    }
    Component& AddComponent(std::unique_ptr<Component> component, std::string typeName = {});

    const std::vector<std::unique_ptr<Component>>& Components() const { return m_components; }

    template <class T> T* GetComponent() const {
        for (auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Self first, then the children depth first in sibling order.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !m_activeInHierarchy) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : m_transform.Children())
            if (T* t = child->GetObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    // Self first, then the nearest ancestor that has one.
    template <class T> T* GetComponentInParent(bool includeInactive = false) const {
        for (const Transform* t = &m_transform; t; t = t->Parent()) {
            const SceneObject& o = t->GetObject();
            if (!includeInactive && !o.m_activeInHierarchy) continue;
            if (T* c = o.GetComponent<T>()) return c;
        }
        return nullptr;
    }

private:
    friend class Engine;
    friend class Transform;
    SceneObject(Engine& engine, std::string name);

    template <class T> void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !m_activeInHierarchy) return;
        for (auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (Transform* child : m_transform.Children())
            child->GetObject().CollectInChildren(out, includeInactive);
    }
    void RefreshActiveInHierarchy();

    Engine* m_engine;
    Scene* m_scene = nullptr;  // for root objects; children use their root's
    size_t m_poolIndex = 0;
    std::string m_name;
    std::string m_tag = "Untagged";
    int m_layer = 0;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = true;
    bool m_tearingDown = false;
    Transform m_transform{*this};
    std::vector<std::unique_ptr<Component>> m_components;
};

template <class T> T* Component::GetComponent() const { return m_object->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return m_object->GetComponentInChildren<T>(includeInactive);
}
template <class T> T* Component::GetComponentInParent(bool includeInactive) const {
    return m_object->GetComponentInParent<T>(includeInactive);
}

}  // namespace engine
