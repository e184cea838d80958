/*
 * Fills settings documents from JSON and checks what their members then hold, turning each value
 * into text so that records, lists and numbers fit one kind of table. A document starts with its
 * constructor defaults and a parse writes over it in place, so the tests tell apart what the JSON
 * brought, what was kept and what stayed null. Other tests take the rule by which a reply replaces
 * a cached copy, and the factory that makes the document from its object type. The force-upgrade
 * pop-up reads the document through the process-wide facade, so its test installs a manager there
 * first and removes it at the end.
 */
#include "game_settings/document/game_settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "game_settings/gameplay/upgrade_settings.h"
#include "backend_client/player/popup_force_upgrade.h"
#include "core_framework/facades/umbrella.h"
#include "engine/platform/url_opener.h"
#include "backend_client/requests/server_object_factory.h"
#include "backend_client/schemas/register_built_in_documents.h"
#include "game_settings/support/settings_fixture.h"

using namespace BRGameSettings::GameSettings;
using SettingsTest::ReadFixture;
using SettingsTest::Show;
using SettingsTest::Table;

namespace {

// One row of a table of expectations. The expected value is the text that Show makes of the
// member: strings carry their quotes, lists read as JSON without spaces, and a record pointer
// reads only as "record" or "null".
struct FieldCase {
    const char* field;
    // Many rows follow record pointers without a check, so a row may reach into a record only
    // where the document is sure to have filled it.
    std::function<std::string(const GameSettings&)> read;
    std::string expected;
};

// Parses onto a document straight from the constructor, so a key absent from the fixture shows the
// constructor's value and not a leftover of another test. Tests that share a fixture get separate
// documents and may change them.
std::shared_ptr<GameSettings> FromFixture(const std::string& name) {
    auto settings = std::make_shared<GameSettings>();
    settings->ParseResponse(Table(ReadFixture(name)), true);
    return settings;
}

// EXPECT lets the loop go on after a wrong row, so one run lists every mismatch. The field text is
// what names the row, since all rows fail at this same source line.
void ExpectFields(const GameSettings& settings, const std::vector<FieldCase>& cases) {
    for (const FieldCase& c : cases) EXPECT_EQ(c.read(settings), c.expected) << c.field;
}

// Compared as text, so the order of the 29 codes and the lack of spaces matter as much as the
// codes themselves.
const std::string EU_DEFAULT =
    "[\"GB\",\"BE\",\"BG\",\"HR\",\"CY\",\"CZ\",\"DK\",\"EE\",\"FI\",\"FR\",\"DE\",\"GR\",\"HU\",\"IE\",\"IT\","
    "\"LV\",\"LT\",\"LU\",\"MT\",\"NL\",\"PL\",\"PT\",\"RO\",\"SK\",\"SI\",\"ES\",\"SE\",\"CH\",\"AT\"]";

}  // namespace

// Nothing is parsed here, so these values are the base that the other tests build on: the consent
// and ratings records exist from the start, the other records listed are null until a document
// brings them, and the global cooldown reads 0.
TEST(GameSettingsTest, ConstructedDocumentHoldsOnlyConsentAndRatings) {
    GameSettings s;
    ExpectFields(s, {
        {"abGroup", [](auto& s) { return Show(s.abGroup); }, "\"default\""},
        {"gdpr", [](auto& s) { return Show(s.gdpr); }, "record"},
        {"gdpr.euCountries", [](auto& s) { return Show(s.gdpr->euCountries); }, EU_DEFAULT},
        {"ratingsSettings", [](auto& s) { return Show(s.ratingsSettings); }, "record"},
        {"ratingsSettings.native", [](auto& s) { return Show(s.ratingsSettings->native); }, "true"},
        {"firehoseSettings", [](auto& s) { return Show(s.firehoseSettings); }, "null"},
        {"idfaSettings", [](auto& s) { return Show(s.idfaSettings); }, "null"},
        {"loadGameSettings", [](auto& s) { return Show(s.loadGameSettings); }, "null"},
        {"gameplaySettings", [](auto& s) { return Show(s.gameplaySettings); }, "null"},
        {"pushNotificationInfos", [](auto& s) { return Show(s.pushNotificationInfos); }, "null"},
        {"GetInterstitialGlobalCoolDown", [](auto& s) { return Show(s.GetInterstitialGlobalCoolDown()); }, "0"},
    });
    // The load gate sees no loading record until a document brings one.
    EXPECT_EQ(s.GetLoadGameSettings(), nullptr);
}

