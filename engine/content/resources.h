#pragma once
// Resources: the content root and everything loaded from it by path.
//
//   <root>/Resources/<path>.json   templates and data assets
//   <root>/Resources/<path>.<ext>  other files (texts, tables), LoadText
//   <root>/Scenes/<name>.json      scenes (engine/scene/scene_manager.h)
//
// The root is, first match wins: SetRoot (the app's --content DIR), the
// environment variable WELLDRIVER_CONTENT_DIR, the build's content folder
// (compile definition WELLDRIVER_CONTENT_DIR where the engine was built
// with one), else "content" in the working folder.
//
// Root, registry and caches belong to one engine (its ResourceStore). The
// calls below name no engine, so they use the bound engine's store
// (Engine::Current); with no engine bound, a process-wide store serves
// tools and engine-less tests. An engine whose root or registry was never
// set takes the process-wide one's.
//
// Resource paths are relative names ("Prefabs/Popups/PopUpSettings"). An
// absolute path, a "." or ".." segment, an empty segment, a backslash or a
// NUL is refused, and a path that would leave the root through a link is
// refused too: a name that came from outside never reads beyond the root.
//
// Loaded templates and assets are kept per path until ClearCache or
// UnloadUnused, and so is what Exists found there (a running game's content
// does not change): a template instantiated again reads no file, and a
// file that appears later is still found. A test that rewrites or removes
// content files calls ClearCache (or SetRoot, which clears too) to have
// them read again. Meant for the main thread (the cache is locked anyway).

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/asset.h"
#include "engine/content/template.h"
#include "engine/core/subsystem.h"

namespace engine {

class Engine;
class TypeRegistry;

// One engine's content root, registry and loaded resources.
class ResourceStore : public Subsystem {
public:
    explicit ResourceStore(Engine& engine);
    ~ResourceStore() override;
    struct State;
    State& GetState() { return *m_state; }

private:
    std::unique_ptr<State> m_state;
};

class Resources {
public:
    static void SetRoot(std::filesystem::path root);
    static std::filesystem::path Root();

    // True for a relative name that stays inside the root (see above).
    static bool IsSafePath(std::string_view path);
    // <root>/Resources/<path>.json when the path is safe; nullopt otherwise.
    static std::optional<std::filesystem::path> FileFor(std::string_view path);
    // The same for a resource stored in another format (".png").
    static std::optional<std::filesystem::path> FileFor(std::string_view path, std::string_view extension);
    // A template or data asset file exists at the path (or is loaded; a
    // path once found stays found until ClearCache or SetRoot).
    static bool Exists(std::string_view path);

    // Null (with the reason in `error`, and logged) when the path is unsafe,
    // missing, not valid JSON, or not a template / an asset of type T.
    static std::shared_ptr<const Template> LoadTemplate(std::string_view path, std::string* error = nullptr);
    template <class T>
    static std::shared_ptr<T> LoadAsset(std::string_view path, std::string* error = nullptr) {
        std::shared_ptr<Asset> asset = LoadAnyAsset(path, error);
        if (!asset) return nullptr;
        auto typed = std::dynamic_pointer_cast<T>(asset);
        if (!typed) ReportWrongAssetType(path, *asset, error);
        return typed;
    }
    static std::shared_ptr<Asset> LoadAnyAsset(std::string_view path, std::string* error = nullptr);
    // The bytes of <root>/Resources/<path> or <path>.<ext> (the first of
    // exact, .json, .txt, .bytes), uncached.
    static std::optional<std::string> LoadText(std::string_view path, std::string* error = nullptr);
    // The resource paths of the .json files directly in the folder
    // <root>/Resources/<folder> ("ResourceItem" answers "ResourceItem/Barrel",
    // ...), sorted; empty for an unsafe or missing folder.
    static std::vector<std::string> ListFolder(std::string_view folder);

    // Forgets every cached template and asset.
    static void ClearCache();
    // Forgets the cached ones nobody else holds; answers how many.
    static size_t UnloadUnused();
    // The registry assets are created from (TypeRegistry::Instance() unless set).
    static void SetRegistry(TypeRegistry* registry);
    static TypeRegistry& Registry();

    // <root>/Scenes/<name>.json for a safe name.
    static std::optional<std::filesystem::path> SceneFile(std::string_view name);
    // How a content file is named in messages: "content/Scenes/Boot.json"
    // (the root's own folder name, then the path inside it).
    static std::string DisplayName(const std::filesystem::path& file);
    // Reads and parses a JSON file; nullopt with the reason in `error`.
    static std::optional<nlohmann::json> ReadJsonFile(const std::filesystem::path& file, std::string* error);

private:
    static void ReportWrongAssetType(std::string_view path, const Asset& asset, std::string* error);
};

}  // namespace engine
