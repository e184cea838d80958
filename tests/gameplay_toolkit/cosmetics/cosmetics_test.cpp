// The cosmetic catalogue and the player's lists: the first start, unlock /
// skip / equip with their events, the order from the game settings, the
// next item to offer, the equipped item across a restart, and the pop-up
// that presents one item.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core_framework/events/game_settings_events.h"
#include "core_framework/facades/brelvo.h"
#include "core_framework/facades/umbrella.h"
#include "core_framework/save_data/core_buckets.h"
#include "engine/core/scene_object.h"
#include "engine/platform/log.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "game_settings/document/game_settings.h"
#include "gameplay_toolkit/cosmetics/cosmetic_button.h"
#include "gameplay_toolkit/cosmetics/cosmetic_data.h"
#include "gameplay_toolkit/cosmetics/cosmetic_manager.h"
#include "gameplay_toolkit/cosmetics/pop_up_cosmetic_unlock.h"
#include "gameplay_toolkit/cosmetics/unlock_manager.h"
#include "gameplay_toolkit/economy/economy_fixture.h"

namespace {

using BRGameplay::CosmeticData;
using BRGameplay::CosmeticManager;
using BRGameplay::UnlockManager;
using Keys = BRCore::BucketGameplaySubmodule;
using Ids = std::vector<std::string>;
namespace GS = BRGameSettings::GameSettings;
constexpr const char* SUB = "hats";

// Hands out one shared document, so a change made through SetOrder is what the next
// GetGameSettings call returns.
struct Settings : BRCore::IGameSettingsManager {
    std::shared_ptr<GS::GameSettings> document = std::make_shared<GS::GameSettings>();
    std::shared_ptr<const BRCore::GameSettingsBase> GetGameSettings() override { return document; }
    void OnApplicationPause(bool) override {}
    // Replaces the whole gameplay section, so anything set there earlier is lost. Passing nullopt
    // leaves the order absent, which differs from an empty list.
    void SetOrder(std::optional<Ids> order) {
        document->gameplaySettings = std::make_shared<GS::GameplaySettings>();
        document->gameplaySettings->cosmeticSettings = std::make_shared<GS::CosmeticSettings>();
        document->gameplaySettings->cosmeticSettings->cosmeticUnlockOrder = std::move(order);
    }
};

// Adds a settings manager and an event log to the economy fixture. The strings in `events` keep
// the order in which the events were raised, so tests can compare sequence as well as content.
struct CosmeticsTest : economy_test::EconomyTest {
    Settings settings;
    std::vector<std::string> events;
    std::vector<engine::EventToken> tokens;

