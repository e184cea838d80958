#pragma once
// CacheSearchCriteria: a search over the cached documents: every document of
// the class (or a subclass) whose written-back table holds each field as a
// text equal to the given value.

#include <functional>
#include <map>
#include <string>

namespace BRServer {

namespace Requests {
class ServerObjectDocument;
}

class CacheSearchCriteria {
public:
    // Whether a document is of the searched class or derived from it.
    std::function<bool(const Requests::ServerObjectDocument&)> type;
    std::map<std::string, std::string> fieldData;
    bool includeInServerResponse = false;

    template <class T> static CacheSearchCriteria For() {
        CacheSearchCriteria c;
        c.type = [](const Requests::ServerObjectDocument& d) { return dynamic_cast<const T*>(&d) != nullptr; };
        return c;
    }
};

}  // namespace BRServer
