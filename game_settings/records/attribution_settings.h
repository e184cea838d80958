#pragma once
// Install attribution: AppsFlyerAttributionSettings drives the attribution
// provider (how long it runs after install, the conversion window, method
// and table, whether data goes to the provider at all);
// TenjinAttributionSettings is the other provider's record, filled and not
// read.

#include <cstdint>
#include <string>

#include "backend_client/requests/server_object_base.h"

namespace BRGameSettings::GameSettings {

class AppsFlyerAttributionSettings : public BRServer::Requests::ServerObjectBase {
public:
    int32_t systemDisableAfterHours = 0;
    int32_t attributionWindow = 0;
    std::string conversionMethod;
    BRServer::Requests::ServerArray<float> conversionTable;
    float averageRVAdRevenue = 0.0f;
    float averageIntAdRevenue = 0.0f;
    bool sendDataToAppsFlyer = false;

protected:
    void AddMappings() override {
        AddMapping("systemDisableAfterHours", systemDisableAfterHours);
        AddMapping("attributionWindow", attributionWindow);
        AddMapping("conversionMethod", conversionMethod);
        AddMapping("conversionTable", conversionTable);
        AddMapping("averageRVAdRevenue", averageRVAdRevenue);
        AddMapping("averageIntAdRevenue", averageIntAdRevenue);
        AddMapping("sendDataToAppsFlyer", sendDataToAppsFlyer);
    }
};

class TenjinAttributionSettings : public BRServer::Requests::ServerObjectBase {
public:
    int32_t attributionWindow = 0;
    std::string conversionMethod;
    BRServer::Requests::ServerArray<float> conversionTable;
    float averageRVAdRevenue = 0.0f;
    float averageIntAdRevenue = 0.0f;

protected:
    void AddMappings() override {
        AddMapping("attributionWindow", attributionWindow);
        AddMapping("conversionMethod", conversionMethod);
        AddMapping("conversionTable", conversionTable);
        AddMapping("averageRVAdRevenue", averageRVAdRevenue);
        AddMapping("averageIntAdRevenue", averageIntAdRevenue);
    }
};

}  // namespace BRGameSettings::GameSettings