// The fixture mixes filled, partial, empty, null and absent records in one fill, so each outcome
// is checked beside the others. Two rows also guard integer width: 1700000000000 and 8640000000 do
// not fit in 32 bits and would come out as other numbers from a narrower member.
TEST(GameSettingsTest, ReplyDocumentFillsEveryRecordByItsKey) {
    auto s = FromFixture("reply_document.json");
    // Rows that reach into a list, such as interstitialLocationSettings[0], dereference twice: the
    // list is held by pointer, and its elements are pointers to records.
    ExpectFields(*s, {
        // Document members.
        {"objectID", [](auto& s) { return Show(s.objectID); }, "\"settings\""},
        {"updatedOn", [](auto& s) { return Show(s.updatedOn); }, "1700000000000"},
        {"gameID", [](auto& s) { return Show(s.gameID); }, "\"welldriver\""},
        // A null key leaves the member as it was.
        {"abGroup", [](auto& s) { return Show(s.abGroup); }, "\"default\""},
        // Absent records stay null.
        {"links", [](auto& s) { return Show(s.links); }, "null"},
        {"velmoSettings", [](auto& s) { return Show(s.velmoSettings); }, "null"},
        {"forceConnectionSettings", [](auto& s) { return Show(s.forceConnectionSettings); }, "null"},
        {"tenjinAttributionSettings", [](auto& s) { return Show(s.tenjinAttributionSettings); }, "null"},
        {"pushNotificationSettings", [](auto& s) { return Show(s.pushNotificationSettings); }, "null"},
        {"adPlacementProviderWaterfall", [](auto& s) { return Show(s.adPlacementProviderWaterfall); }, "null"},
        // A record that binds nothing still reads as present.
        {"marketSettings", [](auto& s) { return Show(s.marketSettings); }, "record"},
        // Consent: filled into the record made at construction; the empty
        // country list keeps the 29 defaults.
        {"gdpr.enabled", [](auto& s) { return Show(s.gdpr->enabled); }, "true"},
        {"gdpr.bootsRequired", [](auto& s) { return Show(s.gdpr->bootsRequired); }, "2"},
        {"gdpr.euCountries", [](auto& s) { return Show(s.gdpr->euCountries); }, EU_DEFAULT},
        {"gdpr.showGDPRReminderEveryX", [](auto& s) { return Show(s.gdpr->showGDPRReminderEveryX); }, "2"},
        {"gdpr.interstitialGlobalCoolDownNoConsentMultiplier",
         [](auto& s) { return Show(s.gdpr->interstitialGlobalCoolDownNoConsentMultiplier); }, "1"},
        {"gdpr.privacyPolicyLink", [](auto& s) { return Show(s.gdpr->privacyPolicyLink); },
         "\"https://welldriver.test/privacy\""},
        // Tracking prompt: its true defaults survive a partial record.
        {"idfaSettings.delayGDPRshow", [](auto& s) { return Show(s.idfaSettings->delayGDPRshow); }, "true"},
        {"idfaSettings.enabled", [](auto& s) { return Show(s.idfaSettings->enabled); }, "true"},
        {"idfaSettings.softForceAccept", [](auto& s) { return Show(s.idfaSettings->softForceAccept); }, "true"},
        {"idfaSettings.showOnOldOS", [](auto& s) { return Show(s.idfaSettings->showOnOldOS); }, "true"},
        // Analytics ingestion; the three stream members have no key.
        {"firehoseSettings.enabled", [](auto& s) { return Show(s.firehoseSettings->enabled); }, "true"},
        {"firehoseSettings.countToSend", [](auto& s) { return Show(s.firehoseSettings->countToSend); }, "25"},
        {"firehoseSettings.apiEndPoint", [](auto& s) { return Show(s.firehoseSettings->apiEndPoint); },
         "\"https://ingest.welldriver.test/events\""},
        {"firehoseSettings.streamName", [](auto& s) { return Show(s.firehoseSettings->streamName); }, "\"\""},
        {"firehoseSettings.cognitoIdentityPoolID",
         [](auto& s) { return Show(s.firehoseSettings->cognitoIdentityPoolID); }, "\"\""},
        {"firehoseSettings.cognitoRegion", [](auto& s) { return Show(s.firehoseSettings->cognitoRegion); }, "\"\""},
        // Keys bound to members of other names.
        {"analyticsSampling -> analitycsSamplingSettings",
         [](auto& s) { return Show(s.analitycsSamplingSettings->velmoMandatoryEvents); },
         "[\"game_loaded\",\"game_settings_received\"]"},
        {"imageBackupDisplayTime -> ambientImageBackupDisplayTime",
         [](auto& s) { return Show(s.crossPromotionSettings->ambientImageBackupDisplayTime); }, "4000"},
        // Adverts: nested list of records, non-zero default kept.
        {"adSettings.regularBannersEnabled", [](auto& s) { return Show(s.adSettings->regularBannersEnabled); },
         "true"},
        {"adSettings.interstitialLocationSettings[0].location",
         [](auto& s) { return Show((*s.adSettings->interstitialLocationSettings)[0]->location); }, "\"level_end\""},
        {"adSettings.interstitialLocationSettings[0].cooldown",
         [](auto& s) { return Show((*s.adSettings->interstitialLocationSettings)[0]->cooldown); }, "30000"},
        {"mutationHistorySettings.defaultTimeOut",
         [](auto& s) { return Show(s.mutationHistorySettings->defaultTimeOut); }, "30"},
        {"mutationHistorySettings.defaultPositiveMutationsCount",
         [](auto& s) { return Show(s.mutationHistorySettings->defaultPositiveMutationsCount); }, "10"},
        {"pushNotificationInfos[0].timeInMilliSeconds",
         [](auto& s) { return Show((*s.pushNotificationInfos)[0]->timeInMilliSeconds); }, "86400000"},
        {"pushNotificationInfos[0].title", [](auto& s) { return Show((*s.pushNotificationInfos)[0]->title); },
         "\"NOTIFICATION_TITLE\""},
        {"ratingsSettings.enabled", [](auto& s) { return Show(s.ratingsSettings->enabled); }, "true"},
        {"ratingsSettings.ratingReviewThreshold",
         [](auto& s) { return Show(s.ratingsSettings->ratingReviewThreshold); }, "4"},
        {"ratingsSettings.showAfterXGames", [](auto& s) { return Show(s.ratingsSettings->showAfterXGames); }, "2"},
        {"webImageSettings.imageCacheTimeout", [](auto& s) { return Show(s.webImageSettings->imageCacheTimeout); },
         "8640000000"},
        {"appsFlyerAttributionSettings.conversionTable",
         [](auto& s) { return Show(s.appsFlyerAttributionSettings->conversionTable); }, "[0.5,1.25]"},
        {"appsFlyerAttributionSettings.systemDisableAfterHours",
         [](auto& s) { return Show(s.appsFlyerAttributionSettings->systemDisableAfterHours); }, "72"},
        {"appsFlyerAttributionSettings.sendDataToAppsFlyer",
         [](auto& s) { return Show(s.appsFlyerAttributionSettings->sendDataToAppsFlyer); }, "true"},
        {"xPromoSettings.privacyURL", [](auto& s) { return Show(s.xPromoSettings->privacyURL); }, "\"\""},
        // An empty loading record holds the 1000 ms default.
        {"loadGameSettings.timeoutOnSubsequentBoots",
         [](auto& s) { return Show(s.loadGameSettings->timeoutOnSubsequentBoots); }, "1000"},
        {"GetLoadGameSettings()", [](auto& s) { return Show(s.GetLoadGameSettings()->timeoutOnSubsequentBoots); },
         "1000"},
        // Gameplay: only the prize box came, so the other records stay null.
        {"gameplaySettings.prizeBoxSettings.giveKeyEveryX",
         [](auto& s) { return Show(s.gameplaySettings->prizeBoxSettings->giveKeyEveryX); }, "3"},
        {"gameplaySettings.prizeBoxSettings.prizeOrder",
         [](auto& s) { return Show(s.gameplaySettings->prizeBoxSettings->prizeOrder); }, "null"},
        {"gameplaySettings.prizeBoxSettings.cosmeticUnlockOrder",
         [](auto& s) { return Show(s.gameplaySettings->prizeBoxSettings->cosmeticUnlockOrder); }, "[2,5]"},
        {"gameplaySettings.prizeBoxSettings.prizeOrderScalar",
         [](auto& s) { return Show(s.gameplaySettings->prizeBoxSettings->prizeOrderScalar); }, "1"},
        {"gameplaySettings.cosmeticSettings", [](auto& s) { return Show(s.gameplaySettings->cosmeticSettings); },
         "null"},
        {"gameplaySettings.progressRewardSettings",
         [](auto& s) { return Show(s.gameplaySettings->progressRewardSettings); }, "null"},
        {"gameplaySettings.objectCustomisationSettings",
         [](auto& s) { return Show(s.gameplaySettings->objectCustomisationSettings); }, "null"},
        {"offlineEarningsVideoRewardButton.adLocationDouble",
         [](auto& s) { return Show(s.offlineEarningsVideoRewardButton->adLocationDouble); }, "\"offline_double\""},
    });
    // Written back, the document names its records by their keys, not by
    // the members that hold them.
    BRCore::JsonObject written = s->GenerateHashTable(false);
    // Key and member name are checked as a pair, because finding the key alone would still pass if
    // the document were written under both names.
    EXPECT_TRUE(written.Contains("analyticsSampling"));
    EXPECT_FALSE(written.Contains("analitycsSamplingSettings"));
    // The same holds one level down: the record sits in the member crossPromotionSettings but is
    // written as crossPromotionGlobalSettings, and inside it the display time again goes by its
    // key.
    EXPECT_TRUE(written.Find("crossPromotionGlobalSettings")->GetObject()->Contains("imageBackupDisplayTime"));
    // A member without a key is left out on writing just as on reading; its empty default does not
    // turn up as an extra entry.
    EXPECT_FALSE(written.Find("firehoseSettings")->GetObject()->Contains("streamName"));
}

