#pragma once
// SceneObjectExtensions: component look-ups across an object and its parents.

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

namespace BRGameplay {

class SceneObjectExtensions {
public:
    // The T on the object itself, else the first T found walking up its
    // parents (active or not); null when there is none.
    template <class T>
    static T* GetComponentInSelfOrFirstParent(const engine::SceneObject& go) {
        for (const engine::Transform* t = &go.GetTransform(); t; t = t->Parent())
            if (T* found = t->GetObject().GetComponent<T>()) return found;
        return nullptr;
    }
};

}  // namespace BRGameplay
