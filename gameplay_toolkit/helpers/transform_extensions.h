#pragma once
// TransformExtensions: bulk operations on an object's children and layers.

#include <string_view>
#include <vector>

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

namespace BRGameplay {

class TransformExtensions {
public:
    // Each direct child, last to first; destruction is deferred to the end
    // of the frame as every Destroy is.
    static void DestroyAllChildren(engine::Transform& transform);
    static void DisableAllChildren(engine::Transform& transform);
    // Sets the object's layer and, withChildren, that of every object below
    // it; objects that are not active in the hierarchy only with
    // includeInactive (an inactive object hides its whole branch).
    static void SetLayer(engine::SceneObject& go, int layerNumber, bool includeInactive = false,
                         bool withChildren = false);
    // The same by layer name (engine::Layers). An unknown name changes
    // nothing, is logged and answers false.
    static bool SetLayer(engine::SceneObject& go, std::string_view layerName, bool includeInactive = false,
                         bool withChildren = false);
    static std::vector<engine::Transform*> GetFirstLevelChildren(const engine::Transform& parent,
                                                                 bool includeInactive);
};

}  // namespace BRGameplay
