#pragma once
// A Scene is a named set of root objects. Scenes are made and unloaded by
// the SceneManager (engine/scene); objects kept across scene loads live in
// the engine's persistent scene.

#include <string>
#include <vector>

namespace engine {

class SceneObject;
class Transform;

class Scene {
public:
    Scene(std::string name, int handle) : m_name(std::move(name)), m_handle(handle) {}
    const std::string& Name() const { return m_name; }
    int Handle() const { return m_handle; }
    bool IsLoaded() const { return m_loaded; }
    std::vector<SceneObject*> RootObjects() const;
    size_t RootCount() const { return m_roots.size(); }

private:
    friend class Engine;
    friend class Transform;
    friend class SceneManager;
    std::string m_name;
    int m_handle;
    bool m_loaded = true;
    std::vector<Transform*> m_roots;
};

}  // namespace engine
