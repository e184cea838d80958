#pragma once
// ServerCache: every document replies delivered, by object id, and every
// reply view, by the queue key of its request. The queue probes it before
// sending. What is marked for the disk, with the requests that must survive
// a restart, is written as a snapshot in the data folder:
//
//   velmo_cache.dat.gz1   current snapshot      int32 N (little-endian), then gzip of N bytes
//   velmo_cache.dat.gz2   the one before it
//   velmo_cache.dat.bz    older single snapshot, same framing (read only)
//   velmo_cache.dat       older snapshot, unframed (read only)
//   velmo_cache.txt       JSON form (read only)
//
// The N bytes hold the snapshot's JSON text (the codec of the backend
// client), then zero bytes, which are ignored:
//   {"format": 1, "cache_objects": {id: {"object_type", "is_temp_object", "data"}},
//    "cache_requests": {queue key: view}, "local_cache": {"saved_request_<n>": request}}
//
// A write never loses the last good snapshot: the new one is written in
// full to a temporary file and flushed, and only then does gz1 become gz2
// and the temporary file gz1. A snapshot is outside input (a writable
// file): reading it decodes registered document types only, refuses a
// frame above MAX_SNAPSHOT_BYTES and a nesting deeper than MAX_DEPTH.
//
// The write lock is the backend client's only lock; everything else is
// used from the main thread.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "backend_client/requests/server_object_base.h"
#include "backend_client/server/request.h"
#include "engine/platform/atomic_file_writer.h"

namespace engine {
class PreferenceStore;
}

namespace BRServer {

class Server;
class QueueItem;
class ResponseObjectHandler;
class CacheSearchCriteria;

struct CacheItem {
    std::shared_ptr<Requests::ServerObjectDocument> objectData;
    bool isImportant = false;
    int64_t createdTime = 0;  // device epoch ms when stored
};

class ServerCache {
public:
    static constexpr const char* FILE_GZ = "velmo_cache.dat.gz";  // + generation
    static constexpr const char* FILE_BZ = "velmo_cache.dat.bz";
    static constexpr const char* FILE_DAT = "velmo_cache.dat";
    static constexpr const char* FILE_TXT = "velmo_cache.txt";
    static constexpr const char* RESOURCE_SNAPSHOT = "Configs/velmo_cache_serialized";
    static constexpr const char* RESOURCE_JSON = "Configs/velmo_cache";
    static constexpr const char* RESOURCE_DIFF_VERSIONS = "Configs/Diffs/DiffVersions";
    static constexpr const char* RESOURCE_DIFFS = "Configs/Diffs/";
    static constexpr const char* KEY_FILE_TO_LOAD = "FILE_TO_LOAD";
    static constexpr const char* KEY_INSTALLED_ON_VERSION = "installed_on_version_key";
    static constexpr size_t MAX_SNAPSHOT_BYTES = 64u << 20;
    static constexpr int MAX_DEPTH = 64;

    ServerCache(Server& server, engine::PreferenceStore& preferences, std::filesystem::path folder);
    ~ServerCache();

    // Documents ---------------------------------------------------------------------
    std::shared_ptr<CacheItem> GetObject(const std::string& id) const;
    std::shared_ptr<CacheItem> GetObjectWithinTimeout(const std::string& id, int64_t maxTimeoutMs) const;
    std::shared_ptr<CacheItem> SetObject(const std::string& id, std::shared_ptr<Requests::ServerObjectDocument> document);
    // A newer document replaces the cached one (keeping its important flag);
    // an older or equal one only refreshes the stored time.
    void SetCacheItem(const std::string& id, std::shared_ptr<CacheItem> item);
    void SetCacheItemImportant(const std::string& id, bool important);
    void RemoveObject(const std::string& id);
    std::vector<std::shared_ptr<Requests::ServerObjectDocument>> SearchCache(const CacheSearchCriteria& criteria) const;
    size_t ObjectCount() const { return m_objectOrder.size(); }
    std::vector<std::string> ObjectIds() const { return m_objectOrder; }

    // Reply views ---------------------------------------------------------------------
    void AddRequest(const std::string& queueKey, std::shared_ptr<ResponseObjectHandler> view);
    std::shared_ptr<ResponseObjectHandler> GetRequest(const std::string& queueKey) const;
    std::shared_ptr<ResponseObjectHandler> CreateObjectHandler(const BRCore::JsonObject& resources, QueueItem& item);
    std::shared_ptr<ResponseObjectHandler> GetCachedObjectHandler(QueueItem& item);

    // Snapshot --------------------------------------------------------------------------
    void LoadCache();
    // Synchronous; answers whether gz1 now holds the snapshot.
    bool WriteOutSerializeCache();
    void CleanAndLoadCache(const std::vector<std::string>& objectTypesToKeep,
                           const std::vector<std::string>& diffsToApplyForFrozen);
    void NukeLocalCache();
    void Clear();
    Server& GetServer() { return m_server; }
    int FileToLoad() const { return m_fileToLoad; }

    // The framed snapshot of the cache as it is now, and reading one into
    // the cache (false when it does not decode). The tool that builds the
    // shipped snapshot uses these too.
    std::string EncodeSnapshot();
    bool DecodeSnapshot(std::string_view bytes);
    static std::string Frame(std::string_view payload);
    static std::optional<std::string> Unframe(std::string_view framed);

    // Test seam: the stage hook of the snapshot's atomic write.
    void SetWriteHookForTesting(engine::AtomicFileWriter::StageHook hook) { m_writeHook = std::move(hook); }

private:
    std::filesystem::path Path(const std::string& name) const { return m_folder / name; }
    std::optional<std::string> ReadFramedFile(const std::filesystem::path& path) const;
    void LoadJsonForm();
public:
    // The shipped resources' text (nullopt when the build has none).
    static std::optional<std::string> ShippedText(const std::string& name);

private:
    void QueueSavedRequest(Request request);
    std::map<std::string, std::shared_ptr<Requests::ServerObjectDocument>> CollectKept(
        const std::vector<std::string>& types);

    Server& m_server;
    engine::PreferenceStore& m_preferences;
    std::filesystem::path m_folder;
    std::map<std::string, std::shared_ptr<CacheItem>> m_cachedObjects;
    std::vector<std::string> m_objectOrder;  // insertion order of the ids
    std::map<std::string, std::shared_ptr<ResponseObjectHandler>> m_requestCache;
    std::mutex m_cacheWriteLock;
    int m_fileToLoad = 1;
    engine::AtomicFileWriter::StageHook m_writeHook;
};

}  // namespace BRServer
