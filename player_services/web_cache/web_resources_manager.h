#pragma once
// WebResourcesManager: downloads files from the content-delivery address
// into the persistent data folder and keeps an index of them with time
// stamps (epoch seconds of the last store or use).
//
//   index      <data>/WebResourcesCachedList (JSON: {"<url>": {"url", "timeStamp", "format"}})
//   files      <data>/WebResourcesCachedData/<MD5 of the URL, upper-case hex>.<format>
//
// CacheResource(url, id, done): an empty URL reports false; one already
// cached (its file still there) reports true and refreshes its time stamp;
// else the file is downloaded from base address + url (one download per
// address at a time: a second ask waits for the first, then looks again)
// and `done` hears whether it was stored. The format is the text after the
// URL's last "." (the whole URL without one) and is kept in the index as it
// is; the file name uses it only when it is a plain extension (letters and
// digits, at most 16), else the file has no extension, so no URL can name
// a file outside the folder. An index that cannot be read is deleted and
// the cache starts empty; the index is saved (atomically) after every
// change, and a failed save is ignored.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core_framework/facades/service_modules.h"
#include "engine/routines/routine.h"

namespace engine {
class Engine;
}

namespace BRCore::WebResources {

class WebResourcesManager final : public BRCore::IWebResources {
public:
    struct CacheData {
        std::string url;
        int64_t timeStamp = 0;
        std::string format;
    };
    static constexpr int64_t MIN_EXPIRE_TIME_SECONDS = 259200;
    static constexpr const char* DEFAULT_BASE_ADDRESS = "https://cdn.welldriver.example/";

    explicit WebResourcesManager(engine::Engine& engine, std::string baseAddress = DEFAULT_BASE_ADDRESS);

    void Initialise();
    void CacheResource(const std::string& url, const std::string& resourceId, std::function<void(bool)> done) override;
    std::optional<std::string> GetCachedResource(const std::string& url) const override;
    bool IsResourceCached(const std::string& url) const override { return const_cast<WebResourcesManager*>(this)->IsResourceCached(url, false); }
    bool IsResourceCached(const std::string& url, bool updateTimeStamp);
    std::optional<std::string> GetResourcePath(const std::string& url) const;
    void RemoveUrlFromCachedList(const std::string& url);
    void RemoveExpiredResources();
    void SetExpireDate(int64_t seconds) { m_expireTimeSeconds = seconds; }
    void DeleteFromDisk(const std::string& url);

    std::filesystem::path IndexFile() const;
    std::filesystem::path ResourceFolder() const;
    const std::map<std::string, CacheData>& Index() const { return m_cachedResources; }

private:
    engine::Engine& m_engine;
    std::string m_baseAddress;
    std::map<std::string, CacheData> m_cachedResources;
    std::vector<std::string> m_downloadingResources;
    int64_t m_expireTimeSeconds = 259200;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);

    void SaveIndex();
    static engine::Routine Download(WebResourcesManager* self, std::shared_ptr<bool> alive, std::string url,
                                    std::string format, std::string resourceId, std::function<void(bool)> done);

public:
    ~WebResourcesManager() override { *m_alive = false; }
};

}  // namespace BRCore::WebResources
