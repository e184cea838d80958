/*
 * Finds content files under a root folder and turns them into templates and assets cached by path.
 * A load resolves the path with FileFor, parses the file with ReadJsonFile, then wraps the JSON as
 * a template or fills a registered asset type through Reflect before the result enters the cache.
 * Root, registry and caches sit in one State behind one mutex, picked on each call by GetState.
 * Failed loads are not remembered, so asking again tries again and logs again.
 */
#include "engine/content/resources.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>

#include "engine/content/fields.h"
#include "engine/content/type_registry.h"
#include "engine/core/engine.h"
#include "engine/platform/log.h"

namespace engine {

namespace fs = std::filesystem;

struct ResourceStore::State {
    // Recursive because LoadTemplate and LoadAnyAsset hold it while Root() and Registry() lock it
    // again on the same thread; a plain mutex would deadlock there.
    std::recursive_mutex mutex;
    // Unset until SetRoot gets a non-empty path; Root() then goes on to its fallbacks.
    std::optional<fs::path> root;
    TypeRegistry* registry = nullptr;
    // std::less<> lets the maps be searched with a string_view without building a std::string.
    std::map<std::string, std::shared_ptr<const Template>, std::less<>> templates;
    std::map<std::string, std::shared_ptr<Asset>, std::less<>> assets;
    // Paths Exists found a file for (content does not change under a
    // running game): asked again, they are answered without the disk.
    std::set<std::string, std::less<>> present;
};

ResourceStore::ResourceStore(Engine&) : m_state(std::make_unique<State>()) {}
ResourceStore::~ResourceStore() = default;

namespace {

using State = ResourceStore::State;

// For calls made with no engine bound (tools, tests of loading alone).
State& ProcessState() {
    static State s_state;
    return s_state;
}

// Resources' calls name no engine: the bound one's store answers.
State& GetState() {
    if (Engine* engine = Engine::Current()) return engine->GetSubsystem<ResourceStore>().GetState();
    return ProcessState();
}

// Logs the message before moving it into `error`. The constant false is dropped by callers that
// write `return Report(...), nullptr`, where the comma yields the second value.
bool Report(std::string* error, std::string message) {
    Log::Error(message);
    if (error) *error = std::move(message);
    return false;
}

// True when `file` lies inside `base` once links and dots are resolved, so
// a link inside the content folder cannot lead a name out of it.
bool Contained(const fs::path& base, const fs::path& file) {
    // With an error_code a failure does not throw, and a path that cannot be resolved counts as
    // outside. weakly_canonical accepts a file that does not exist, so a missing file can still
    // pass and is left to the caller's own check.
    std::error_code ec;
    const fs::path b = fs::weakly_canonical(base, ec);
    if (ec) return false;
    const fs::path f = fs::weakly_canonical(file, ec);
    if (ec) return false;
    auto bi = b.begin(), fi = f.begin();
    // Compares whole path components, not characters: for base "/c/Resources", the file
    // "/c/Resources2/a.json" fails at "Resources2", though a plain string prefix test would let it
    // through.
    for (; bi != b.end(); ++bi, ++fi) {
        if (bi->empty()) continue;  // a trailing separator
        if (fi == f.end() || *bi != *fi) return false;
    }
    return true;
}

std::optional<fs::path> Inside(const fs::path& base, std::string_view path, std::string_view extension) {
    if (!Resources::IsSafePath(path)) return std::nullopt;
    // The extension is appended as text, so a dot in the name survives: "Tables/v1.2" with ".json"
    // becomes "Tables/v1.2.json".
    fs::path file = base / fs::path(std::string(path) + std::string(extension));
    if (!Contained(base, file)) return std::nullopt;
    return file;
}

std::string ParseErrorText(const std::exception& e) {
    std::string text = e.what();
    // Drop the library's "[json.exception.parse_error.101] " prefix.
    if (!text.empty() && text[0] == '[') {
        const size_t close = text.find("] ");
        if (close != std::string::npos) text = text.substr(close + 2);
    }
    return text;
}

}  // namespace

void Resources::SetRoot(fs::path root) {
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    if (root.empty()) s.root.reset();
    else s.root = std::move(root);
    // The caches are keyed by resource path without the root, so entries from the old root would
    // otherwise answer for the new one.
    s.templates.clear();
    s.assets.clear();
    s.present.clear();
}

fs::path Resources::Root() {
    State& s = GetState();
    {
        std::lock_guard lock(s.mutex);
        if (s.root) return *s.root;
    }
    // With no engine bound, `s` already is the process store and was checked above.
    if (State& process = ProcessState(); &process != &s) {
        std::lock_guard lock(process.mutex);
        if (process.root) return *process.root;
    }
    if (const char* env = std::getenv("WELLDRIVER_CONTENT_DIR"); env && *env) return fs::path(env);
#ifdef WELLDRIVER_CONTENT_DIR
    return fs::path(WELLDRIVER_CONTENT_DIR);
#else
    return fs::path("content");
#endif
}

bool Resources::IsSafePath(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    // A colon is refused because on Windows "C:x" names a drive, and joining it to the root would
    // replace the root.
    for (char c : path)
        if (c == '\0' || c == '\\' || c == ':') return false;
    size_t start = 0;
    // `<=` gives a trailing slash one more round: for "A/" the second pass starts at 2, the size,
    // finds an empty segment and refuses. For "A/B" start ends at 4, past the size of 3, and the
    // loop stops.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view segment = path.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..") return false;
        start = end + 1;
    }
    return true;
}

