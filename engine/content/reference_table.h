#pragma once
// ReferenceTable maps the "#id" names of one content file (or of one object
// tree being copied) to the objects and components they stand for, and
// back. Fields reads "#id" through it; writing a reference asks it for the
// target's id.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

class Object;
class SceneObject;
class Component;

// What an id names: an object (component null) or one component of it.
struct ReferenceTarget {
    SceneObject* object = nullptr;
    Component* component = nullptr;
};

class ReferenceTable {
public:
    // False when the id is already taken (ids are unique within one table).
    bool Bind(std::string id, SceneObject& object);
    bool Bind(std::string id, Component& component);
    // Points an existing id at another target (a copy's counterpart); the
    // reverse entry of the old target is kept, so writing the originals and
    // reading into the copies can share one table.
    void Rebind(std::string_view id, ReferenceTarget target);

    const ReferenceTarget* Find(std::string_view id) const;

    // The id of a target when writing. A target that is not in the table
    // gets a generated id ("~1", "~2"...) when outside targets are allowed,
    // which then reads back as that same target; otherwise nullopt.
    std::optional<std::string> IdOf(const SceneObject& object);
    std::optional<std::string> IdOf(const Component& component);
    void SetOutsideTargetsAllowed(bool allowed) { m_allowOutside = allowed; }

    size_t Size() const { return m_byId.size(); }

private:
    std::optional<std::string> IdOfTarget(const Object* key, ReferenceTarget target);

    std::map<std::string, ReferenceTarget, std::less<>> m_byId;
    std::unordered_map<const Object*, std::string> m_byTarget;
    bool m_allowOutside = false;
    int m_nextOutside = 1;
};

}  // namespace engine
