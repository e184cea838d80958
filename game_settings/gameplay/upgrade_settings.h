/*
 * Declares plain data records and the document keys they are filled from; nothing is calculated
 * here. Each record names a field twice, once as a member with its default and once in AddMappings
 * under its key, and both places must change together. The outer record holds the nested ones by
 * pointer, so each part can be absent on its own.
 */
#pragma once
// UpgradeSettings: the server form of one upgrade definition, which the
// upgrade manager converts into its own. No member of the settings
// document holds one.
//
// A cost of `initialValue` grows by `increaseValue` per level (linearly,
// quadratically or exponentially); the value likewise, up to `maxValue`
// (-1: no upper bound). The level cap and the decay of the value while
// away have their own records.

#include <cstdint>
#include <memory>
#include <string>

#include "backend_client/requests/server_object_base.h"

namespace BRGameSettings::GameSettings {

class UpgradeSettings : public BRServer::Requests::ServerObjectBase {
public:
    // The two growth flags are separate booleans, and nothing in this record stops both from being
    // set. With both false, as they start, growth is linear.
    class Cost : public BRServer::Requests::ServerObjectBase {
    public:
        bool exponential = false;
        bool quadratic = false;
        // Whole and 64 bits wide, unlike the float in Value: a float cannot hold every whole
        // number above 16777216, so 16777217 would already be rounded.
        int64_t initialValue = 0;
        float increaseValue = 0.0f;
        int32_t numberOfUpgradesUnaffordableBeforeFreeOffer = -1;  // -1: never
        std::string videoRewardAdLocation;
        int32_t gamesPlayedThisBootBeforeAdsOffered = 0;
        bool adPersistsWhenIgnored = false;
        int32_t attemptsWhilstAvailableBeforeUpgradeHint = -1;  // -1: never
        // Starts true, but while the attempts count above is -1 no hint comes up for it to act on.
        bool forceUpgradeOnHint = true;
        int32_t freeUpgradeAfterUpgradingChance = 100;  // percent

    protected:
        // The strings are the names used in the document. A member can be renamed freely, but a
        // changed string no longer matches the key that is sent, and the field then keeps its
        // default.
        void AddMappings() override {
            AddMapping("exponential", exponential);
            AddMapping("quadratic", quadratic);
            AddMapping("initialValue", initialValue);
            AddMapping("increaseValue", increaseValue);
            AddMapping("numberOfUpgradesUnaffordableBeforeFreeOffer", numberOfUpgradesUnaffordableBeforeFreeOffer);
            AddMapping("videoRewardAdLocation", videoRewardAdLocation);
            AddMapping("gamesPlayedThisBootBeforeAdsOffered", gamesPlayedThisBootBeforeAdsOffered);
            AddMapping("adPersistsWhenIgnored", adPersistsWhenIgnored);
            AddMapping("attemptsWhilstAvailableBeforeUpgradeHint", attemptsWhilstAvailableBeforeUpgradeHint);
            AddMapping("forceUpgradeOnHint", forceUpgradeOnHint);
            AddMapping("freeUpgradeAfterUpgradingChance", freeUpgradeAfterUpgradingChance);
        }
    };

    class Value : public BRServer::Requests::ServerObjectBase {
    public:
        float initialValue = 0.0f;
        float increaseValue = 0.0f;
        // Since -1 is the mark for no bound, 0 is a real upper bound. A test for "not set" must
        // compare with -1, not with zero.
        float maxValue = -1.0f;  // -1: no upper bound
        float decay = 0.0f;
        bool exponential = false;
        bool quadratic = false;

    protected:
        void AddMappings() override {
            AddMapping("initialValue", initialValue);
            AddMapping("increaseValue", increaseValue);
            AddMapping("maxValue", maxValue);
            AddMapping("decay", decay);
            AddMapping("exponential", exponential);
            AddMapping("quadratic", quadratic);
        }
    };

    // The defaults mean no cap. A record that sends isCapped as true without maxLevel leaves
    // maxLevel at 0, so the two belong together in a document.
    class LevelCapSettings : public BRServer::Requests::ServerObjectBase {
    public:
        bool isCapped = false;
        bool cappedInternal = false;
        int32_t maxLevel = 0;

    protected:
        void AddMappings() override {
            AddMapping("isCapped", isCapped);
            AddMapping("cappedInternal", cappedInternal);
            AddMapping("maxLevel", maxLevel);
        }
    };

    // Unlike Value, this maxValue starts at 0 and not at the -1 mark. The decay here is also a
    // separate field from the one in Value; setting one leaves the other alone.
    class DecaySettings : public BRServer::Requests::ServerObjectBase {
    public:
        float minValue = 0.0f;
        float maxValue = 0.0f;
        float decay = 0.0f;
        bool enabled = false;

    protected:
        void AddMappings() override {
            AddMapping("minValue", minValue);
            AddMapping("maxValue", maxValue);
            AddMapping("decay", decay);
            AddMapping("enabled", enabled);
        }
    };

    std::string costFormat;
    std::string benefitFormat;
    std::string upgradeName;
    // These four pointers start null and stay so until something fills them, so a reader must test
    // each before use.
    std::shared_ptr<Cost> cost;
    std::shared_ptr<Value> value;
    std::shared_ptr<LevelCapSettings> levelCapSettings;
    std::shared_ptr<DecaySettings> decaySettings;
    // Milliseconds in 64 bits, because 32 bits would run out at 2147483647 ms, a little under 25
    // days away.
    int64_t minTimeAway = 0;  // ms
    int64_t maxTimeAway = 0;  // ms
    bool freeUpgradeAfterUpgrading = false;
    // Starts at -1 so that an order nobody set differs from position 0.
    int32_t order = -1;

protected:
    void AddMappings() override {
        AddMapping("costFormat", costFormat);
        AddMapping("benefitFormat", benefitFormat);
        AddMapping("upgradeName", upgradeName);
        // Each nested record takes one key here and binds its own fields below it, as in {"cost":
        // {"initialValue": 50}}. That keeps the initialValue of Cost apart from the one in Value.
        AddMapping("cost", cost);
        AddMapping("value", value);
        AddMapping("levelCapSettings", levelCapSettings);
        AddMapping("decaySettings", decaySettings);
        AddMapping("minTimeAway", minTimeAway);
        AddMapping("maxTimeAway", maxTimeAway);
        AddMapping("freeUpgradeAfterUpgrading", freeUpgradeAfterUpgrading);
        AddMapping("order", order);
    }
};

}  // namespace BRGameSettings::GameSettings