std::vector<std::string> Resources::ListFolder(std::string_view folder) {
    std::vector<std::string> out;
    if (!IsSafePath(folder)) return out;
    const fs::path base = Root() / "Resources";
    std::error_code ec;
    const fs::path dir = fs::weakly_canonical(base / fs::path(std::string(folder)), ec);
    const fs::path root = fs::weakly_canonical(base, ec);
    if (ec || !fs::is_directory(dir, ec)) return out;
    // A folder reached through a link that leaves the root is refused too.
    auto rel = dir.lexically_relative(root);
    // The relative path begins with ".." when the resolved folder lies elsewhere, and is empty
    // when none can be formed, as between two Windows drives.
    if (rel.empty() || *rel.begin() == "..") return out;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        if (!entry.is_regular_file(ec) || entry.path().extension() != ".json") continue;
        // Built from the folder name as given, not the resolved directory, and without ".json", so
        // each entry can be passed straight to a load.
        out.push_back(std::string(folder) + "/" + entry.path().stem().string());
    }
    // Directory iteration has no defined order; sorting makes the answer repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

std::optional<fs::path> Resources::FileFor(std::string_view path) { return Inside(Root() / "Resources", path, ".json"); }

std::optional<fs::path> Resources::FileFor(std::string_view path, std::string_view extension) {
    return Inside(Root() / "Resources", path, extension);
}

bool Resources::Exists(std::string_view path) {
    State& s = GetState();
    {
        // A loaded resource, or one found before, is there without asking
        // the disk (every instantiation checks the paths its fields name).
        std::lock_guard lock(s.mutex);
        if (s.templates.find(path) != s.templates.end() || s.assets.find(path) != s.assets.end() ||
            s.present.find(path) != s.present.end())
            return true;
    }
    // Exists holds no lock of its own during the disk check. Two threads may both look, and adding
    // the same path to the set twice changes nothing.
    auto file = FileFor(path);
    std::error_code ec;
    if (!file || !fs::is_regular_file(*file, ec)) return false;
    std::lock_guard lock(s.mutex);
    s.present.emplace(path);
    return true;
}

std::optional<fs::path> Resources::SceneFile(std::string_view name) { return Inside(Root() / "Scenes", name, ".json"); }

