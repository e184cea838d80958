/*
 * Keeps downloaded files on disk together with an index that says which URL each belongs to, when
 * it was last stored or used and what format it has. Initialise loads the index; CacheResource
 * then answers from it or starts Download, which writes the file first and saves the index after
 * it. File paths are worked out from the index entry, so a URL without an entry has no path, even
 * if its file is still on disk. Downloads run as routines that may outlive the manager and check a
 * shared flag before touching it again.
 */
#include "player_services/web_cache/web_resources_manager.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "backend_client/transport/http_request.h"
#include "core_framework/utilities/encryption.h"
#include "core_framework/utilities/routine_runner.h"
#include "engine/content/resources.h"
#include "engine/core/engine.h"
#include "engine/platform/atomic_file_writer.h"
#include "engine/platform/clock.h"
#include "engine/platform/paths.h"

namespace BRCore::WebResources {

namespace fs = std::filesystem;

namespace {

int64_t NowSeconds() { return engine::Clock::NowMs() / 1000; }

// Decides whether the format may appear in a file name: "png" may, "png?v=2" may not. The unsigned
// char matters, because isalnum is undefined for negative values.
bool IsPlainExtension(const std::string& format) {
    return !format.empty() && format.size() <= 16 &&
           std::all_of(format.begin(), format.end(), [](unsigned char c) { return std::isalnum(c); });
}

}  // namespace

WebResourcesManager::WebResourcesManager(engine::Engine& engine, std::string baseAddress)
    : m_engine(engine), m_baseAddress(std::move(baseAddress)) {}

fs::path WebResourcesManager::IndexFile() const { return engine::DataFolder() / "WebResourcesCachedList"; }
fs::path WebResourcesManager::ResourceFolder() const { return engine::DataFolder() / "WebResourcesCachedData"; }

// Replaces what is in memory with the saved index; a missing file simply means an empty cache. One
// malformed entry discards the whole index, including entries already read, but the resource files
// themselves are left.
void WebResourcesManager::Initialise() {
    m_cachedResources.clear();
    const fs::path file = IndexFile();
    std::error_code ec;
    if (!fs::exists(file, ec)) return;
    std::string error;
    auto json = engine::Resources::ReadJsonFile(file, &error);
    bool ok = json && json->is_object();
    if (ok) {
        for (auto it = json->begin(); it != json->end() && ok; ++it) {
            const auto& e = it.value();
            if (!e.is_object() || !e.contains("url") || !e["url"].is_string() || !e.contains("timeStamp") ||
                !e["timeStamp"].is_number_integer() || !e.contains("format") || !e["format"].is_string()) {
                ok = false;
                break;
            }
            m_cachedResources[it.key()] = {e["url"].get<std::string>(), e["timeStamp"].get<int64_t>(),
                                           e["format"].get<std::string>()};
        }
    }
    if (!ok) {
        m_cachedResources.clear();
        fs::remove(file, ec);
    }
}

void WebResourcesManager::SaveIndex() {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [url, data] : m_cachedResources)
        out[url] = {{"url", data.url}, {"timeStamp", data.timeStamp}, {"format", data.format}};
    std::error_code ec;
    fs::create_directories(IndexFile().parent_path(), ec);
    (void)engine::AtomicFileWriter::Write(IndexFile(), out.dump());
}

// Answers where the file belongs, not whether it exists. Hashing the URL keeps its slashes and
// dots out of the name.
std::optional<std::string> WebResourcesManager::GetResourcePath(const std::string& url) const {
    auto it = m_cachedResources.find(url);
    if (it == m_cachedResources.end()) return std::nullopt;
    std::string name = Encryption::CalculateMD5Hash(url);
    if (IsPlainExtension(it->second.format)) name += "." + it->second.format;
    return (ResourceFolder() / name).string();
}

// Also repairs the index: an entry whose file has vanished is dropped and the index saved, so the
// next CacheResource downloads it again.
bool WebResourcesManager::IsResourceCached(const std::string& url, bool updateTimeStamp) {
    auto it = m_cachedResources.find(url);
    if (it == m_cachedResources.end()) return false;
    std::error_code ec;
    if (!fs::is_regular_file(*GetResourcePath(url), ec)) {
        m_cachedResources.erase(it);
        SaveIndex();
        return false;
    }
    if (updateTimeStamp) {
        it->second.timeStamp = NowSeconds();
        SaveIndex();
    }
    return true;
}