// Fills one document twice, the second time with only a few keys, to show that parsing merges into
// what is there and does not rebuild it.
TEST(GameSettingsTest, LaterFillsGoIntoTheRecordsAlreadyThere) {
    auto s = FromFixture("reply_document.json");
    // Plain addresses taken before the second fill; they own nothing and serve only to be
    // compared. A parse that made new records would give other addresses and lose the members the
    // second document leaves out.
    const GDPR* consent = s->gdpr.get();
    const FirehoseSettings* firehose = s->firehoseSettings.get();
    // Each part tries another case: a number over a number, a full list over the 29 defaults, and
    // an empty list and a null over something present. The loading timeout goes from 1000 to 4000.
    s->ParseResponse(Table(R"({"gdpr": {"bootsRequired": 5, "euCountries": ["FR", "DE"]},
        "firehoseSettings": {"countToSend": 10}, "loadGameSettings": {"timeoutOnSubsequentBoots": 4000},
        "pushNotificationInfos": [], "gameplaySettings": null})"), true);
    // Code that kept a pointer to a record after the first fill therefore sees the new values
    // through it.
    EXPECT_EQ(s->gdpr.get(), consent);
    EXPECT_EQ(s->firehoseSettings.get(), firehose);
    // Rows marked as kept read what the second document does not replace. In the consent record,
    // bootsRequired goes from 2 to 5 while enabled beside it stays true.
    ExpectFields(*s, {
        {"gdpr.enabled (kept)", [](auto& s) { return Show(s.gdpr->enabled); }, "true"},
        {"gdpr.bootsRequired", [](auto& s) { return Show(s.gdpr->bootsRequired); }, "5"},
        {"gdpr.euCountries (a non-empty list replaces)", [](auto& s) { return Show(s.gdpr->euCountries); },
         "[\"FR\",\"DE\"]"},
        {"firehoseSettings.enabled (kept)", [](auto& s) { return Show(s.firehoseSettings->enabled); }, "true"},
        {"firehoseSettings.countToSend", [](auto& s) { return Show(s.firehoseSettings->countToSend); }, "10"},
        {"pushNotificationInfos (an empty list keeps)", [](auto& s) { return Show(s.pushNotificationInfos->size() == 1); },
         "true"},
        {"gameplaySettings (null keeps)", [](auto& s) { return Show(s.gameplaySettings); }, "record"},
        {"GetLoadGameSettings()", [](auto& s) { return Show(s.GetLoadGameSettings()->timeoutOnSubsequentBoots); },
         "4000"},
    });
}

