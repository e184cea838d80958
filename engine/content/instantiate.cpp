/*
 * Creates live object trees in an engine, either from a template or as a deep copy of an existing
 * object. The Instantiate overloads only pack their arguments into options and forward to one of
 * the two InstantiateWith functions. The template route hands the building to a ContentBuilder;
 * the copy route makes objects and components first, then carries fields across by writing them to
 * JSON and reading them back. In both, fields are filled and the root placed before activation,
 * and a build that recorded errors is abandoned and answers null.
 */
#include "engine/content/instantiate.h"

#include <typeinfo>

#include "engine/content/content_builder.h"
#include "engine/content/fields.h"
#include "engine/content/resources.h"
#include "engine/content/type_registry.h"
#include "engine/core/engine.h"
#include "engine/platform/log.h"

namespace engine {

namespace {

TypeRegistry& RegistryOf(const InstantiateOptions& options) {
    return options.registry ? *options.registry : TypeRegistry::Instance();
}

// Logs each error, appends them to the caller's list if one was given, and answers null so a
// failing path can return the result directly.
SceneObject* Failed(std::vector<std::string> errors, const InstantiateOptions& options) {
    for (const auto& e : errors) Log::Error(e);
    if (options.errors) options.errors->insert(options.errors->end(), errors.begin(), errors.end());
    return nullptr;
}

// Puts a built (still inactive) root where the caller asked.
void Place(SceneObject& root, const InstantiateOptions& options) {
    Transform& t = root.GetTransform();
    // A keepWorld root was built without a parent, so it is attached only here. The explicit pose
    // comes after, so that attaching cannot disturb it.
    if (options.keepWorld && options.parent) t.SetParent(options.parent, true);
    if (options.setWorldPose) t.SetPositionAndRotation(options.position, options.rotation);
}

// Walks up from the object and prepends names until it reaches `root`, which is included: a C
// under B under root A gives "A/B/C". Ancestors above `root` are left out.
std::string ObjectPath(const SceneObject& object, const SceneObject& root) {
    std::string path = object.Name();
    const SceneObject* o = &object;
    while (o != &root && o->GetTransform().Parent()) {
        o = &o->GetTransform().Parent()->GetObject();
        path = o->Name() + "/" + path;
    }
    return path;
}

InstantiateOptions UnderParent(Transform* parent, bool keepWorld) {
    InstantiateOptions options;
    options.parent = parent;
    options.keepWorld = keepWorld;
    return options;
}

InstantiateOptions AtPose(const Vector3& position, const Quaternion& rotation, Transform* parent) {
    InstantiateOptions options;
    options.parent = parent;
    options.setWorldPose = true;
    options.position = position;
    options.rotation = rotation;
    return options;
}

}  // namespace

SceneObject* InstantiateWith(const Template& source, const InstantiateOptions& options) {
    Engine* engine = options.engine ? options.engine
                     : options.parent ? &options.parent->GetObject().GetEngine()
                                      : Engine::Current();  // named by nothing else
    if (!engine) return Failed({"cannot instantiate \"" + source.Path() + "\": no engine is running"}, options);
    // Declared before the builder so that it outlives it, and stays in place through Activate.
    Engine::Scope bound(*engine);

    ContentBuilder builder(*engine, RegistryOf(options));
    Transform* buildParent = options.keepWorld ? nullptr : options.parent;
    SceneObject* root = builder.CreateFromTemplate(source, buildParent, nullptr);
    // Runs before the check so that field errors are reported together with creation errors.
    builder.ApplyFields();
    if (!root || !builder.Ok()) {
        // Copied out first, so the report does not depend on what Abort leaves in the builder.
        std::vector<std::string> errors = builder.Errors();
        builder.Abort();
        return Failed(std::move(errors), options);
    }
    Place(*root, options);
    builder.Activate();
    return root;
}

SceneObject* InstantiateWith(const SceneObject& original, const InstantiateOptions& options) {
    Engine* engine = options.engine ? options.engine
                     : options.parent ? &options.parent->GetObject().GetEngine()
                                      : &original.GetEngine();
    TypeRegistry& registry = RegistryOf(options);
    std::vector<std::string> errors;

    // Pairs an original component with its copy. The location is shared by the write and read
    // passes, so errors from either name the same component.
    struct Copy {
        const Component* from;
        Component* to;
        std::string location;
    };
    std::vector<Copy> components;
    ReferenceTable references;
    references.SetOutsideTargetsAllowed(true);
    // One counter serves objects and components, so an object with two components takes o1, c2, c3
    // and the next object o4.
    int nextId = 1;

    // Objects first, each inactive under an inactive root, with the ids
    // that let references inside the tree find their counterparts.
    struct Pending {
        const SceneObject* from;
        Transform* parent;
    };
    SceneObject* root = nullptr;
    // Held back until all originals are written: until then the ids must still name the originals.
    std::vector<std::pair<std::string, ReferenceTarget>> counterparts;
    std::vector<Pending> work{{&original, options.keepWorld ? nullptr : options.parent}};
    while (!work.empty()) {
        Pending item = work.back();
        work.pop_back();
        const SceneObject& from = *item.from;
        SceneObject& to = engine->CreateObject(from.Name(), item.parent, nullptr);
        if (!root) {
            root = &to;
            // The root stays inactive whatever the original's state, which is applied at the very
            // end. Descendants can take their own flag at once because the root holds them
            // inactive.
            to.SetActive(false);
        } else {
            to.SetActive(from.ActiveSelf());
        }
        to.SetLayer(from.Layer());
        to.SetTag(from.Tag());
        const Transform& ft = from.GetTransform();
        Transform& tt = to.GetTransform();
        // Suppose the original sits at local x = 1 under an unrotated, unscaled parent at x = 10.
        // A copy made at the scene root gets 11, while one made directly under a new parent keeps
        // local 1.
        if (&to == root && (options.keepWorld || !options.parent)) {
            // Made at the scene root: its local values are the original's world ones.
            tt.SetLocalPosition(ft.Position());
            tt.SetLocalRotation(ft.Rotation());
            tt.SetLocalScale(ft.LossyScale());
        } else {
            tt.SetLocalPosition(ft.LocalPosition());
            tt.SetLocalRotation(ft.LocalRotation());
            tt.SetLocalScale(ft.LocalScale());
        }

        std::string id = "o" + std::to_string(nextId++);
        references.Bind(id, const_cast<SceneObject&>(from));
        counterparts.push_back({id, {&to, nullptr}});

        const std::string path = ObjectPath(from, original);
        for (size_t i = 0; i < from.Components().size(); ++i) {
            const Component& c = *from.Components()[i];
            std::string typeName = c.TypeName();
            // Falls back to the registry's name for the component's dynamic type. If that fails
            // too, the error identifies the component by its position counted from 1, such as
            // "#2".
            if (typeName.empty())
                if (const std::string* registered = registry.ComponentName(typeid(c))) typeName = *registered;
            std::string location = "copy of object \"" + path + "\", component ";
            location += typeName.empty() ? "#" + std::to_string(i + 1) : "\"" + typeName + "\"";
            std::unique_ptr<Component> made = typeName.empty() ? nullptr : registry.CreateComponent(typeName);
            if (!made) {
                // Carries on after the error so one attempt reports all the components that cannot
                // be copied; the whole copy is still discarded below.
                errors.push_back(location + ": the type is not registered, so it cannot be copied");
                continue;
            }
            Component& copy = to.AddComponent(std::move(made), typeName);
            copy.SetEnabled(c.Enabled());
            std::string cid = "c" + std::to_string(nextId++);
            references.Bind(cid, const_cast<Component&>(c));
            counterparts.push_back({cid, {&to, &copy}});
            components.push_back({&c, &copy, std::move(location)});
        }
        // Children are pushed in reverse so they are made in sibling order.
        const auto& children = from.GetTransform().Children();
        // The work list is a stack: children A, B, C are pushed as C, B, A, so A is popped first
        // and its subtree is finished before B.
        for (auto it = children.rbegin(); it != children.rend(); ++it) work.push_back({&(*it)->GetObject(), nullptr});
        // Their parent is the copy just made.
        for (size_t k = work.size() - children.size(); k < work.size(); ++k) work[k].parent = &tt;
    }

    // Write every original, then read the copies with the ids pointing at
    // the counterparts (outside targets keep their generated ids).
    std::vector<nlohmann::json> written(components.size());
    for (size_t i = 0; i < components.size(); ++i) {
        Fields writer = Fields::Writer(written[i], errors, &references, components[i].location);
        const_cast<Component*>(components[i].from)->Reflect(writer);
    }
    // Must sit between the two passes. A field pointing at a child bound as o4 was written as
    // "#o4" and now reads back as the child's copy. Objects outside the tree are not rebound, so
    // the copy refers to the same ones as the original.
    for (const auto& [id, target] : counterparts) references.Rebind(id, target);
    for (size_t i = 0; i < components.size(); ++i) {
        Fields reader = Fields::Reader(written[i], errors, &references, components[i].location);
        components[i].to->Reflect(reader);
        // Reports keys that were written but not asked for on reading. Its answer can be ignored
        // because the problems land in `errors`, checked next.
        reader.Finish();
    }

    if (!errors.empty()) {
        // Removes the partial copy, which is still inactive at this point.
        engine->DestroyImmediate(*root);
        return Failed(std::move(errors), options);
    }
    Place(*root, options);
    // Last, so the copy becomes active only when complete and in place; a copy of an inactive
    // original stays inactive.
    root->SetActive(original.ActiveSelf());
    return root;
}

SceneObject* Instantiate(const Template& source, Transform* parent, bool keepWorld) {
    return InstantiateWith(source, UnderParent(parent, keepWorld));
}

SceneObject* Instantiate(const Template& source, const Vector3& position, const Quaternion& rotation,
                         Transform* parent) {
    return InstantiateWith(source, AtPose(position, rotation, parent));
}

SceneObject* Instantiate(std::string_view templatePath, Transform* parent, bool keepWorld) {
    // The local shared pointer keeps the template alive while it is being instantiated.
    std::shared_ptr<const Template> source = Resources::LoadTemplate(templatePath);
    if (!source) return nullptr;
    return Instantiate(*source, parent, keepWorld);
}

SceneObject* Instantiate(std::string_view templatePath, const Vector3& position, const Quaternion& rotation,
                         Transform* parent) {
    std::shared_ptr<const Template> source = Resources::LoadTemplate(templatePath);
    if (!source) return nullptr;
    return Instantiate(*source, position, rotation, parent);
}

SceneObject* Instantiate(const SceneObject& original, Transform* parent, bool keepWorld) {
    return InstantiateWith(original, UnderParent(parent, keepWorld));
}

// Only position and rotation are replaced. Scale still comes from the copy step: the original's
// local scale under a parent, its world scale at the scene root.
SceneObject* Instantiate(const SceneObject& original, const Vector3& position, const Quaternion& rotation,
                         Transform* parent) {
    return InstantiateWith(original, AtPose(position, rotation, parent));
}

}  // namespace engine
