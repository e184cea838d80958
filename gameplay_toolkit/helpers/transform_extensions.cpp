/*
 * Bulk operations on a transform's children: destroying, switching off, listing and moving them to
 * a layer. Those that change objects walk a copy of the child list, while GetFirstLevelChildren
 * only reads it. Setting a layer by name looks up the number and hands over to the numeric form,
 * which descends through SetLayerBelow.
 */
#include "gameplay_toolkit/helpers/transform_extensions.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/layers.h"
#include "engine/platform/log.h"

namespace BRGameplay {

namespace {
// A copy of the child list: destroying or deactivating may reshape it.
std::vector<engine::Transform*> ChildrenCopy(const engine::Transform& t) { return t.Children(); }

void SetLayerBelow(engine::SceneObject& go, int layer, bool includeInactive) {
    for (engine::Transform* child : ChildrenCopy(go.GetTransform())) {
        engine::SceneObject& o = child->GetObject();
        // Skipping an inactive child skips its whole subtree, which is inactive in the hierarchy
        // as well.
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
        // Destruction is deferred, so callers should not count on the children being gone on
        // return.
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

bool TransformExtensions::SetLayer(engine::SceneObject& go, std::string_view layerName, bool includeInactive,
                                   bool withChildren) {
    const int layer = engine::Layers::NameToLayer(layerName);
    // The name is resolved before anything is touched, so an unknown one leaves the object and its
    // children unchanged.
    if (layer < 0) {
        engine::Log::Error("SetLayer: no layer named \"" + std::string(layerName) + "\" (object \"" + go.Name() +
                           "\" keeps its layer)");
        return false;
    }
    SetLayer(go, layer, includeInactive, withChildren);
    return true;
}

std::vector<engine::Transform*> TransformExtensions::GetFirstLevelChildren(const engine::Transform& parent,
                                                                          bool includeInactive) {
    std::vector<engine::Transform*> out;
    for (engine::Transform* child : parent.Children())
        if (includeInactive || child->GetObject().ActiveInHierarchy()) out.push_back(child);
    return out;
}

}  // namespace BRGameplay
