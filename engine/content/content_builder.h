#pragma once
// ContentBuilder turns the object trees of content files (a scene's list of
// objects, a template's root) into scene objects, in three steps that the
// scene manager may spread over frames:
//   1. CreateRoot: objects and components, all inactive (the build's roots
//      are switched off while building, so no hook runs);
//   2. ApplyFields: every component's Reflect reads its "fields", now that
//      every "#id" of the file exists;
//   3. Activate: each root takes its active flag and creation hooks run in
//      hierarchy order; or Abort: everything built is destroyed unseen.
// Errors are collected, never skipped; a caller activates only when Ok().
// Used by Instantiate and SceneManager; the format is in
// docs/content-format.md.

#include <deque>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/content/reference_table.h"
#include "engine/content/template.h"
#include "engine/core/object.h"

namespace engine {

class Engine;
class Scene;
class SceneObject;
class Component;
class Transform;
class TypeRegistry;

class ContentBuilder {
public:
    // The ids of one file instance: a scene file, or one use of a template.
    struct Scope {
        std::string file;  // how messages name it
        ReferenceTable references;
    };

    ContentBuilder(Engine& engine, TypeRegistry& registry);
    // Aborts a build that was neither activated nor aborted.
    ~ContentBuilder();
    ContentBuilder(const ContentBuilder&) = delete;
    ContentBuilder& operator=(const ContentBuilder&) = delete;

    // Keeps the parsed document alive for as long as the builder reads it.
    void KeepDocument(std::shared_ptr<const nlohmann::json> document) { m_documents.push_back(std::move(document)); }
    Scope& AddScope(std::string file);
    // The first scope added (a scene file's own).
    Scope* MainScope() { return m_scopes.empty() ? nullptr : &m_scopes.front(); }

    // Step 1 for one root object (under `parent`, else at the root of
    // `scene`, else of the active scene). `defaultName` names an object
    // without "name". Null when the object could not be made at all.
    SceneObject* CreateRoot(const nlohmann::json& object, Scope& scope, Transform* parent, Scene* scene,
                            const std::string& defaultName = "Object");
    // A template's root, in a scope of its own.
    SceneObject* CreateFromTemplate(const Template& source, Transform* parent, Scene* scene);
    // Step 2.
    void ApplyFields();
    // Step 3.
    void Activate();
    void Abort();

    bool Ok() const { return m_errors.empty(); }
    const std::vector<std::string>& Errors() const { return m_errors; }
    void AddError(std::string message) { m_errors.push_back(std::move(message)); }

    struct Root {
        Ref<SceneObject> object;
        bool active = true;
    };
    const std::vector<Root>& Roots() const { return m_roots; }

    // Objects in one JSON object tree (a template use counts as one), for
    // progress.
    static size_t CountObjects(const nlohmann::json& object, int depth = 0);

    // Objects nest at most this deep in one build (template uses included):
    // deeper content is a load error, not a stack overflow.
    static constexpr int MAX_DEPTH = 64;

private:
    struct PendingFields {
        Ref<Component> component;
        const nlohmann::json* fields;
        Scope* scope;
        std::string location;
    };

    SceneObject* CreateNode(const nlohmann::json& object, Scope& scope, Transform* parent, Scene* scene,
                            const std::string& parentPath, const std::string& defaultName, bool isRoot);
    SceneObject* CreateTemplateUse(const nlohmann::json& object, Scope& scope, Transform* parent, Scene* scene,
                                   const std::string& parentPath, bool isRoot);
    SceneObject* MakeObject(const std::string& name, Transform* parent, Scene* scene, bool isRoot);
    void ApplyObjectKeys(const nlohmann::json& object, SceneObject& target, Scope& scope, const std::string& location,
                         bool isRoot, bool templateUse);
    void CreateComponents(const nlohmann::json& list, SceneObject& target, Scope& scope, const std::string& location);
    void CreateChildren(const nlohmann::json& list, SceneObject& target, Scope& scope, const std::string& path);
    void SetActiveFlag(SceneObject& object, bool active, bool isRoot);
    void BindId(const nlohmann::json& object, Scope& scope, SceneObject* target, Component* component,
                const std::string& location);

    Engine& m_engine;
    TypeRegistry& m_registry;
    std::vector<std::shared_ptr<const nlohmann::json>> m_documents;
    std::vector<std::shared_ptr<const Template>> m_templates;
    std::deque<Scope> m_scopes;
    std::vector<std::string> m_templateStack;
    std::vector<PendingFields> m_pending;
    std::vector<Root> m_roots;
    std::vector<std::string> m_errors;
    int m_depth = 0;
    bool m_finished = false;
};

}  // namespace engine
