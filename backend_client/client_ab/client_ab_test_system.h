#pragma once
// ClientABTestSystem: puts a new install into one group of every client-side
// A/B test the app ships with, once per install. The backend is told the
// group letters ("A", "B", ...); the saved value is the group's clientID,
// under "AB_TEST_GROUP" with the test id as sub key.
//
// The saved groups are reached through GroupStore so that the system works
// with the save store of the run (start-up) or a plain table (tests).

#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core_framework/facades/service_modules.h"
#include "core_framework/json/json_value.h"

namespace BRServer::ClientAB {

struct ClientABTestGroup {
    std::string clientID;
    float weight = 0;
};

struct ClientABTest {
    bool assignPlayers = true;
    std::string quindarID;
    std::vector<ClientABTestGroup> groups;
};

struct ClientABTestAsset {
    std::vector<ClientABTest> clientABTests;
};

struct GroupStore {
    static constexpr const char* BUCKET = "BUCKET_CLIENT_AB";
    static constexpr const char* KEY = "AB_TEST_GROUP";
    std::function<std::string(const std::string& testId)> get;
    std::function<void(const std::string& testId, const std::string& clientID)> set;
};

class ClientABTestSystem : public BRCore::IClientABTestSystem {
public:
    // A random float in [lo, hi], both ends included.
    using RandomRange = std::function<float(float lo, float hi)>;

    void Initialise(const ClientABTestAsset* asset, GroupStore store, RandomRange random = {});

    // Assigns every open test; test id -> group letter of the tests assigned
    // now, or nullopt when none was.
    std::optional<BRCore::JsonObject> AssignGroups();
    // The chosen group's clientID (nullopt for an empty group list) and its letter.
    std::optional<std::string> SelectGroupForTest(const ClientABTest& test, std::string& groupLetter);
    std::optional<std::string> GetGroupIDFromTestID(const std::string& testId) const;
    std::string GetClientABGroupIDFromTestID(const std::string& testID) const override {
        return GetGroupIDFromTestID(testID).value_or(std::string{});
    }

private:
    std::optional<ClientABTestAsset> m_clientAB;
    GroupStore m_store;
    RandomRange m_random;
};

}  // namespace BRServer::ClientAB