// Reaches the gameplay records that the reply fixture leaves null, down to the items inside
// categories. The empty itemData list leaves its member null because nothing was there before; it
// is the same rule by which an empty list keeps the old one in a later fill.
TEST(GameSettingsTest, GameplayRecordsFillByTheirKeys) {
    auto s = FromFixture("gameplay_document.json");
    ExpectFields(*s, {
        {"repeatLastXLevels", [](auto& s) { return Show(s.gameplaySettings->repeatLastXLevels); }, "4"},
        {"prizeBoxSettings.prizeOrder", [](auto& s) { return Show(s.gameplaySettings->prizeBoxSettings->prizeOrder); },
         "[10,20,50]"},
        {"prizeBoxSettings.prizeOrderScalar",
         [](auto& s) { return Show(s.gameplaySettings->prizeBoxSettings->prizeOrderScalar); }, "1.5"},
        {"prizeBoxSettings.enabled", [](auto& s) { return Show(s.gameplaySettings->prizeBoxSettings->enabled); },
         "true"},
        {"cosmeticSettings.cosmeticUnlockOrder",
         [](auto& s) { return Show(s.gameplaySettings->cosmeticSettings->cosmeticUnlockOrder); },
         "[\"hat_red\",\"hat_blue\"]"},
        {"cosmeticSettings.unlockEveryLevel",
         [](auto& s) { return Show(s.gameplaySettings->cosmeticSettings->unlockEveryLevel); }, "3"},
        {"cosmeticSettings.timeBeforeMissOutShown",
         [](auto& s) { return Show(s.gameplaySettings->cosmeticSettings->timeBeforeMissOutShown); }, "1000"},
        {"progressRewardSettings.progressTowardsRewardOverride",
         [](auto& s) { return Show(s.gameplaySettings->progressRewardSettings->progressTowardsRewardOverride); },
         "[50,34]"},
        {"progressRewardSettings.isEnabled",
         [](auto& s) { return Show(s.gameplaySettings->progressRewardSettings->isEnabled); }, "true"},
        {"categoryData[0].clientID",
         [](auto& s) { return Show((*s.gameplaySettings->objectCustomisationSettings->categoryData)[0]->clientID); },
         "\"trucks\""},
        {"categoryData[0].itemData[0].price",
         [](auto& s) {
             // Four steps in one: dereference the category list, take its first record,
             // dereference that record's item list, take its first item.
             return Show((*(*s.gameplaySettings->objectCustomisationSettings->categoryData)[0]->itemData)[0]->price);
         },
         "250"},
        {"categoryData[0].itemData[1].isDefault",
         [](auto& s) {
             // Reads the second item, so the list has to keep the document's order as well as its
             // length.
             return Show(
                 (*(*s.gameplaySettings->objectCustomisationSettings->categoryData)[0]->itemData)[1]->isDefault);
         },
         "true"},
        {"categoryData[1].itemData (empty list)",
         [](auto& s) { return Show((*s.gameplaySettings->objectCustomisationSettings->categoryData)[1]->itemData); },
         "null"},
    });
}