// Unlike IsResourceCached, this changes nothing: a missing file leaves its entry in place and the
// time stamp is not refreshed.
std::optional<std::string> WebResourcesManager::GetCachedResource(const std::string& url) const {
    auto path = GetResourcePath(url);
    std::error_code ec;
    if (!path || !fs::is_regular_file(*path, ec)) return std::nullopt;
    return path;
}

// Leaves the file on disk. To remove both, call DeleteFromDisk first, since it needs the entry to
// find the path.
void WebResourcesManager::RemoveUrlFromCachedList(const std::string& url) {
    if (m_cachedResources.erase(url)) SaveIndex();
}

void WebResourcesManager::RemoveExpiredResources() {
    const int64_t now = NowSeconds();
    bool dropped = false;
    for (auto it = m_cachedResources.begin(); it != m_cachedResources.end();) {
        // Strictly greater: with the default of 259200 seconds (three days), an entry stamped 1000
        // survives at 260200 and goes at 260201. Only index entries are dropped here.
        if (now - it->second.timeStamp > m_expireTimeSeconds) {
            it = m_cachedResources.erase(it);
            dropped = true;
        } else {
            ++it;
        }
    }
    if (dropped) SaveIndex();
}

// The index entry stays; the next IsResourceCached finds the file gone and drops it.
void WebResourcesManager::DeleteFromDisk(const std::string& url) {
    if (auto path = GetResourcePath(url)) {
        std::error_code ec;
        fs::remove(*path, ec);
    }
}

// For an empty or already cached URL the callback runs before this returns; otherwise it comes
// later from the routine.
void WebResourcesManager::CacheResource(const std::string& url, const std::string& resourceId,
                                        std::function<void(bool)> done) {
    if (url.empty()) {
        if (done) done(false);
        return;
    }
    if (IsResourceCached(url, true)) {
        if (done) done(true);
        return;
    }
    const size_t dot = url.rfind('.');
    // Everything after the last dot, query included: "img/a.png?v=2" gives "png?v=2", which the
    // index keeps and the file name leaves out.
    const std::string format = dot == std::string::npos ? url : url.substr(dot + 1);
    BRCore::RoutineRunner::Run(Download(this, m_alive, url, format, resourceId, std::move(done)));
}

// Static, with the flag passed beside the pointer, because the manager can be destroyed while the
// routine is suspended. After each wait the flag must be tested before self is used; when it is
// false the routine ends without calling back.
engine::Routine WebResourcesManager::Download(WebResourcesManager* self, std::shared_ptr<bool> alive, std::string url,
                                              std::string format, std::string resourceId,
                                              std::function<void(bool)> done) {
    const std::string address = self->m_baseAddress + url;
    auto downloading = [&] {
        auto& list = self->m_downloadingResources;
        return std::find(list.begin(), list.end(), address) != list.end();
    };
    if (downloading()) {
        while (*alive && downloading()) co_await engine::NextFrame{};
        // Starts over instead of assuming success: if the first download stored the file this
        // reports true at once, and if it failed this one tries for itself.
        if (*alive) self->CacheResource(url, resourceId, std::move(done));
        co_return;
    }
    self->m_downloadingResources.push_back(address);
    auto request = std::make_shared<HTTP::Request>("GET", address);
    auto finished = std::make_shared<bool>(false);
    request->Send(self->m_engine, [finished](HTTP::Request&) { *finished = true; });
    while (!*finished) {
        co_await engine::NextFrame{};
        if (!*alive) co_return;
    }
    bool succeeded = false;
    const HTTP::Response& response = *request->response;
    if (response.status > 0 && response.status < 400) {
        std::error_code ec;
        fs::create_directories(self->ResourceFolder(), ec);
        // Entered before the file is written because GetResourcePath reads the format from the
        // entry. If the folder or the write fails, the entry is taken out again and the index on
        // disk is not touched.
        self->m_cachedResources[url] = {url, NowSeconds(), format};
        const auto path = self->GetResourcePath(url);
        if (!ec && path && engine::AtomicFileWriter::Write(*path, response.Text)) {
            self->SaveIndex();
            succeeded = true;
        } else {
            self->m_cachedResources.erase(url);
        }
    }
    auto& list = self->m_downloadingResources;
    // Must come before the callback, so that a handler asking for the same address again does not
    // find it still listed as downloading.
    list.erase(std::remove(list.begin(), list.end(), address), list.end());
    if (done) done(succeeded);
}

}  // namespace BRCore::WebResources
