/*
 * Keeps one program-wide list of document types, each a name, a class and a function that makes an
 * instance, and answers lookups by name or by class. Register appends an entry and records its
 * index under the name; CreateInstance follows that index, while GetObjectType scans the list in
 * order. List and index must change together, as the index is used without a bounds check.
 */
#include "backend_client/requests/server_object_factory.h"

#include <unordered_map>

namespace BRServer::Requests {

namespace {

struct Entry {
    std::string name;
    std::type_index type;
    ServerObjectFactory::Creator creator;
};

struct Registry {
    std::vector<Entry> entries;  // registration order
    std::unordered_map<std::string, size_t> byName;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

}  // namespace

bool ServerObjectFactory::Register(const std::string& name, std::type_index type, Creator creator) {
    Registry& registry = TheRegistry();
    if (registry.byName.count(name)) return false;
    // The size must be read before the append, when it equals the new entry's index.
    registry.byName.emplace(name, registry.entries.size());
    registry.entries.push_back({name, type, std::move(creator)});
    return true;
}

std::shared_ptr<ServerObjectDocument> ServerObjectFactory::CreateInstance(std::string_view objectTypeName) {
    Registry& registry = TheRegistry();
    auto it = registry.byName.find(std::string(objectTypeName));
    if (it == registry.byName.end()) return nullptr;
    return registry.entries[it->second].creator();
}

std::optional<std::string> ServerObjectFactory::GetObjectType(std::type_index type) {
    // One class may sit under several names, so the scan order decides which is given.
    for (const Entry& entry : TheRegistry().entries)
        if (entry.type == type) return entry.name;
    return std::nullopt;
}

bool ServerObjectFactory::IsRegistered(std::string_view objectTypeName) {
    return TheRegistry().byName.count(std::string(objectTypeName)) != 0;
}

std::vector<std::string> ServerObjectFactory::RegisteredNames() {
    std::vector<std::string> names;
    for (const Entry& entry : TheRegistry().entries) names.push_back(entry.name);
    return names;
}

// Field bindings live in ServerObjectMappings and survive this, so registering a type again does
// not rebuild them.
void ServerObjectFactory::ResetForTesting() {
    Registry& registry = TheRegistry();
    registry.entries.clear();
    registry.byName.clear();
}

}  // namespace BRServer::Requests
