/*
 * Walks a JSON object tree depth first, making a scene object per node and queueing each
 * component's fields for a second pass. CreateNode and CreateTemplateUse call each other: a node
 * with a "template" key builds that template's root in a scope of its own, then lays the use's
 * keys, components and children over it. Ids go into the scope of the file instance that holds
 * them, which ApplyFields hands to the reader. Errors pile up while the rest of the tree goes on.
 * Queued fields point into the JSON, which must stay alive until ApplyFields has run.
 */
#include "engine/content/content_builder.h"

#include <algorithm>

#include "engine/content/fields.h"
#include "engine/content/resources.h"
#include "engine/content/type_registry.h"
#include "engine/core/engine.h"

namespace engine {

namespace {

// Static because CreateComponents stores its address in m_pending, where it has to stay valid
// until ApplyFields reads it.
const nlohmann::json& EmptyObject() {
    static const nlohmann::json s_empty = nlohmann::json::object();
    return s_empty;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::string JoinPath(const std::string& parent, const std::string& name) {
    return parent.empty() ? name : parent + "/" + name;
}

// The keys an object may carry besides those read through Fields.
constexpr std::string_view STRUCTURE_KEYS[] = {"id", "name", "components", "children", "template"};

}  // namespace

ContentBuilder::ContentBuilder(Engine& engine, TypeRegistry& registry) : m_engine(engine), m_registry(registry) {}

ContentBuilder::~ContentBuilder() {
    // A build dropped halfway, for instance by an early return after errors, leaves no inactive
    // objects behind in the scene.
    if (!m_finished) Abort();
}

ContentBuilder::Scope& ContentBuilder::AddScope(std::string file) {
    // Callers keep the returned reference and m_pending keeps its address while further scopes are
    // added. A deque leaves existing elements in place when it grows at the end; a vector would
    // move them.
    m_scopes.emplace_back();
    m_scopes.back().file = std::move(file);
    return m_scopes.back();
}

// Counts the node itself plus its subtree: a root with two children, one of which has a child,
// gives 4. A malformed node still counts as one.
size_t ContentBuilder::CountObjects(const nlohmann::json& object, int depth) {
    size_t count = 1;
    // Past the depth cap the build refuses the file anyway; the count only
    // feeds progress.
    if (!object.is_object() || depth >= MAX_DEPTH) return count;
    auto children = object.find("children");
    if (children != object.end() && children->is_array())
        for (const auto& child : *children) count += CountObjects(child, depth + 1);
    return count;
}

SceneObject* ContentBuilder::CreateRoot(const nlohmann::json& object, Scope& scope, Transform* parent, Scene* scene,
                                        const std::string& defaultName) {
    SceneObject* root = CreateNode(object, scope, parent, scene, "", defaultName, true);
    return root;
}

SceneObject* ContentBuilder::CreateFromTemplate(const Template& source, Transform* parent, Scene* scene) {
    Scope& scope = AddScope(source.DisplayFile());
    // With its own path on the stack, a template that uses itself further down is caught by
    // CreateTemplateUse. The template is not retained here, so the caller has to keep it alive
    // until ApplyFields is done.
    m_templateStack.push_back(source.Path());
    SceneObject* root = CreateNode(source.Root(), scope, parent, scene, "", source.RootName(), true);
    m_templateStack.pop_back();
    return root;
}

SceneObject* ContentBuilder::MakeObject(const std::string& name, Transform* parent, Scene* scene, bool isRoot) {
    // The scene matters only for an object without a parent; a child belongs where its parent is.
    SceneObject& object = m_engine.CreateObject(name, parent, parent ? nullptr : scene);
    if (isRoot) {
        // Switched off before it has components, so building runs no hook.
        object.SetActive(false);
        // The flag is the state the root will get in Activate, true until an "active" key says
        // otherwise.
        m_roots.push_back({Ref<SceneObject>(object), true});
    }
    return &object;
}

void ContentBuilder::SetActiveFlag(SceneObject& object, bool active, bool isRoot) {
    if (!isRoot) {
        object.SetActive(active);  // under an inactive root: no hook runs
        return;
    }
    // For a root the wish is only noted. Switching it on here would run hooks on a half-built tree
    // whose fields have not been read.
    for (auto& root : m_roots)
        if (root.object.Get() == &object) root.active = active;
}

// Binds to the component when one is given, else to the object, so callers pass null for the
// other. A missing "id" is fine and binds nothing.
void ContentBuilder::BindId(const nlohmann::json& object, Scope& scope, SceneObject* target, Component* component,
                            const std::string& location) {
    auto it = object.find("id");
    if (it == object.end()) return;
    // A lone "#" is refused too, because nothing would be left of it once the mark is removed.
    if (!it->is_string() || it->get_ref<const std::string&>().empty() ||
        it->get_ref<const std::string&>() == "#") {
        m_errors.push_back(location + ": \"id\" must be a non-empty text");
        return;
    }
    std::string id = it->get<std::string>();
    // Ids are stored without the mark, so "#door" and "door" are the same id and clash within one
    // scope. References are looked up in the same bare form.
    if (id.front() == '#') id.erase(0, 1);
    const bool bound = component ? scope.references.Bind(id, *component) : scope.references.Bind(id, *target);
    if (!bound) m_errors.push_back(location + ": the id \"" + id + "\" is used twice in this file");
}

// Makes the object before reading anything into it, then binds its id, sets its keys, adds
// components and goes down to the children. Null comes back only when no object was made: the node
// is no JSON object, or its template use failed.
SceneObject* ContentBuilder::CreateNode(const nlohmann::json& object, Scope& scope, Transform* parent, Scene* scene,
                                        const std::string& parentPath, const std::string& defaultName, bool isRoot) {
    if (!object.is_object()) {
        m_errors.push_back(scope.file + ": object " + Quoted(JoinPath(parentPath, "?")) + ": expected an object");
        return nullptr;
    }
    // From here on the template path handles every key of the node, including "name", "components"
    // and "children".
    if (object.contains("template")) return CreateTemplateUse(object, scope, parent, scene, parentPath, isRoot);

    std::string name = defaultName;
    if (auto it = object.find("name"); it != object.end()) {
        if (it->is_string()) name = it->get<std::string>();
        else m_errors.push_back(scope.file + ": object " + Quoted(JoinPath(parentPath, name)) + ": \"name\" must be a text");
    }
    const std::string path = JoinPath(parentPath, name);
    const std::string location = scope.file + ": object " + Quoted(path);

    SceneObject* created = MakeObject(name, parent, scene, isRoot);
    BindId(object, scope, created, nullptr, location);
    ApplyObjectKeys(object, *created, scope, location, isRoot, false);
    if (auto it = object.find("components"); it != object.end()) CreateComponents(*it, *created, scope, location);
    if (auto it = object.find("children"); it != object.end()) CreateChildren(*it, *created, scope, path);
    return created;
}

SceneObject* ContentBuilder::CreateTemplateUse(const nlohmann::json& object, Scope& scope, Transform* parent,
                                               Scene* scene, const std::string& parentPath, bool isRoot) {
    const nlohmann::json& pathValue = object["template"];
    // The question mark stands in for the name in messages until the template is loaded and can
    // supply its root's name.
    std::string shownName = "?";
    if (auto it = object.find("name"); it != object.end() && it->is_string()) shownName = it->get<std::string>();
    const std::string fallbackLocation = scope.file + ": object " + Quoted(JoinPath(parentPath, shownName));
    if (auto it = object.find("name"); it != object.end() && !it->is_string())
        m_errors.push_back(fallbackLocation + ": \"name\" must be a text");
    if (!pathValue.is_string()) {
        m_errors.push_back(fallbackLocation + ": \"template\" must be a resource path");
        return nullptr;
    }
    const std::string templatePath = pathValue.get<std::string>();
    std::string reason;
    std::shared_ptr<const Template> source = Resources::LoadTemplate(templatePath, &reason);
    if (!source) {
        m_errors.push_back(fallbackLocation + ": template " + Quoted(templatePath) + ": " + reason);
        return nullptr;
    }
    // The stack holds the paths being built at this moment, outermost first. If A uses B and B
    // uses A, the inner A is found on it and refused, which ends the recursion. Using B twice side
    // by side is allowed, since it is popped after each use.
    if (std::find(m_templateStack.begin(), m_templateStack.end(), templatePath) != m_templateStack.end()) {
        m_errors.push_back(fallbackLocation + ": template " + Quoted(templatePath) + " contains itself");
        return nullptr;
    }
    // Keeps the template's JSON alive, as the components built from it leave pointers to their
    // fields in m_pending.
    m_templates.push_back(source);

    if (shownName == "?") shownName = source->RootName();
    const std::string path = JoinPath(parentPath, shownName);
    const std::string location = scope.file + ": object " + Quoted(path);

    // A fresh scope per use lets the same template appear many times in a file without its ids
    // clashing. The user's location goes into the name, so a message from a nested template shows
    // the whole chain of uses.
    Scope& inner = AddScope(source->DisplayFile() + " (used by " + location + ")");
    m_templateStack.push_back(templatePath);
    // Passing isRoot on makes the template's root the build's root when the use itself is one, so
    // it is registered and switched off just once.
    SceneObject* created = CreateNode(source->Root(), inner, parent, scene, "", source->RootName(), isRoot);
    m_templateStack.pop_back();
    if (!created) return nullptr;

    // The use's own keys override the template root's.
    if (auto it = object.find("name"); it != object.end() && it->is_string()) created->SetName(it->get<std::string>());
    // The use's id goes into the outer scope, where the surrounding file can refer to it. An id on
    // the template's own root was bound in the inner scope, so both can name the same object.
    BindId(object, scope, created, nullptr, location);
    ApplyObjectKeys(object, *created, scope, location, isRoot, true);
    // These components come on top of those the template root already has; none is replaced.
    if (auto it = object.find("components"); it != object.end()) CreateComponents(*it, *created, scope, location);
    if (auto it = object.find("children"); it != object.end()) CreateChildren(*it, *created, scope, path);
    return created;
}

// Loads the current values, lets the keys that are present overwrite them, then sets them all
// back. That way one function serves a new object and a template use: a root at layer 3 stays at 3
// unless the use has a "layer" key.
void ContentBuilder::ApplyObjectKeys(const nlohmann::json& object, SceneObject& target, Scope& scope,
                                     const std::string& location, bool isRoot, bool templateUse) {
    Fields keys = Fields::Reader(object, m_errors, nullptr, location);
    // These keys are read elsewhere in the builder; without this, Finish would report them as
    // unknown fields.
    for (std::string_view key : STRUCTURE_KEYS) keys.Known(key);

    // Absent keys keep what the object has (a template use keeps the
    // template root's values).
    bool active = true;
    if (isRoot) {
        // A root is switched off during the build, so its own flag would read false. If the
        // template said "active": false and the use says nothing, the false noted in m_roots is
        // kept.
        for (const auto& root : m_roots)
            if (root.object.Get() == &target) active = root.active;
    } else {
        active = target.ActiveSelf();
    }
    int layer = target.Layer();
    std::string tag = target.Tag();
    Transform& t = target.GetTransform();
    Vector3 position = t.LocalPosition();
    Quaternion rotation = t.LocalRotation();
    Vector3 scale = t.LocalScale();

    keys("active", active);
    keys("layer", layer);
    keys("tag", tag);
    keys("position", position);
    keys("rotation", rotation);
    keys("scale", scale);
    keys.Finish();

    SetActiveFlag(target, active, isRoot);
    target.SetLayer(layer);
    target.SetTag(std::move(tag));
    t.SetLocalPosition(position);
    t.SetLocalRotation(rotation);
    t.SetLocalScale(scale);
    (void)templateUse;
}

// A faulty entry is reported and passed over while the following ones are still made. Messages use
// the position, counted from 1, until the type name is known.
void ContentBuilder::CreateComponents(const nlohmann::json& list, SceneObject& target, Scope& scope,
                                      const std::string& location) {
    if (!list.is_array()) {
        m_errors.push_back(location + ": \"components\" must be an array");
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const nlohmann::json& entry = list[i];
        std::string where = location + ", component #" + std::to_string(i + 1);
        if (!entry.is_object()) {
            m_errors.push_back(where + ": expected an object");
            continue;
        }
        auto type = entry.find("type");
        if (type == entry.end() || !type->is_string()) {
            m_errors.push_back(where + ": \"type\" must be a component type name");
            continue;
        }
        const std::string typeName = type->get<std::string>();
        where = location + ", component " + Quoted(typeName);
        // An unknown key is an error but does not stop the component from being made, so mistakes
        // in its fields are reported in the same run.
        for (auto it = entry.begin(); it != entry.end(); ++it)
            if (it.key() != "type" && it.key() != "id" && it.key() != "enabled" && it.key() != "fields")
                m_errors.push_back(where + ": unknown key " + Quoted(it.key()));

        std::unique_ptr<Component> made = m_registry.CreateComponent(typeName);
        if (!made) {
            m_errors.push_back(where + ": unknown component type");
            continue;
        }
        Component& component = target.AddComponent(std::move(made), typeName);
        BindId(entry, scope, nullptr, &component, where);
        if (auto enabled = entry.find("enabled"); enabled != entry.end()) {
            if (enabled->is_boolean()) component.SetEnabled(enabled->get<bool>());
            else m_errors.push_back(where + ": \"enabled\" must be true or false");
        }
        const nlohmann::json* fields = &EmptyObject();
        if (auto it = entry.find("fields"); it != entry.end()) {
            if (it->is_object()) fields = &*it;
            else m_errors.push_back(where + ": \"fields\" must be an object");
        }
        // Reading waits until all objects exist, since a field may refer to an id further down the
        // file. Components without "fields" are queued with the empty object, so their Reflect
        // runs as well.
        m_pending.push_back({Ref<Component>(component), fields, &scope, where});
    }
}

void ContentBuilder::CreateChildren(const nlohmann::json& list, SceneObject& target, Scope& scope,
                                    const std::string& path) {
    if (!list.is_array()) {
        m_errors.push_back(scope.file + ": object " + Quoted(path) + ": \"children\" must be an array");
        return;
    }
    // The counter is a member and runs on through template uses, so nesting cannot evade the cap
    // by being split over files. A root's children are built at depth 1, and an object at depth 64
    // may have no "children" key.
    if (m_depth >= MAX_DEPTH) {
        m_errors.push_back(scope.file + ": object " + Quoted(path) + ": children nested deeper than " +
                           std::to_string(MAX_DEPTH) + " levels");
        return;
    }
    ++m_depth;
    // The path is passed down for messages only: a child "Lock" of "House/Door" is reported as
    // "House/Door/Lock".
    for (const auto& child : list) CreateNode(child, scope, &target.GetTransform(), nullptr, path, "Object", false);
    --m_depth;
}

void ContentBuilder::ApplyFields() {
    for (auto& pending : m_pending) {
        Component* component = pending.component.Get();
        // The component may have been destroyed since it was queued, when the build is spread over
        // frames.
        if (!component) continue;
        // Each reader gets the scope its component was declared in, so "#door" inside a template
        // finds that use's own door.
        Fields reader = Fields::Reader(*pending.fields, m_errors, &pending.scope->references, pending.location);
        component->Reflect(reader);
        reader.Finish();
    }
    m_pending.clear();
}

void ContentBuilder::Activate() {
    // Set before any hook runs: from now on the objects are live, and the destructor must leave
    // them alone.
    m_finished = true;
    // Copy: hooks may instantiate more content through other builders.
    std::vector<Root> roots = m_roots;
    // A hook of one root may have destroyed a later one, which then resolves to null and is
    // skipped.
    for (auto& root : roots)
        if (SceneObject* object = root.object.Get()) object->SetActive(root.active);
}

void ContentBuilder::Abort() {
    m_finished = true;
    // Going through the roots is enough to reach everything, as each other object was created
    // under one.
    for (auto& root : m_roots)
        if (SceneObject* object = root.object.Get()) m_engine.DestroyImmediate(*object);
    m_roots.clear();
    m_pending.clear();
}

}  // namespace engine
