#pragma once
// ResponseObjectHandler: the typed view of one reply or one cache answer
// that finished and cache callbacks receive. It reads the reply's resources,
// makes a document for every hit and helper object by its "object_type",
// offers each to the cache, and answers by id, index or type. Documents are
// looked up in the live cache first (so a newer copy that arrived later is
// what a view returns), then in the items the view saw when it was made.
//
// Resources in the standard form carry "hits", "order", "helper_objects",
// "creation_key" and "extra_data". Other forms are brought into it first:
// {"object_id": id, id: {...}} makes one hit; any other member becomes a
// helper object under its name ({"settings": {...}} is the settings
// document).
//
// Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend_client/requests/server_object_base.h"
#include "core_framework/json/json_value.h"

namespace BRServer {

class ServerCache;
class CacheSearchCriteria;
struct CacheItem;

class ResponseObjectHandler {
public:
    using Document = Requests::ServerObjectDocument;
    using DocumentPtr = std::shared_ptr<Document>;

    // Empty, for loading from a snapshot.
    explicit ResponseObjectHandler(ServerCache& cache);
    // From a reply's resources, made at `creationTime` (server-adjusted ms).
    ResponseObjectHandler(const BRCore::JsonObject& resources, ServerCache& cache, int64_t creationTime);
    // From documents already at hand (a cache answer).
    ResponseObjectHandler(const std::vector<DocumentPtr>& hits, const std::vector<DocumentPtr>& helpers,
                          ServerCache& cache, int64_t creationTime);

    DocumentPtr GetHit(const std::string& id) const;
    DocumentPtr GetHelperObject(const std::string& id) const;
    DocumentPtr GetHitFromIndex(int index) const;
    DocumentPtr GetCacheFallbackObject(const std::string& id) const;
    template <class T> std::shared_ptr<T> GetHit(const std::string& id) const { return As<T>(GetHit(id)); }
    template <class T> std::shared_ptr<T> GetHitFromIndex(int index) const { return As<T>(GetHitFromIndex(index)); }
    template <class T> std::shared_ptr<T> GetHelperObject(const std::string& id) const {
        return As<T>(GetHelperObject(id));
    }
    template <class T> std::shared_ptr<T> GetHelperObject() const {
        for (const std::string& id : m_helperObjectIDs)
            if (auto t = As<T>(GetHelperObject(id))) return t;
        return nullptr;
    }
    template <class T> std::vector<std::shared_ptr<T>> GetHelperObjects() const {
        std::vector<std::shared_ptr<T>> out;
        for (const std::string& id : m_helperObjectIDs)
            if (auto t = As<T>(GetHelperObject(id))) out.push_back(t);
        return out;
    }
    template <class T> std::map<std::string, std::shared_ptr<T>> GetHelperObjectsDictionary() const {
        std::map<std::string, std::shared_ptr<T>> out;
        for (const std::string& id : m_helperObjectIDs) {
            DocumentPtr d = GetHelperObject(id);
            if (d && typeid(*d) == typeid(T)) out[id] = std::static_pointer_cast<T>(d);
        }
        return out;
    }

    // The first id of the order; nullopt for an empty order.
    std::optional<std::string> GetObjectId() const;
    const std::vector<std::string>& GetOrder() const { return m_order; }
    int GetNumHits() const { return static_cast<int>(m_order.size()); }
    int GetNumHitIDs() const { return static_cast<int>(m_hitObjectIDs.size()); }
    const std::vector<std::string>& HitIDs() const { return m_hitObjectIDs; }
    const std::vector<std::string>& HelperIDs() const { return m_helperObjectIDs; }
    const std::string& GetCreationKey() const { return m_creationKey; }
    int64_t GetCreationTime() const { return m_creationTime; }
    const std::string& DeletedDependantObjectID() const { return m_deletedDependantObjectID; }
    void SetDeletedDependantObjectID(std::string id) { m_deletedDependantObjectID = std::move(id); }

    void SetWriteToDisk(bool flag);
    void SetImportant(bool flag);
    bool ShouldWriteToDisk() const { return m_writeToDisk; }
    bool IsImportant() const { return m_important; }

    void UpdateFromCacheFallback();
    void SearchCache(const CacheSearchCriteria* hitSearch, const std::vector<std::shared_ptr<CacheSearchCriteria>>& helperSearches);
    void RemoveDeletedHits();

    // Snapshot support.
    void PrepareForSerialize();
    void StuffCache();
    void HandlePostDeserialize(ServerCache& cache);
    BRCore::JsonObject GenerateHashTable();
    void LoadFromHashtable(const BRCore::JsonObject& table);
    // For the snapshot: what a stored view keeps.
    void Restore(int64_t creationTime, std::string creationKey, std::vector<std::string> order,
                 std::vector<std::string> hitIds, std::vector<std::string> helperIds);

    // A debug text; the creation key (the signing key on the registration
    // reply) is shown only as whether there is one.
    std::string ToString() const;

private:
    template <class T> static std::shared_ptr<T> As(const DocumentPtr& d) { return std::dynamic_pointer_cast<T>(d); }
    void ReadResources(const BRCore::JsonObject& resources);
    void AddHitId(const std::string& id);
    void AddHelperId(const std::string& id);
    DocumentPtr Lookup(const std::string& id) const;

    ServerCache* m_cache;
    int64_t m_creationTime = 0;
    std::string m_creationKey;
    std::vector<std::string> m_order;
    std::vector<std::string> m_hitObjectIDs;     // insertion order, unique
    std::vector<std::string> m_helperObjectIDs;  // insertion order, unique
    std::string m_deletedDependantObjectID;
    bool m_writeToDisk = false;
    bool m_important = false;
    std::map<std::string, std::shared_ptr<CacheItem>> m_cacheFallback;
};

}  // namespace BRServer
