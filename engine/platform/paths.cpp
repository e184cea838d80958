/*
 * Works out the data and cache folders and creates them on request. Each lookup copies its
 * override under the mutex, lets Resolve pick the first usable source, and passes the result
 * through Prepared, which creates the folder. Nothing is remembered between calls, so a changed
 * override or environment variable takes effect at the next one.
 */
#include "engine/platform/paths.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/platform/log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr const char* APP_FOLDER = "welldriver";

std::mutex s_pathsMutex;
fs::path s_dataOverride;
fs::path s_cacheOverride;

// An unset variable and an empty one both come back as empty text, so callers need one test.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

fs::path HomeFolder() {
    if (std::string home = Environment("HOME"); !home.empty()) {
        return home;
    }
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr) {
        return entry->pw_dir;
    }
    Log::Warning("paths: no home folder known; using the current folder");
    return fs::current_path();
}

fs::path Resolve(const fs::path& overridden, const char* ownVariable, const char* xdgVariable,
                 const fs::path& homeRelative) {
    if (!overridden.empty()) {
        return overridden;
    }
    // Used as it stands: no app folder is appended, and a relative path is accepted, unlike the
    // XDG value below.
    if (std::string own = Environment(ownVariable); !own.empty()) {
        return own;
    }
    // An empty path is not absolute, so an unset variable is passed over here as well.
    if (fs::path xdg = Environment(xdgVariable); xdg.is_absolute()) {
        return xdg / APP_FOLDER;
    }
    return HomeFolder() / homeRelative / APP_FOLDER;
}

fs::path Prepared(fs::path folder) {
    // The result is ignored on purpose of the contract: the caller gets the path even when
    // creation failed.
    CreatePrivateFolder(folder);
    return folder;
}

} // namespace

bool CreatePrivateFolder(const fs::path& folder) {
    if (folder.empty()) {
        Log::Error("paths: empty folder name");
        return false;
    }
    std::error_code error;
    if (fs::is_directory(folder, error)) {
        return true;
    }
    // Parents first, each made owner-only as it is created; folders that
    // already exist keep their permissions.
    const fs::path parent = folder.parent_path();
    // With only /a present, a request for /a/b/c first calls itself for /a/b, then makes c. The
    // root is its own parent, and comparing the two ends the recursion there.
    if (!parent.empty() && parent != folder && !fs::is_directory(parent, error)) {
        if (!CreatePrivateFolder(parent)) {
            return false;
        }
    }
    // EEXIST is let through because another process may have made the entry since the check above;
    // the next test then makes sure that it is a folder.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        Log::Error("paths: cannot create folder " + folder.string() + ": " + std::strerror(errno));
        return false;
    }
    if (!fs::is_directory(folder, error)) {
        Log::Error("paths: " + folder.string() + " exists and is not a folder");
        return false;
    }
    return true;
}

fs::path DataFolder() {
    fs::path overridden;
    {
        // The lock covers only the copy, so no file system work or logging happens while it is
        // held.
        std::lock_guard lock(s_pathsMutex);
        overridden = s_dataOverride;
    }
    return Prepared(Resolve(overridden, "WELLDRIVER_DATA_DIR", "XDG_DATA_HOME", fs::path(".local") / "share"));
}

fs::path CacheFolder() {
    fs::path overridden;
    {
        std::lock_guard lock(s_pathsMutex);
        overridden = s_cacheOverride;
    }
    return Prepared(Resolve(overridden, "WELLDRIVER_CACHE_DIR", "XDG_CACHE_HOME", ".cache"));
}

void SetDataFolderOverride(fs::path folder) {
    std::lock_guard lock(s_pathsMutex);
    s_dataOverride = std::move(folder);
}

void SetCacheFolderOverride(fs::path folder) {
    std::lock_guard lock(s_pathsMutex);
    s_cacheOverride = std::move(folder);
}

} // namespace engine
