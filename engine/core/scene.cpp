/*
 * Maps a scene's root transforms to their objects.
 */
#include "engine/core/scene.h"

#include "engine/core/scene_object.h"

namespace engine {

// Returns a snapshot in m_roots order; later root changes don't reach it.
std::vector<SceneObject*> Scene::RootObjects() const {
    std::vector<SceneObject*> out;
    out.reserve(m_roots.size());
    for (Transform* t : m_roots) out.push_back(&t->GetObject());
    return out;
}

}  // namespace engine
