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
#include "engine/content/asset.h"
#include "engine/content/fields.h"

namespace BRServer::ClientAB {

struct ClientABTestGroup {
    std::string clientID;
    float weight = 0;

    void Reflect(engine::Fields& f) {
        f("clientID", clientID);
        f("weight", weight);
    }
};

struct ClientABTest {
    bool assignPlayers = true;
    std::string quindarID;
    std::vector<ClientABTestGroup> groups;

    void Reflect(engine::Fields& f) {
        f("assignPlayers", assignPlayers);
        f("quindarID", quindarID);
        f("groups", groups);
    }
};

// The tests the app ships with (a data asset, "ClientABTestAsset").
class ClientABTestAsset : public engine::Asset {
public:
    ClientABTestAsset() = default;
    explicit ClientABTestAsset(std::vector<ClientABTest> tests) : clientABTests(std::move(tests)) {}

    std::vector<ClientABTest> clientABTests;

    void Reflect(engine::Fields& f) override { f("clientABTests", clientABTests); }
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