// Only a name, two cost numbers and one value number are given, so the other members show their
// defaults. Four of the numeric defaults are -1, which keeps an unset member apart from one given
// as 0.
TEST(GameSettingsTest, UpgradeDefinitionDefaults) {
    UpgradeSettings upgrade;
    upgrade.ParseResponse(Table(R"({"upgradeName": "speed", "cost": {"initialValue": 100, "increaseValue": 1.5},
        "value": {"initialValue": 2}})"), true);
    EXPECT_EQ(upgrade.upgradeName, "speed");
    EXPECT_EQ(upgrade.order, -1);
    // A record whose key is absent is not created, even though its two siblings are.
    EXPECT_FALSE(upgrade.levelCapSettings);
    // Fatal on failure, because the lines below follow both pointers.
    ASSERT_TRUE(upgrade.cost && upgrade.value);
    // The key initialValue occurs in both records; 100 here and 2 further down show that each
    // record reads its own.
    EXPECT_EQ(upgrade.cost->initialValue, 100);
    EXPECT_FLOAT_EQ(upgrade.cost->increaseValue, 1.5f);
    EXPECT_EQ(upgrade.cost->numberOfUpgradesUnaffordableBeforeFreeOffer, -1);
    EXPECT_EQ(upgrade.cost->attemptsWhilstAvailableBeforeUpgradeHint, -1);
    // This flag starts as true, and a cost record that does not mention it must not turn it to
    // false.
    EXPECT_TRUE(upgrade.cost->forceUpgradeOnHint);
    EXPECT_EQ(upgrade.cost->freeUpgradeAfterUpgradingChance, 100);
    EXPECT_FLOAT_EQ(upgrade.value->initialValue, 2.0f);
    EXPECT_FLOAT_EQ(upgrade.value->maxValue, -1.0f);  // no upper bound
}