std::string Resources::DisplayName(const fs::path& file) {
    fs::path root = Root();
    // For root "/srv/content" and file "/srv/content/Scenes/Boot.json" this is "Scenes/Boot.json",
    // and the answer is "content/Scenes/Boot.json". A file outside the root is named by its path
    // as given.
    fs::path relative = file.lexically_normal().lexically_relative(root.lexically_normal());
    if (relative.empty() || *relative.begin() == "..") return file.string();
    fs::path name = root.filename();
    // A root written with a trailing separator has an empty filename, so the folder name comes
    // from its parent path.
    if (name.empty()) name = root.parent_path().filename();
    return (name / relative).string();
}

// Fills `error` but does not log; ReadResource passes the reason to Report, so a failed load is
// logged once.
std::optional<nlohmann::json> Resources::ReadJsonFile(const fs::path& file, std::string* error) {
    const std::string display = DisplayName(file);
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error) *error = display + ": cannot be read";
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    try {
        return nlohmann::json::parse(text.str());
    } catch (const std::exception& e) {
        if (error) *error = display + ": not valid JSON: " + ParseErrorText(e);
        return std::nullopt;
    }
}

namespace {

struct ResourceFile {
    nlohmann::json json;
    std::string display;  // the file as messages name it
};

// Finds and parses the file behind a resource path; `kind` says what was
// asked for when there is no such file.
std::optional<ResourceFile> ReadResource(std::string_view path, std::string_view kind, std::string* error) {
    auto file = Resources::FileFor(path);
    if (!file) return Report(error, "refused resource path \"" + std::string(path) + "\""), std::nullopt;
    std::error_code ec;
    if (!fs::is_regular_file(*file, ec)) {
        Report(error, "no " + std::string(kind) + " \"" + std::string(path) + "\" (" + Resources::DisplayName(*file) + ")");
        return std::nullopt;
    }
    std::string reason;
    auto json = Resources::ReadJsonFile(*file, &reason);
    if (!json) return Report(error, reason), std::nullopt;
    return ResourceFile{std::move(*json), Resources::DisplayName(*file)};
}

}  // namespace

std::shared_ptr<const Template> Resources::LoadTemplate(std::string_view path, std::string* error) {
    State& s = GetState();
    // Held for the whole load, so two threads asking for the same path end up with one shared
    // template instead of parsing the file twice.
    std::lock_guard lock(s.mutex);
    if (auto it = s.templates.find(path); it != s.templates.end()) return it->second;

    auto read = ReadResource(path, "template", error);
    if (!read) return nullptr;
    auto& [json, display] = *read;
    if (!json.is_object()) return Report(error, display + ": a template file holds one object"), nullptr;
    // Tells an asset file apart by its keys: {"type": ..., "fields": {...}} without "components"
    // is refused here, before it could be cached as a template.
    if (json.contains("fields") && json.contains("type") && !json.contains("components"))
        return Report(error, display + ": this is a data asset, not a template"), nullptr;

    auto loaded = Template::FromJson(std::move(json), std::string(path), display);
    s.templates.emplace(std::string(path), loaded);
    return loaded;
}

