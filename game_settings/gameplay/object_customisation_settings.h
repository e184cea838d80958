#pragma once
// ObjectCustomisationSettings: the customisation shop's categories, each
// with its items' prices and how they unlock.

#include <cstdint>
#include <memory>
#include <string>

#include "backend_client/requests/server_object_base.h"

namespace BRGameSettings::GameSettings {

class ObjectCustomisationItemServerData : public BRServer::Requests::ServerObjectBase {
public:
    std::string clientID;
    int32_t price = 0;           // coins
    bool isRewardVideo = false;  // unlocked by a reward video instead of coins
    bool isDefault = false;      // owned and equipped from the start

protected:
    void AddMappings() override {
        AddMapping("clientID", clientID);
        AddMapping("price", price);
        AddMapping("isRewardVideo", isRewardVideo);
        AddMapping("isDefault", isDefault);
    }
};

class ObjectCustomisationServerCategoryData : public BRServer::Requests::ServerObjectBase {
public:
    std::string clientID;
    BRServer::Requests::ServerArray<std::shared_ptr<ObjectCustomisationItemServerData>> itemData;

protected:
    void AddMappings() override {
        AddMapping("clientID", clientID);
        AddMapping("itemData", itemData);
    }
};

class ObjectCustomisationSettings : public BRServer::Requests::ServerObjectBase {
public:
    BRServer::Requests::ServerArray<std::shared_ptr<ObjectCustomisationServerCategoryData>> categoryData;

protected:
    void AddMappings() override { AddMapping("categoryData", categoryData); }
};

}  // namespace BRGameSettings::GameSettings