namespace {
// A cached copy that refuses to be overwritten.
class PinnedSettings : public GameSettings {
public:
    // The table below dates this copy at 99 against a reply of 100, so by date alone the reply
    // would win; this override is what makes the answer false.
    bool DisableOverwriteCache() const override { return true; }
};
}  // namespace

// The reply is the object asked and the cached copy is the argument. A reply counts as newer only
// if its game id is exactly "welldriver", and then only if there is no cached document of this
// type, or the cached one is strictly older and does not refuse overwriting.
TEST(GameSettingsTest, IsNewerTable) {
    struct Case {
        const char* name;
        const char* replyGameID;
        int64_t replyUpdated;
        // Declares the enum and the field in one go, with the enumerators in the scope of the
        // struct, which is why the rows write Case::OLDER.
        enum { NONE, OLDER, SAME, NEWER, PINNED_OLDER, NOT_A_DOCUMENT } cached;
        bool expected;
    };
    // With a reply dated 100, a copy dated 99 gives true, while 100 and 101 give false: equal
    // dates keep the cached copy. The rows about the id use no copy or an older one, which would
    // otherwise give true, so the id alone turns them to false.
    const Case cases[] = {
        {"no cached copy", "welldriver", 100, Case::NONE, true},
        {"cached copy older", "welldriver", 100, Case::OLDER, true},
        {"cached copy as old", "welldriver", 100, Case::SAME, false},
        {"cached copy newer", "welldriver", 100, Case::NEWER, false},
        {"cached copy refuses overwriting", "welldriver", 100, Case::PINNED_OLDER, false},
        {"cached object not a document", "welldriver", 100, Case::NOT_A_DOCUMENT, true},
        {"no game id, no cached copy", "", 100, Case::NONE, false},
        {"no game id, cached copy older", "", 100, Case::OLDER, false},
        {"another game's id", "oilrush", 100, Case::OLDER, false},
        {"id differing in case", "Welldriver", 100, Case::OLDER, false},
    };
    for (const Case& c : cases) {
        GameSettings reply;
        reply.gameID = c.replyGameID;
        reply.updatedOn = c.replyUpdated;
        // Stays null for NONE, so IsNewer receives a null pointer in those rows. The loop owns the
        // copy and frees it at the end of the pass.
        std::unique_ptr<BRServer::Requests::ServerObjectBase> cached;
        // OLDER, SAME and NEWER build the same object and differ only in the date set after the
        // switch; the last two cases differ by type.
        switch (c.cached) {
            case Case::NONE: break;
            case Case::OLDER: cached = std::make_unique<GameSettings>(); break;
            case Case::SAME: cached = std::make_unique<GameSettings>(); break;
            case Case::NEWER: cached = std::make_unique<GameSettings>(); break;
            case Case::PINNED_OLDER: cached = std::make_unique<PinnedSettings>(); break;
            case Case::NOT_A_DOCUMENT: cached = std::make_unique<GDPR>(); break;
        }
        // The cast gives null both for no copy and for the GDPR record, so neither gets a date.
        // PinnedSettings passes as a GameSettings and takes the final branch to 99, like OLDER.
        if (auto* doc = dynamic_cast<GameSettings*>(cached.get()))
            doc->updatedOn = c.cached == Case::SAME ? 100 : c.cached == Case::NEWER ? 101 : 99;
        EXPECT_EQ(reply.IsNewer(cached.get()), c.expected) << c.name;
    }
}

