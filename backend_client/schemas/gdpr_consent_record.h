#pragma once
// GDPRConsentRecord: the player's consent history; its elements are the
// only uploadable bindings of the built-in documents (sent with the consent
// update).

#include <string>

#include "backend_client/requests/server_object_base.h"
#include "core_framework/facades/service_modules.h"

namespace BRServer::Requests {

class GDPRConsentRecord : public ServerObjectDocument, public BRCore::ConsentRecordBase {
public:
    class Element : public ServerObjectBase {
    public:
        std::string consentID;  // the consent version
        std::string status;     // "consented" or "refused"
        int64_t deviceTime = 0;  // epoch ms

    protected:
        void AddMappings() override {
            AddMapping("consent_id", consentID, true);
            AddMapping("status", status, true);
            AddMapping("device_time", deviceTime, true);
        }
    };

    ServerArray<std::shared_ptr<Element>> consents;

protected:
    void AddMappings() override {
        ServerObjectDocument::AddMappings();
        AddMapping("consents", consents);
    }
};

}  // namespace BRServer::Requests