    void SetUp() override {
        EconomyTest::SetUp();
        Restart();
        // The events belong to the class and not to a manager, so one subscription here covers
        // each manager a test makes, including those after a restart.
        tokens = {UnlockManager::CosmeticEquipped.Add([this](std::string id) { events.push_back("equipped " + id); }),
                  UnlockManager::CosmeticUnlocked.Add([this](std::string id) { events.push_back("unlocked " + id); }),
                  UnlockManager::CosmeticSkipped.Add([this](std::string id) { events.push_back("skipped " + id); })};
    }
    void TearDown() override {
        // The handlers capture this fixture and must be removed before it goes away. The token
        // indices follow the order of the list in SetUp: equipped, unlocked, skipped.
        UnlockManager::CosmeticEquipped.Remove(tokens[0]);
        UnlockManager::CosmeticUnlocked.Remove(tokens[1]);
        UnlockManager::CosmeticSkipped.Remove(tokens[2]);
        BRGameSettings::GameSettings::GameSettingsEvents::RemoveAllListenersForTesting();
        EconomyTest::TearDown();
    }
    // Saved values carry over, which is how a test imitates closing and reopening the game. A test
    // that wants a first start clears `prefs` before calling this. The settings are handed over
    // again after each boot.
    void Restart() {
        Boot();
        BRCore::Umbrella::InitialiseGameSettingsUmbrella(&settings);
    }
    static std::shared_ptr<CosmeticData> Item(const std::string& id) {
        auto item = std::make_shared<CosmeticData>();
        item->clientID = id;
        return item;
    }
    // A scene's manager with items `ids` (the first is the default item when
    // `withDefault`), alive and past its first frame.
    CosmeticManager& Make(const Ids& ids, bool withDefault = true) {
        engine::SceneObject& object = engine->CreateObject("Cosmetics");
        // The object stays inactive until its items are set, so the manager doesn't wake with an
        // empty catalogue.
        object.SetActive(false);
        auto& manager = object.AddComponent<CosmeticManager>();
        std::vector<std::shared_ptr<CosmeticData>> items;
        for (const auto& id : ids) items.push_back(Item(id));
        // With a default item wanted, `ids` must not be empty, because front() is called on the
        // list.
        manager.SetSceneValues(items, withDefault ? items.front() : nullptr, SUB);
        object.SetActive(true);
        engine->Step();
        return manager;
    }
    static Ids IdsOf(const std::vector<CosmeticManager::Item>& items) {
        Ids out;
        for (const auto& i : items) out.push_back(i->clientID);
        return out;
    }
    // Reads what was written to the save data, not the manager's own state, so a test can tell the
    // two apart.
    static Ids Saved(std::string_view key) { return Brelvo::GetList<std::string>(key, SUB); }
};

TEST_F(CosmeticsTest, FirstStartSavesTheDefaultItemAsUnlockedEquippedAndSeen) {
    struct Case {
        bool withDefault;
        Ids unlocked;
        std::string current;
    };
    for (const Case& c : {Case{true, {"cap"}, "cap"}, Case{false, {}, ""}}) {
        SCOPED_TRACE(c.withDefault);
        // Without this the second case would find the first case's default item in the saved
        // lists.
        prefs = {};
        Restart();
        CosmeticManager& m = Make({"cap", "crown"}, c.withDefault);
        EXPECT_EQ(Saved(Keys::UNLOCKED_ITEMS), c.unlocked);
        EXPECT_EQ(Saved(Keys::SEEN_COSMETICS), c.unlocked);
        EXPECT_EQ(Saved(Keys::SKIPPED_ITEMS), Ids{});
        // The fallback "unset" tells a saved empty string from a key that was never written:
        // without a default item, "" is really stored.
        EXPECT_EQ(Brelvo::GetString(Keys::CURRENT_COSMETIC, "unset", SUB), c.current);
        EXPECT_EQ(m.GetClientIDOfCurrentCosmetic(), c.current);
    }
}

TEST_F(CosmeticsTest, UnlockSkipAndEquipAreRaisedSavedAndRememberedAcrossARestart) {
    CosmeticManager* m = &Make({"cap", "crown", "horns", "wig"});
    // Unlocking with true also equips, and the equip event is raised before the unlock event, as
    // the expected list below shows.
    m->UnlockItemWithClientID("crown", true);
    m->UnlockItemWithClientID("crown", true);  // already unlocked: nothing
    m->SkipItemWithClientID("horns");
    // Skipping does not filter repeats: the second call adds "horns" again to both the skipped and
    // the seen list and raises a second event.
    m->Unlocks().SkipItemWithClientID("horns");  // twice into both lists
    // An empty id is ignored: it leaves no event and no list entry.
    m->Unlocks().UnlockItemWithClientID("", true);
    m->EquipCosmetic("horns");                   // not unlocked: refused
    EXPECT_EQ(events, (Ids{"equipped crown", "unlocked crown", "skipped horns", "skipped horns"}));
    EXPECT_EQ(Saved(Keys::SKIPPED_ITEMS), (Ids{"horns", "horns"}));
    EXPECT_EQ(Saved(Keys::SEEN_COSMETICS), (Ids{"cap", "crown", "horns", "horns"}));

    Restart();
    // The manager from before the restart is no longer used; a new one has to read its state from
    // the saved values.
    m = &Make({"cap", "crown", "horns", "wig"});
    EXPECT_EQ(m->GetEquippedCosmetic()->clientID, "crown");
    EXPECT_EQ(m->Unlocks().GetUnlockedItems(), (Ids{"cap", "crown"}));
    EXPECT_EQ(m->Unlocks().NumberOfCosmeticsSkipped(), 2);
    // The unlocked items are "cap" and "crown" with "crown" equipped, so the step forward runs off
    // the end and returns to "cap".
    m->CycleForwardsThroughCosmetics();  // wraps to the first unlocked
    EXPECT_EQ(m->GetClientIDOfCurrentCosmetic(), "cap");
}

TEST_F(CosmeticsTest, InvalidIdsAreLoggedAndChangeNothing) {
    CosmeticManager& m = Make({"cap", "crown"});
    engine::LogCapture log;
    m.UnlockItemWithClientID("wig", true);
    m.SkipItemWithClientID("");
    // The id is followed by two spaces in the message, so an empty id leaves a message that starts
    // with them.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "wig  is not a valid unlock id"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "  is not a valid client id to skip"));
    EXPECT_TRUE(events.empty());
    // An unknown id is answered with the default item and not with null, so a caller can't use
    // this lookup to test whether an id exists.
    EXPECT_EQ(m.GetCosmeticFromClientID("wig")->clientID, "cap");  // the default item
}

TEST_F(CosmeticsTest, SettingsOrderTheCatalogueAndAnEmptyOneIsAnsweredNotIndexed) {
    settings.SetOrder(Ids{"horns", "wig", "cap", "horns"});
    CosmeticManager& m = Make({"cap", "crown", "horns"});
    // The order decides membership as well as sequence. "wig" has no item and is dropped, "crown"
    // is not listed and disappears, and the repeated "horns" stays twice.
    EXPECT_EQ(IdsOf(m.GetAllCosmetics()), (Ids{"horns", "cap", "horns"}));
    EXPECT_EQ(m.GetNextUnlock()->clientID, "horns");

    settings.SetOrder(Ids{"crown"});  // fresh settings arrive
    // The event tells the living manager that the document changed, so the catalogue is rebuilt
    // without making a new one.
    BRGameSettings::GameSettings::GameSettingsEvents::SendGameSettingsUpdatedEvent();
    EXPECT_EQ(IdsOf(m.GetAllCosmetics()), Ids{"crown"});

    settings.SetOrder(Ids{"wig"});  // nothing known: an empty catalogue
    BRGameSettings::GameSettings::GameSettingsEvents::SendGameSettingsUpdatedEvent();
    EXPECT_TRUE(m.GetAllCosmetics().empty());
    EXPECT_EQ(m.GetNextUnlock(), nullptr);
    EXPECT_EQ(m.GetNextCosmeticID(), "");
    // With no items each query needs a harmless answer: null for an item, "" for an id and -1 for
    // an index. Having unlocked everything counts as true.
    EXPECT_EQ(m.ClientIDFromUnlockedIndex(0), "");
    EXPECT_EQ(m.ClientIDFromUnlockedSkipIndex(3, true), "");
    EXPECT_EQ(m.GetIndexBasedOnCurrentEquipped(), -1);
    EXPECT_TRUE(m.HasUnlockedAllItemsInCosmeticOrder());
    m.CycleForwardsThroughCosmetics();  // equips nothing
    // The equipped id survives although its item is no longer in the catalogue.
    EXPECT_EQ(m.GetClientIDOfCurrentCosmetic(), "cap");
}

TEST_F(CosmeticsTest, NextUnlockIsTheFirstItemNeitherTakenNorSkipped) {
    struct Case {
        const char* what;
        Ids unlock, skip;
        float progressOnC;
        bool ignoreProgress;
        std::string expected;  // "" = nothing
    };
    // "a" is the default item and so already unlocked. In the first row "b" is taken and "c"
    // skipped, which leaves "d". In the second row "d" is skipped as well but still offered; only
    // unlocking it, as in the third, leaves nothing. The last two share a progress of 40 on "c":
    // with the flag set "c" is passed over for "d", without it "c" is the answer.
    const std::vector<Case> cases = {
        {"third is free", {"b"}, {"c"}, 0, false, "d"},
        {"third skipped too", {"b"}, {"c", "d"}, 0, false, "d"},
        {"third unlocked", {"b", "d"}, {"c"}, 0, false, ""},
        {"progress ignored", {"b"}, {}, 40, true, "d"},
        {"progress counts only when asked", {"b"}, {}, 40, false, "c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row needs its own first start, or unlocks and skips from the row before would
        // change the result.
        prefs = {};
        Restart();
        CosmeticManager& m = Make({"a", "b", "c", "d"});
        Brelvo::SetInt(Keys::COSMETIC_UNLOCK_INDEX, 1);  // the scan starts at "b"
        // The progress is stored under the item's own id, so only "c" has any.
        Brelvo::SetFloat(Keys::PROGRESS_REWARD_CURRENT_PROGRESS, c.progressOnC, "c");
        for (const auto& id : c.unlock) m.Unlocks().UnlockItemWithClientID(id, false);
        for (const auto& id : c.skip) m.Unlocks().SkipItemWithClientID(id);
        auto next = m.GetNextUnlock(c.ignoreProgress);
        // Null stands for nothing to offer and is mapped to "" to match the table.
        EXPECT_EQ(next ? next->clientID : "", c.expected);
    }
}

TEST_F(CosmeticsTest, OncePassedOverEverywhereTheSkippedItemsAreOfferedAgain) {
    CosmeticManager& m = Make({"cap", "crown", "horns"});
    // The seen list now holds "cap" and "crown", two of three items, so the skip still stands and
    // "horns" is next.
    m.SkipItemWithClientID("crown");
    EXPECT_EQ(m.GetNextUnlock()->clientID, "horns");
    // This makes three seen items for three in the catalogue. The skipped list is then emptied and
    // "crown" leaves the seen list, which is why it is offered again below.
    m.UnlockItemWithClientID("horns", false);  // seen = catalogue count
    EXPECT_EQ(Saved(Keys::SKIPPED_ITEMS), Ids{});
    EXPECT_EQ(Saved(Keys::SEEN_COSMETICS), (Ids{"cap", "horns"}));
    EXPECT_EQ(m.GetNextUnlock()->clientID, "crown");
    EXPECT_EQ(m.NumberOfUnlocks(), 2);
    EXPECT_EQ(m.NumberOfCosmetics(), 2);
}

TEST_F(CosmeticsTest, TheButtonCyclesTheUnlockedItemsAndShowsTheNextOne) {
    CosmeticManager& m = Make({"cap", "crown", "horns"});
    // The lookup returns the shared catalogue item, so these assignments are visible to the button
    // later.
    for (const char* id : {"cap", "crown", "horns"}) m.GetCosmeticFromClientID(id)->displayImage = std::string("Big/") + id;
    // Only "crown" has a separate button image. It is preferred where present, and the others fall
    // back to the display image.
    m.GetCosmeticFromClientID("crown")->buttonImage = "Small/crown";
    struct Case {
        const char* what;
        Ids unlock;
        bool visible;
    };
    // Both cases use the same manager, so the second builds on the first: one unlocked item, then
    // two.
    for (const Case& c : {Case{"one unlock", {}, false}, Case{"two unlocks", {"crown"}, true}}) {
        SCOPED_TRACE(c.what);
        for (const auto& id : c.unlock) m.Unlocks().UnlockItemWithClientID(id, false);
        engine::SceneObject& object = engine->CreateObject("CosmeticButton");
        // The parts must be in place before the button first runs, so the object is activated only
        // after SetParts.
        object.SetActive(false);
        auto& icon = object.AddComponent<engine::Image>();
        auto& counter = object.AddComponent<engine::TextLabel>();
        auto& button = object.AddComponent<BRGameplay::CosmeticButton>();
        button.SetParts(&icon, nullptr, &counter);
        object.SetActive(true);
        engine->Step();
        // With a single unlocked item there is nothing to cycle through, and the button hides its
        // own object.
        EXPECT_EQ(object.ActiveSelf(), c.visible);
        // The added 1 is the default item, giving "1/3" and then "2/3".
        EXPECT_EQ(counter.Text(), std::to_string(c.unlock.size() + 1) + "/3");
        // The icon shows the item a press would equip. With only "cap" unlocked the next item is
        // "cap" itself; with two it is "crown".
        EXPECT_EQ(icon.Sprite(), c.visible ? "Small/crown" : "Big/cap");
    }
    // A press equips the next unlocked item; the icon then shows the one after.
    engine::SceneObject& object = engine->CreateObject("Pressed");
    auto& icon = object.AddComponent<engine::Image>();
    auto& button = object.AddComponent<BRGameplay::CosmeticButton>();
    button.SetParts(&icon, nullptr, nullptr);
    engine->Step();
    button.OnCosmticButtonPressed();
    EXPECT_EQ(m.GetClientIDOfCurrentCosmetic(), "crown");
    EXPECT_EQ(button.ActiveCosmetic()->clientID, "crown");
    // "horns" is still locked, so the item after "crown" is "cap" again.
    EXPECT_EQ(icon.Sprite(), "Big/cap");
    // The unlock was made with false, so it raised no equip event; the one listed here comes from
    // the press.
    EXPECT_EQ(events, (Ids{"unlocked crown", "equipped crown"}));
}

}  // namespace

TEST_F(CosmeticsTest, TheUnlockPopUpAwardsOnceByItselfOrByItsButton) {
    struct Case {
        const char* name;
        bool autoClose, awardOnClose, press;
        bool unlocked;
        int callbacks;
    };
    // The callback runs in the rows where the pop-up closes by itself, with or without an award,
    // and not when the button is pressed. The award depends on awardOnClose alone.
    const Case cases[] = {
        {"closes by itself", true, true, false, true, 1},
        {"pressed during the wait", true, true, true, true, 0},
        {"shown only (the prize box)", true, false, false, false, 1},
        {"pressed, no award", false, false, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prefs = {};
        Restart();
        // Drops the events of the previous case, since the log lives as long as the fixture.
        events.clear();
        CosmeticManager& m = Make({"cap", "crown"});
        auto crown = m.GetCosmeticFromClientID("crown");
        crown->localKey = "Cosmetic.HelmetRed";
        crown->displayImage = "Sprites/Cosmetics/HelmetRed";
        auto* popup = BRCore::UI::PopUpBase::ShowPopup<BRGameplay::PopUpCosmeticUnlock>(
            BRGameplay::PopUpCosmeticUnlock::TEMPLATE_NAME);
        ASSERT_NE(popup, nullptr);
        // The pop-up is destroyed during the steps below, which would leave the raw pointer
        // dangling. The reference reads as null after that and so can be checked.
        engine::Ref<BRGameplay::PopUpCosmeticUnlock> alive(popup);
        int callbacks = 0;
        popup->Config(crown, [&] { ++callbacks; }, c.autoClose, c.awardOnClose);
        int pictures = 0;
        for (engine::Image* image : popup->GetObject().GetComponentsInChildren<engine::Image>())
            pictures += image->Sprite() == "Sprites/Cosmetics/HelmetRed" ? 1 : 0;
        // Exactly one image in the pop-up may show the item, so a picture set twice or not at all
        // fails.
        EXPECT_EQ(pictures, 1);
        if (c.press) {
            auto* button = popup->GetObject().GetComponentsInChildren<engine::Button>().back();
            // The second press comes before any step, to show that a quick double press doesn't
            // award the item twice.
            button->Press();
            button->Press();
        }
        for (int i = 0; i < 200; ++i) engine->Step();  // past the 2 s wait and the outro
        EXPECT_EQ(alive.Get(), nullptr);
        EXPECT_EQ(m.HasUnlockedCosmetic("crown"), c.unlocked);
        EXPECT_EQ(callbacks, c.callbacks);
        // An award also equips the item, so it leaves the same pair of events as a direct unlock
        // with true, and only once.
        EXPECT_EQ(events, (c.unlocked ? Ids{"equipped crown", "unlocked crown"} : Ids{}));
    }
}