TEST(GameSettingsTest, RepliesMakeTheSettingsDocumentByItsObjectType) {
    // The callback adds the settings document to what the factory can make, so it has to run
    // before CreateInstance is asked for that type.
    BRServer::Requests::RegisterBuiltInDocuments(&RegisterSettingsDocument);
    auto made = BRServer::Requests::ServerObjectFactory::CreateInstance(GameSettings::OBJECT_TYPE);
    // The factory hands back a base pointer. This cast proves the real type, which is what permits
    // the unchecked static cast below.
    ASSERT_TRUE(std::dynamic_pointer_cast<GameSettings>(made));
    // Made from a reply, it starts from the constructor defaults.
    EXPECT_TRUE(std::static_pointer_cast<GameSettings>(made)->gdpr);
    // The load gate finds the loading record through the facade's base type.
    auto settings = std::make_shared<GameSettings>();
    settings->ParseResponse(Table(R"({"loadGameSettings": {"timeoutOnSubsequentBoots": 4000}})"), true);
    std::shared_ptr<const BRCore::GameSettingsBase> base = settings;
    // The interface is looked up at run time in the full object behind the base pointer. An object
    // without it would give null, which the assertion rules out before the pointer is used.
    const auto* source = dynamic_cast<const BRGameCore::LoadGame::ILoadGameSettingsSource*>(base.get());
    ASSERT_TRUE(source && source->GetLoadGameSettings());
    EXPECT_EQ(source->GetLoadGameSettings()->timeoutOnSubsequentBoots, 4000);
}

namespace {

// Takes the place of the settings manager behind the facade. It hands out whatever document is set
// at the moment of the call, so a test can switch documents without installing it again; until one
// is set, the answer is null.
struct DocumentInForce : BRCore::IGameSettingsManager {
    std::shared_ptr<GameSettings> document;
    std::shared_ptr<const BRCore::GameSettingsBase> GetGameSettings() override { return document; }
    void OnApplicationPause(bool) override {}
};

}  // namespace

// The force-upgrade pop-up opens the store link of the document in force,
// and only when it is a web or store link.
TEST(GameSettingsTest, ForceUpgradeOpensTheDocumentsStoreLink) {
    ::unsetenv(engine::OPEN_URLS_ENV);  // record only, start no browser
    // The facade is given the address of this local, so it has to outlive every press below and
    // leave the facade before the test returns.
    DocumentInForce manager;
    BRCore::Umbrella::InitialiseGameSettingsUmbrella(&manager);
    // One pop-up serves all the cases, which also shows that it looks up the document at each
    // press and does not hold on to the first one.
    BRServer::Player::PopupForceUpgrade popup;
    // Pairs of a document and the addresses a press should open, where an empty list means none. A
    // market link is rewritten to its web form with the same id, a web link passes unchanged, an
    // intent link is refused, and an iOS link on its own counts for nothing here.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {R"({})", {}},  // no links record
        {R"({"links": {"appstoreIOSURL": "https://apps.example.com/welldriver"}})", {}},
        {R"({"links": {"appstoreAndroidURL": "market://details?id=com.pelliwand.welldriver"}})",
         {"https://play.google.com/store/apps/details?id=com.pelliwand.welldriver"}},
        {R"({"links": {"appstoreAndroidURL": "https://apps.example.com/welldriver"}})",
         {"https://apps.example.com/welldriver"}},
        {R"({"links": {"appstoreAndroidURL": "intent://details#Intent;scheme=market;end"}})", {}},
    };
    for (const auto& [document, opened] : cases) {
        // A new document for each case, since parsing merges into existing records and a reused
        // one would carry links from one case into the next.
        manager.document = std::make_shared<GameSettings>();
        manager.document->ParseResponse(Table(document), true);
        // The record of opened addresses is process-wide, so it is emptied before the press and
        // the comparison sees this case alone.
        engine::ClearRequestedUrls();
        popup.OnUpgradePressed();
        EXPECT_EQ(engine::OpenedUrls(), opened) << document;
    }
    engine::ClearRequestedUrls();
    // Takes the local manager out of the facade before it is destroyed.
    BRCore::Umbrella::Reset();
}
