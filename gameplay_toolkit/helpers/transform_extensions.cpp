#include "gameplay_toolkit/helpers/transform_extensions.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

namespace BRGameplay {

namespace {
// A copy of the child list: destroying or deactivating may reshape it.
std::vector<engine::Transform*> ChildrenCopy(const engine::Transform& t) { return t.Children(); }

void SetLayerBelow(engine::SceneObject& go, int layer, bool includeInactive) {
    for (engine::Transform* child : ChildrenCopy(go.GetTransform())) {
        engine::SceneObject& o = child->GetObject();
        if (!includeInactive && !o.ActiveInHierarchy()) continue;
        o.SetLayer(layer);
        SetLayerBelow(o, layer, includeInactive);
    }
}
}  // namespace

void TransformExtensions::DestroyAllChildren(engine::Transform& transform) {
    auto children = ChildrenCopy(transform);
    for (size_t i = children.size(); i-- > 0;) {
        engine::SceneObject& o = children[i]->GetObject();
        o.GetEngine().Destroy(o);
    }
}

void TransformExtensions::DisableAllChildren(engine::Transform& transform) {
    auto children = ChildrenCopy(transform);
    for (size_t i = children.size(); i-- > 0;) children[i]->GetObject().SetActive(false);
}

void TransformExtensions::SetLayer(engine::SceneObject& go, int layerNumber, bool includeInactive, bool withChildren) {
    go.SetLayer(layerNumber);
    if (withChildren) SetLayerBelow(go, layerNumber, includeInactive);
}

std::vector<engine::Transform*> TransformExtensions::GetFirstLevelChildren(const engine::Transform& parent,
                                                                          bool includeInactive) {
    std::vector<engine::Transform*> out;
    for (engine::Transform* child : parent.Children())
        if (includeInactive || child->GetObject().ActiveInHierarchy()) out.push_back(child);
    return out;
}

}  // namespace BRGameplay
