#pragma once
// ServerObjectFactory: object type names ("player", "game", ...) to document
// classes, so that a reply's documents are made by the "object_type" they
// carry. The first registration of a name wins: the game registers its own
// types before the built-in ones and so may replace a built-in class.
// Main thread only; lives for the run.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "backend_client/requests/server_object_base.h"

namespace BRServer::Requests {

class ServerObjectFactory {
public:
    using Creator = std::function<std::shared_ptr<ServerObjectDocument>()>;

    // Registers T under the name unless the name is taken, and makes one
    // instance so that T's bindings exist. Answers whether it registered.
    template <class T> static bool RegisterType(const std::string& objectTypeName) {
        static_assert(std::is_base_of_v<ServerObjectDocument, T>, "only documents have an object type");
        if (!Register(objectTypeName, typeid(T), [] { return std::make_shared<T>(); })) return false;
        T one;
        one.EnsureMappings();
        return true;
    }
    // A new document of the named type; null for an empty or unknown name.
    static std::shared_ptr<ServerObjectDocument> CreateInstance(std::string_view objectTypeName);
    // The first name registered for exactly this class.
    static std::optional<std::string> GetObjectType(std::type_index type);
    template <class T> static std::optional<std::string> GetObjectType() { return GetObjectType(typeid(T)); }
    static bool IsRegistered(std::string_view objectTypeName);
    // Names in registration order.
    static std::vector<std::string> RegisteredNames();
    // Forgets every registration, so a test can watch a start register from
    // nothing; the next Server::Initialise registers them again.
    static void ResetForTesting();

private:
    static bool Register(const std::string& name, std::type_index type, Creator creator);
};

}  // namespace BRServer::Requests
