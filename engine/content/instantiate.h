#pragma once
// Instantiate: makes live objects from a template or copies an existing
// object tree.
//
// The whole tree is built inactive first (objects, then components through
// the registry, then their fields), so creation hooks never see a half-made
// tree and "#id" references may point forward. Then the root takes its
// active flag, and when the result is active its creation and enable hooks
// run at once, inside Instantiate, parents before children.
//
// Copying goes through the registry and each component's Reflect: a
// reference that points inside the copied tree points to the copy's
// counterpart; one that points outside keeps its target. A component whose
// type is not registered cannot be copied.
//
// Placement: under `parent` (null: the root of the engine's active scene).
// With keepWorld false the template root's (or original's) local position,
// rotation and scale become the new root's local values under the parent;
// with keepWorld true the template root's values are taken as world values
// (an original's world placement is kept). A copy made without a parent
// keeps the original's world placement. The position/rotation forms set
// the world placement.
//
// Failure answers null, logs every error and leaves nothing behind. The
// engine is the one named in the options, else the parent's or the
// original's; only the forms that name none of them (a template without a
// parent) use the bound engine, Engine::Current().

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/template.h"
#include "engine/core/scene_object.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace engine {

class Engine;
class TypeRegistry;

SceneObject* Instantiate(const Template& source, Transform* parent = nullptr, bool keepWorld = false);
SceneObject* Instantiate(const Template& source, const Vector3& position, const Quaternion& rotation,
                         Transform* parent = nullptr);
// Loads the template by resource path first.
SceneObject* Instantiate(std::string_view templatePath, Transform* parent = nullptr, bool keepWorld = false);
SceneObject* Instantiate(std::string_view templatePath, const Vector3& position, const Quaternion& rotation,
                         Transform* parent = nullptr);

SceneObject* Instantiate(const SceneObject& original, Transform* parent = nullptr, bool keepWorld = false);
SceneObject* Instantiate(const SceneObject& original, const Vector3& position, const Quaternion& rotation,
                         Transform* parent = nullptr);

// Copies the component's object and answers the copy's counterpart.
template <class T>
    requires std::is_base_of_v<Component, T>
T* Instantiate(const T& original, Transform* parent = nullptr, bool keepWorld = false) {
    const SceneObject& object = original.GetObject();
    size_t index = 0;
    for (; index < object.Components().size(); ++index)
        if (object.Components()[index].get() == &original) break;
    SceneObject* copy = Instantiate(object, parent, keepWorld);
    if (!copy || index >= copy->Components().size()) return nullptr;
    return dynamic_cast<T*>(copy->Components()[index].get());
}

// The full form behind the ones above, for callers that want the errors
// rather than the log (tests, tools) or another registry / engine.
struct InstantiateOptions {
    Engine* engine = nullptr;          // null: the parent's, else the bound engine
    Transform* parent = nullptr;
    bool keepWorld = false;
    bool setWorldPose = false;         // place at position/rotation (world)
    Vector3 position{};
    Quaternion rotation{};
    TypeRegistry* registry = nullptr;  // null: TypeRegistry::Instance()
    std::vector<std::string>* errors = nullptr;  // also collected here
};
SceneObject* InstantiateWith(const Template& source, const InstantiateOptions& options);
SceneObject* InstantiateWith(const SceneObject& original, const InstantiateOptions& options);

}  // namespace engine
