#pragma once
// ServerObjectBase: every record the backend sends or receives. A class
// binds JSON member names to its fields once (AddMappings, run for the first
// instance that needs them) and is then filled from decoded tables and
// written back to tables by those bindings.
//
// Binding rules:
//  - the first binding of a member name wins; a later one is ignored;
//  - two names may bind one field; both are read, in binding order, so the
//    later name's value stays when a table holds both;
//  - a nested server object, or one inside arrays and tables at any depth,
//    gets its own class's bindings at binding time.
//
// Filling never fails: a missing or null member, a value of the wrong kind
// and a failed conversion each leave the field as it was. Writing back
// (GenerateHashTable) lists members in binding order, optionally only the
// ones bound as uploadable, at every nesting level.
//
// A server object is used from the main thread only; so are the registries.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "backend_client/requests/server_field_traits.h"
#include "core_framework/json/json_value.h"

namespace BRServer {
class QueueItem;
}

namespace BRServer::Requests {

class ServerObjectBase {
public:
    ServerObjectBase() = default;
    virtual ~ServerObjectBase() = default;
    ServerObjectBase(const ServerObjectBase&) = delete;
    ServerObjectBase& operator=(const ServerObjectBase&) = delete;

    // Virtual operations, in slot order.
    virtual bool IsNewer(const ServerObjectBase* other) const { return true; }
    virtual void Initialise(const std::string& objectID) {}
    virtual void ParseResponePartial(const BRCore::JsonObject& table, bool initEmptyArrays) {}
    // nullopt: the object has no id.
    virtual std::optional<std::string> GetObjectID() const { return std::nullopt; }
    // Fills the object when needed; no class names dependencies (nullopt).
    virtual std::optional<std::vector<std::string>> GetCacheDependecies();

    // Keeps the table; with `populateNow` fills every binding, else only
    // what ParseResponePartial fills (the rest waits for Populate).
    void ParseResponse(const BRCore::JsonObject& table, bool populateNow);
    // Fills every binding from the kept table, once.
    void Populate();
    void ParseResponseInternal(const BRCore::JsonObject& table, bool initEmptyArrays);
    BRCore::JsonObject GenerateHashTable(bool onlyUploadableFields);
    // Fills this object from other's full table, empty arrays created.
    void Clone(ServerObjectBase& other);

    void SetWriteToDisk(bool writeToDisk) { m_writeToDisk = writeToDisk; }
    bool ShouldWriteToDisk() const { return m_writeToDisk; }
    bool IsPopulated() const { return m_populated; }
    // The table the object was last filled from (null when none).
    const BRCore::JsonObject* ResponseData() const { return m_responseData.get(); }

    const std::shared_ptr<QueueItem>& QueueItemDependancy() const { return m_dependantQueueItem; }
    void SetQueueItemDependancy(std::shared_ptr<QueueItem> item) { m_dependantQueueItem = std::move(item); }

    // Registers the class's bindings when this is the first instance that
    // needs them. Answers whether they were made now.
    bool EnsureMappings();

protected:
    virtual void AddMappings() = 0;

    // Binds `serverKey` to `field`, a member of this object. Only effective
    // while the class's bindings are being made.
    template <class T>
    void AddMapping(std::string_view serverKey, T& field, bool uploadable = false) {
        const detail::FieldOps& ops = detail::OpsFor<T>();
        AddMappingErased(serverKey, &field, ops, uploadable);
    }

    // Fills only the bindings named in `keys` (kept order: the class's).
    void ParseResponseForKeys(const BRCore::JsonObject& table, bool initEmptyArrays,
                              const std::vector<std::string_view>* onlyKeys);

private:
    void AddMappingErased(std::string_view serverKey, void* field, const detail::FieldOps& ops, bool uploadable);
    std::byte* Base() { return reinterpret_cast<std::byte*>(this); }

    std::shared_ptr<const BRCore::JsonObject> m_responseData;
    std::shared_ptr<QueueItem> m_dependantQueueItem;
    bool m_populated = false;
    bool m_writeToDisk = false;
};

// ServerObjectMappings: the bindings of every class, by class.
class ServerObjectMappings {
public:
    struct MapObject {
        std::ptrdiff_t offset;  // of the field from the object's ServerObjectBase
        const detail::FieldOps* ops;
        bool uploadable;
    };
    // True when the class was not registered yet (it is then registered).
    static bool CreateNewType(std::type_index type);
    // Ignored when the class already binds the name.
    static void AddMapping(std::type_index type, std::string serverKey, MapObject field);
    static const MapObject* GetValue(std::type_index type, std::string_view key);
    static bool GetUploadable(std::type_index type, std::string_view key);
    // Member names in binding order; nullopt for a class not registered.
    static std::optional<std::vector<std::string>> GetKeys(std::type_index type);
    // The bindings in order (null for a class not registered).
    static const std::vector<std::pair<std::string, MapObject>>* GetEntries(std::type_index type);
};

// ServerObjectDocument: a top-level document the backend names by object id
// and type; the cache keeps documents.
class ServerObjectDocument : public ServerObjectBase {
public:
    std::string objectID;
    std::string objectType;
    int64_t deletedOn = 0;  // epoch ms; 0: not deleted
    int64_t createdOn = 0;
    int64_t updatedOn = 0;
    bool isTempObject = false;  // made on the client

    // True when other is not a document, or other may be overwritten and is
    // older (its updatedOn below this one's).
    bool IsNewer(const ServerObjectBase* other) const override;
    // A client-made document: temporary, with the id and the registered type name.
    void Initialise(const std::string& generatedID) override;
    // Fills the five document members only.
    void ParseResponePartial(const BRCore::JsonObject& table, bool initEmptyArrays) override;
    std::optional<std::string> GetObjectID() const override { return objectID; }
    virtual bool DisableOverwriteCache() const { return false; }

protected:
    // A subclass calls this first, so the document members come first.
    void AddMappings() override;
};

}  // namespace BRServer::Requests
