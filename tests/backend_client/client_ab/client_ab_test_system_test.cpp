/*
 * Checks how client-side test groups are drawn by weight, reported and remembered. The system
 * under test receives its list of tests, a load and save pair and a random function through
 * `Initialise`; here these are backed by a map and a fixed number, so each draw is known in
 * advance. Assigning groups draws one for an open test, saves the group's name and returns its
 * letter.
 */
#include "backend_client/client_ab/client_ab_test_system.h"

#include <map>

#include <gtest/gtest.h>

using namespace BRServer::ClientAB;

namespace {

struct Fixture {
    std::map<std::string, std::string> saved;
    float next = 0;
    ClientABTestSystem system;
    void Start(const ClientABTestAsset& asset) {
        // The callbacks hold `this`, so a started fixture must stay where it is. Loading looks
        // before indexing, because indexing a missing key would add an empty entry to `saved`,
        // which is compared whole below. The random function ignores its range and reads `next` at
        // the time of the call, so `next` can be set after `Start`.
        system.Initialise(&asset,
                          {[this](const std::string& id) { return saved.count(id) ? saved[id] : std::string{}; },
                           [this](const std::string& id, const std::string& v) { saved[id] = v; }},
                          [this](float, float) { return next; });
    }
};

}  // namespace

TEST(ClientABTestSystemTest, WeightedPickWalksTheRunningTotal) {
    // The running totals are 0, 1 and 4, and the first group whose total reaches the draw wins:
    // 1.0 still gives "one", 1.01 gives "three". The letter follows the position in the list.
    ClientABTest test{true, "t", {{"zero", 0}, {"one", 1}, {"three", 3}}};
    struct Case {
        float r;
        const char* clientID;
        const char* letter;
    };
    for (Case c : {Case{0.0f, "zero", "A"}, Case{0.5f, "one", "B"}, Case{1.0f, "one", "B"}, Case{1.01f, "three", "C"},
                   Case{4.0f, "three", "C"}}) {
        Fixture f;
        f.Start({});
        f.next = c.r;
        std::string letter;
        EXPECT_EQ(f.system.SelectGroupForTest(test, letter), c.clientID) << c.r;
        EXPECT_EQ(letter, c.letter) << c.r;
    }
}

TEST(ClientABTestSystemTest, AssignsOpenTestsOnceAndSavesTheGroupName) {
    ClientABTestAsset asset{{
        {true, "colour", {{"red", 1}, {"blue", 3}}},
        {false, "closed", {{"x", 1}}},
        {true, "", {{"nameless", 1}}},
        {true, "empty", {}},
    }};
    Fixture f;
    f.Start(asset);
    // With weights 1 and 3 the totals are 1 and 4, so a draw of 2 lands on "blue", the second
    // group, hence "B".
    f.next = 2.0f;
    std::optional<BRCore::JsonObject> groups = f.system.AssignGroups();
    ASSERT_TRUE(groups);
    EXPECT_EQ(groups->Size(), 1u);
    EXPECT_EQ(*groups->Find("colour"), BRCore::JsonValue("B"));
    EXPECT_EQ(f.saved, (std::map<std::string, std::string>{{"colour", "blue"}}));
    EXPECT_EQ(f.system.GetClientABGroupIDFromTestID("colour"), "blue");
    EXPECT_EQ(f.system.GetGroupIDFromTestID("closed"), std::nullopt);
    EXPECT_FALSE(f.system.AssignGroups());  // everything open is assigned already

    ClientABTestSystem none;
    none.Initialise(nullptr, {});
    EXPECT_FALSE(none.AssignGroups());
}