std::shared_ptr<Asset> Resources::LoadAnyAsset(std::string_view path, std::string* error) {
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    if (auto it = s.assets.find(path); it != s.assets.end()) return it->second;

    auto read = ReadResource(path, "asset", error);
    if (!read) return nullptr;
    auto& [json, display] = *read;
    if (!json.is_object()) return Report(error, display + ": expected {\"type\": ..., \"fields\": {...}}"), nullptr;

    // Unknown keys and the field errors from Reflect gather in one list, so a single load reports
    // them together.
    std::vector<std::string> errors;
    for (auto it = json.begin(); it != json.end(); ++it)
        if (it.key() != "type" && it.key() != "fields") errors.push_back(display + ": unknown key \"" + it.key() + "\"");
    auto type = json.find("type");
    if (type == json.end() || !type->is_string())
        return Report(error, display + ": an asset file needs a \"type\" text"), nullptr;
    const std::string typeName = type->get<std::string>();
    std::unique_ptr<Asset> asset = Registry().CreateAsset(typeName);
    if (!asset) return Report(error, display + ": unknown asset type \"" + typeName + "\""), nullptr;

    // Static so that `source` has a lasting object to refer to when the file has no "fields";
    // Reflect then still runs, over an empty object.
    static const nlohmann::json s_noFields = nlohmann::json::object();
    auto fields = json.find("fields");
    const nlohmann::json& source = fields == json.end() ? s_noFields : *fields;
    Fields reader = Fields::Reader(source, errors, nullptr, display + ": asset \"" + typeName + "\"");
    asset->Reflect(reader);
    reader.Finish();
    if (!errors.empty()) {
        std::string all;
        for (const auto& e : errors) {
            Log::Error(e);
            if (!all.empty()) all += '\n';
            all += e;
        }
        if (error) *error = std::move(all);
        return nullptr;
    }
    // Set only once the fields have read without errors, so the asset does not know its path or
    // type name yet during Reflect.
    asset->m_resourcePath = std::string(path);
    asset->m_typeName = typeName;
    std::shared_ptr<Asset> shared(std::move(asset));
    // Cached before OnLoaded runs, so a hook that loads this same path gets this object back
    // instead of starting another load.
    s.assets.emplace(std::string(path), shared);
    shared->OnLoaded();
    return shared;
}

void Resources::ReportWrongAssetType(std::string_view path, const Asset& asset, std::string* error) {
    Report(error, "asset \"" + std::string(path) + "\" is a \"" + asset.TypeName() + "\", not the type asked for");
}

std::optional<std::string> Resources::LoadText(std::string_view path, std::string* error) {
    const fs::path base = Root() / "Resources";
    if (!IsSafePath(path)) return Report(error, "refused resource path \"" + std::string(path) + "\""), std::nullopt;
    // The exact name is tried first, so a path that already carries its extension works. With both
    // "a.json" and "a.txt" present, "a" answers the JSON file.
    for (std::string_view extension : {"", ".json", ".txt", ".bytes"}) {
        auto file = Inside(base, path, extension);
        std::error_code ec;
        if (!file || !fs::is_regular_file(*file, ec)) continue;
        std::ifstream in(*file, std::ios::binary);
        if (!in) return Report(error, DisplayName(*file) + ": cannot be read"), std::nullopt;
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    return Report(error, "no resource \"" + std::string(path) + "\""), std::nullopt;
}

void Resources::ClearCache() {
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    // Root and registry stay as set. Whoever still holds a resource keeps it alive, and the next
    // load of that path makes a second, separate object.
    s.templates.clear();
    s.assets.clear();
    s.present.clear();
}

size_t Resources::UnloadUnused() {
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    size_t dropped = 0;
    // A count of 1 means the cache is the last strong holder; weak holds such as ResourceRef's do
    // not count. The paths in `present` are kept.
    for (auto it = s.templates.begin(); it != s.templates.end();)
        if (it->second.use_count() == 1) it = s.templates.erase(it), ++dropped;
        else ++it;
    for (auto it = s.assets.begin(); it != s.assets.end();)
        if (it->second.use_count() == 1) it = s.assets.erase(it), ++dropped;
        else ++it;
    return dropped;
}

void Resources::SetRegistry(TypeRegistry* registry) {
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    // Only the pointer is stored, so the registry must outlive its use here. Null returns to the
    // fallback, and assets already cached stay.
    s.registry = registry;
}

TypeRegistry& Resources::Registry() {
    State& s = GetState();
    {
        std::lock_guard lock(s.mutex);
        if (s.registry) return *s.registry;
    }
    State& process = ProcessState();
    std::lock_guard lock(process.mutex);
    return process.registry ? *process.registry : TypeRegistry::Instance();
}

}  // namespace engine
