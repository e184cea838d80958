#pragma once
// AnalyticsSamplingSettings (document key "analyticsSampling"): which
// analytics events go to which providers. Filled, not read: every event is
// sent.

#include <memory>
#include <string>

#include "backend_client/requests/server_object_base.h"

namespace BRGameSettings::GameSettings {

class AnalyticsSamplingSettings : public BRServer::Requests::ServerObjectBase {
public:
    // One sampling list: the events it names go to (or, as a black list,
    // skip) the providers it names.
    class List : public BRServer::Requests::ServerObjectBase {
    public:
        bool isWhiteList = false;
        BRServer::Requests::ServerArray<std::string> providers;
        BRServer::Requests::ServerArray<std::string> events;

    protected:
        void AddMappings() override {
            AddMapping("isWhiteList", isWhiteList);
            AddMapping("providers", providers);
            AddMapping("events", events);
        }
    };

    // Events that are always sent.
    BRServer::Requests::ServerArray<std::string> velmoMandatoryEvents;
    BRServer::Requests::ServerArray<std::shared_ptr<List>> samplingLists;

protected:
    void AddMappings() override {
        AddMapping("velmoMandatoryEvents", velmoMandatoryEvents);
        AddMapping("samplingLists", samplingLists);
    }
};

}  // namespace BRGameSettings::GameSettings
