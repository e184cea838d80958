// The customisation shop on the shipped catalogue: the first start's default
// items, buying with the bank (enough coins, too few, owned, equip, a video
// item, multi-equip) and what a fresh start on the same data folder finds,
// the settings' prices, the screen's tabs and buttons, the model parts and
// the manager's answers for unknown ids.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core_framework/facades/brelvo.h"
#include "core_framework/save_data/core_buckets.h"
#include "engine/content/instantiate.h"
#include "engine/core/scene_object.h"
#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "game_settings/document/game_settings.h"
#include "core_framework/events/game_settings_events.h"
#include "gameplay_toolkit/customisation/object_customisation_category_ui_item.h"
#include "gameplay_toolkit/customisation/object_customisation_controller.h"
#include "gameplay_toolkit/customisation/object_customisation_events.h"
#include "gameplay_toolkit/customisation/object_customisation_item.h"
#include "gameplay_toolkit/customisation/object_customisation_manager.h"
#include "gameplay_toolkit/customisation/object_customisation_screen.h"
#include "gameplay_toolkit/customisation/object_customisation_ui_item.h"
#include "gameplay_toolkit/support/file_boot_fixture.h"
#include "gameplay_toolkit/economy/simple_bank.h"

namespace {

using namespace BRGameplay;
using Keys = BRCore::BucketGameplaySubmodule;
using Ids = std::vector<std::string>;
namespace GS = BRGameSettings::GameSettings;
// The prefabs' content supplies the item ids, scene prices and category order the tests expect, so
// a change to the shipped catalogue moves the numbers below.
constexpr const char* MANAGER = "Prefabs/Customisation/ObjectCustomisationManager";
constexpr const char* SCREEN = "Prefabs/Screens/ObjectCustomisationScreen";

// Stands in for the settings service the manager reads its prices from. Items and categories that
// the document does not mention keep the values of the scene.
struct Settings : BRCore::IGameSettingsManager {
    // Null until a test fills it. It is handed out as a shared pointer, so Price() puts a new
    // document in place and does not edit one a reader may still hold.
    std::shared_ptr<GS::GameSettings> document;
    std::shared_ptr<const BRCore::GameSettingsBase> GetGameSettings() override { return document; }
    void OnApplicationPause(bool) override {}
    // A document whose shop record prices one item.
    void Price(const std::string& category, const std::string& item, int price, bool video = false) {
        // Each call starts from a new document, so a second call drops the price set by the first.
        document = std::make_shared<GS::GameSettings>();
        document->gameplaySettings = std::make_shared<GS::GameplaySettings>();
        auto record = std::make_shared<GS::ObjectCustomisationSettings>();
        auto c = std::make_shared<GS::ObjectCustomisationServerCategoryData>();
        c->clientID = category;
        auto i = std::make_shared<GS::ObjectCustomisationItemServerData>();
        i->clientID = item;
        i->price = price;
        i->isRewardVideo = video;
        c->itemData = std::vector{i};
        record->categoryData = std::vector{c};
        document->gameplaySettings->objectCustomisationSettings = record;
    }
};

// Runs the shop against saved data that outlives Boot(). A test sets its price first, then calls
// Manager(), then sets the money, and opens Screen() last, because each step reads what the
// earlier ones left. The lists below are filled by event listeners and keep their entries over a
// restart, so a test that restarts has to clear them itself.
struct ShopTest : toolkit_test::FileBootTest {
    Settings settings;
    Ids purchased, equipped;
    std::vector<std::string> screenLog;

    // The settings facade is installed again after every base start, with the same settings
    // object, so a price set before a restart still holds after it.
    void Boot() override {
        FileBootTest::Boot();
        BRCore::Umbrella::InitialiseGameSettingsUmbrella(&settings);
    }
    void SetUp() override {
        FileBootTest::SetUp();
        // The events are static and keep these listeners through Boot(), so they are added once
        // here and not in Boot().
        ObjectCustomisationEvents::ItemPurchased.Add([this](auto item) { purchased.push_back(item->clientID); });
        ObjectCustomisationEvents::ItemEquipped.Add([this](auto item) { equipped.push_back(item->clientID); });
        ObjectCustomisationEvents::CategorySelected.Add([this](auto c) { screenLog.push_back("selected " + c->clientID); });
        ObjectCustomisationEvents::ObjectCustomisationScreenShown.Add(
            [this](bool shown) { screenLog.push_back(shown ? "shown" : "hidden"); });
    }
    // The callbacks capture this fixture while the events live on for the next test, so they are
    // removed before the fixture goes away.
    void TearDown() override {
        ObjectCustomisationEvents::RemoveAllListenersForTesting();
        GS::GameSettingsEvents::RemoveAllListenersForTesting();
        FileBootTest::TearDown();
    }
    // The shipped manager, alive and past its first frame.
    ObjectCustomisationManager& Manager() {
        engine::SceneObject* object = engine::Instantiate(std::string_view(MANAGER));
        EXPECT_NE(object, nullptr);
        // When this returns, the default items have been given and the settings applied, so a test
        // can query at once. Each call creates another manager; call it once per Boot().
        engine->Step();
        return *object->GetComponent<ObjectCustomisationManager>();
    }
    // Needs a living manager, and the money already set: the screen picks its opening tab from
    // what the player can afford at that moment.
    ObjectCustomisationScreen& Screen() {
        engine::SceneObject& canvas = engine->CreateObject("Canvas");
        canvas.AddComponent<engine::Canvas>();
        engine::SceneObject* object = engine::Instantiate(std::string_view(SCREEN), &canvas.GetTransform());
        EXPECT_NE(object, nullptr);
        engine->Step();
        return *object->GetComponent<ObjectCustomisationScreen>();
    }
    // Finds items of the open tab only and gives null for the rest, so press the right tab first.
    // Switching tabs destroys the buttons, so don't keep the pointer across a switch.
    static ObjectCustomisationUIItem* ButtonOf(ObjectCustomisationScreen& screen, const std::string& id) {
        for (ObjectCustomisationUIItem* b : screen.Buttons())
            if (b->ClientID() == id) return b;
        return nullptr;
    }
    // Unlike the item buttons, the tabs of all categories exist together, so a tab pointer stays
    // good while the screen is open.
    static ObjectCustomisationCategoryUIItem* TabOf(ObjectCustomisationScreen& screen, const std::string& id) {
        for (ObjectCustomisationCategoryUIItem* t : screen.Tabs())
            if (t->categoryData()->clientID == id) return t;
        return nullptr;
    }
    // Reads the saved list and not the manager's answer, so the tests check what a later start
    // will find. Ids are in the order they were received, repeats included.
    static Ids Unlocked(const std::string& category) {
        return Brelvo::GetList<std::string>(Keys::BRGAMEPLAY_OBJECT_CUSTOMISATION_UNLOCKED_ITEMS, category);
    }
    static Ids Equipped(const std::string& category) {
        return Brelvo::GetList<std::string>(Keys::BRGAMEPLAY_OBJECT_CUSTOMISATION_EQUIPPED_ITEMS, category);
    }
    static int64_t Money() { return SimpleBank::Instance()->Money(); }
    // Counts over the whole test, not since the last call. Records without a "game_item_type"
    // field give null from Find() and are passed over.
    int ItemEvents(const std::string& id) {
        return static_cast<int>(std::count_if(Sent().begin(), Sent().end(), [&](const BRAnalytics::EventTable& e) {
            const auto* type = e.Find("game_item_type");
            return type && type->AsString() == id;
        }));
    }
};

TEST_F(ShopTest, FirstStartOwnsAndWearsEachCategorysDefaultItemOnce) {
    settings.Price("hard_hats", "hat_orange", 150);
    ObjectCustomisationManager& first = Manager();
    ASSERT_EQ(first.Categories().size(), 4u);
    // Default items arrive in category order. There are four categories but three ids, as "gear"
    // has no default item.
    const Ids starting = {"hat_yellow", "paint_steel", "truck_red_cab"};
    EXPECT_EQ(purchased, starting);
    EXPECT_EQ(equipped, starting);
    for (const auto& [category, item] : {std::pair{"hard_hats", "hat_yellow"}, std::pair{"pump_paint", "paint_steel"},
                                         std::pair{"truck_skins", "truck_red_cab"}, std::pair{"gear", ""}}) {
        SCOPED_TRACE(category);
        const Ids want = *item ? Ids{item} : Ids{};
        EXPECT_EQ(Unlocked(category), want);
        EXPECT_EQ(Equipped(category), want);
    }
    EXPECT_TRUE(Sent().empty());  // default items are not reported as bought

    // A later start finds them owned and gives nothing again.
    purchased.clear();
    // The stored lists survive this but the scene does not, so the new manager must see from the
    // saved data that hat_yellow is already owned. Giving it again would add a second entry to the
    // list.
    Boot();
    Manager();
    EXPECT_EQ(purchased, Ids{});
    EXPECT_EQ(Unlocked("hard_hats"), Ids{"hat_yellow"});
}

TEST_F(ShopTest, PurchasesGoThroughTheBankAndAFreshStartFindsThem) {
    // The settings' price has to win over the scene's: 500 - 120 leaves the 380 of the first row,
    // where the scene's 150 would leave 350.
    settings.Price("hard_hats", "hat_orange", 120);  // the scene says 150
    Manager();
    SimpleBank::Instance()->AddMoney(500, std::nullopt);
    ObjectCustomisationScreen& screen = Screen();

    // One press of one item's button and everything it should leave behind. The money and lists
    // are totals after the press, not changes.
    struct Case {
        const char* what;
        const char* category;
        const char* item;
        int64_t moneyAfter;
        Ids unlocked, equipped;
        const char* state;  // the button's state after the press
        int reported;       // "game_item" records for the item so far
    };
    // The rows are one story and can't be reordered. Orange costs 120 (500 to 380), the failed
    // buy, the equips and the video item cost nothing, and the goggles cost 200 (380 to 180). A
    // hat replaces the worn one, since hats are single-equip. Gear is multi-equip, so a second
    // press on the worn goggles takes them off but leaves them owned, and their report count stays
    // at 1 from the purchase. The yellow hat stays at 0 because it was a default item.
    const Case cases[] = {
        {"enough coins", "hard_hats", "hat_orange", 380, {"hat_yellow", "hat_orange"}, {"hat_orange"}, "Equipped", 1},
        {"too few coins", "hard_hats", "hat_white", 380, {"hat_yellow", "hat_orange"}, {"hat_orange"}, "CantAfford", 0},
        {"owned: equip", "hard_hats", "hat_yellow", 380, {"hat_yellow", "hat_orange"}, {"hat_yellow"}, "Equipped", 0},
        {"owned and worn", "hard_hats", "hat_yellow", 380, {"hat_yellow", "hat_orange"}, {"hat_yellow"}, "Equipped", 0},
        {"video item", "hard_hats", "hat_red", 380, {"hat_yellow", "hat_orange", "hat_red"}, {"hat_red"}, "Equipped", 1},
        {"multi: buy", "gear", "gear_goggles", 180, {"gear_goggles"}, {"gear_goggles"}, "Equipped", 1},
        {"multi: too few", "gear", "gear_gloves", 180, {"gear_goggles"}, {"gear_goggles"}, "CantAfford", 0},
        {"multi: take off", "gear", "gear_goggles", 180, {"gear_goggles"}, {}, "Equip", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ObjectCustomisationCategoryUIItem* tab = TabOf(screen, c.category);
        ASSERT_NE(tab, nullptr);
        tab->button()->Press();
        // Lets the tab switch settle before the button is looked up, so that the row works on the
        // buttons of its own tab.
        engine->Step();
        ObjectCustomisationUIItem* button = ButtonOf(screen, c.item);
        ASSERT_NE(button, nullptr);
        // No frame runs between the press and the checks, so payment, saving, equipping and the
        // button's new state must all be done when this call returns, for the video item too.
        button->OnButtonPressed();
        EXPECT_EQ(Money(), c.moneyAfter);
        EXPECT_EQ(Unlocked(c.category), c.unlocked);
        EXPECT_EQ(Equipped(c.category), c.equipped);
        EXPECT_EQ(button->ShownState(), c.state);
        EXPECT_EQ(ItemEvents(c.item), c.reported);
    }
    // The red hat's record: a video item, won in the shop.
    auto it = std::find_if(Sent().begin(), Sent().end(), [](const BRAnalytics::EventTable& e) {
        const auto* type = e.Find("game_item_type");
        return type && type->AsString() == "hat_red";
    });
    // An assertion that ends the test, because the iterator is dereferenced next.
    ASSERT_NE(it, Sent().end());
    EXPECT_EQ(it->Find("game_item_value")->AsInt(), 1);  // a video item
    EXPECT_EQ(it->Find("game_item_context")->AsString(), "shop_cosmetic");

    // The restart drops the old scene, so screen and the pointers taken from it are not used past
    // here.
    Boot();
    ObjectCustomisationManager& again = Manager();
    EXPECT_EQ(Money(), 180);
    EXPECT_EQ(Unlocked("hard_hats"), (Ids{"hat_yellow", "hat_orange", "hat_red"}));
    EXPECT_EQ(again.GetEquippedItemsAsSingleString(again.GetCategoryData("hard_hats")), "hat_red");
    // The goggles were taken off before the restart, so nothing is worn and the answer is "none",
    // while the next check shows they are still owned. Worn and owned are saved apart.
    EXPECT_EQ(again.GetEquippedItemsAsSingleString(again.GetCategoryData("gear")), "none");
    EXPECT_TRUE(again.HasUnlocked(again.GetCategoryData("gear"), "gear_goggles"));
    EXPECT_FALSE(again.HasUnlocked(again.GetCategoryData("gear"), "gear_gloves"));
}

TEST_F(ShopTest, TheScreenOpensOnTheDearestAffordableCategoryAndSwapsButtonsPerTab) {
    struct Case {
        int64_t money;
        const char* opensOn;
    };
    // 0 coins: nothing to buy, the first tab; 500: the blue cab is the dearest.
    for (const Case& c : {Case{0, "hard_hats"}, Case{500, "truck_skins"}}) {
        SCOPED_TRACE(c.money);
        // Each case gets a new scene, but the saved data carries on from the case before.
        Boot();
        settings.Price("hard_hats", "hat_orange", 150);
        // Cleared after Boot(), so that anything logged while the previous screen goes away is
        // dropped too.
        screenLog.clear();
        Manager();
        // Sets the exact balance whatever was saved before, and comes before Screen(), which
        // chooses the tab by it.
        SimpleBank::Instance()->OverrideMoney(c.money);
        ObjectCustomisationScreen& screen = Screen();
        ASSERT_EQ(screen.Tabs().size(), 4u);
        ASSERT_NE(screen.CurrentTab(), nullptr);
        EXPECT_EQ(screen.CurrentTab()->categoryData()->clientID, c.opensOn);
        // The order counts: listeners hear of the screen before its tab. A single "selected" entry
        // also shows that the screen goes straight to its tab and does not open the first one on
        // the way.
        EXPECT_EQ(screenLog, (Ids{"shown", std::string("selected ") + c.opensOn}));
    }
    // The second case's screen is still open, on truck_skins, and serves for the tab switch below.
    ObjectCustomisationScreen& screen = *engine->FindFirst<ObjectCustomisationScreen>();
    ObjectCustomisationCategoryUIItem* trucks = screen.CurrentTab();
    ObjectCustomisationCategoryUIItem* gear = TabOf(screen, "gear");
    gear->button()->Press();
    engine->Step();
    EXPECT_EQ(gear->ShownState(), "Selected");
    EXPECT_EQ(trucks->ShownState(), "Normal");
    Ids shownIds;
    for (auto* b : screen.Buttons()) shownIds.push_back(b->ClientID());
    EXPECT_EQ(shownIds, (Ids{"gear_goggles", "gear_gloves", "gear_radio"}));
    // Searches the scene and not the screen's own list, so a button that left the list but stayed
    // in the scene would be counted.
    EXPECT_EQ(engine->FindAll<ObjectCustomisationUIItem>().size(), 3u);  // the trucks' buttons are gone

    int completed = 0;
    screen.SetOnComplete([&] { ++completed; });
    // Leaving must raise the hidden event and call the callback once, both before this call
    // returns.
    screen.OnBackPressed();
    EXPECT_EQ(screenLog.back(), "hidden");
    EXPECT_EQ(completed, 1);
}

TEST_F(ShopTest, ModelPartsShowExactlyTheWornItems) {
    settings.Price("hard_hats", "hat_orange", 150);
    ObjectCustomisationManager& manager = Manager();
    engine::SceneObject& model = engine->CreateObject("Worker");
    // Kept inactive while it is built, so the controller first wakes when every part is in place
    // and has its item data.
    model.SetActive(false);
    std::vector<engine::SceneObject*> parts;
    for (const char* id : {"hat_yellow", "hat_orange", "gear_goggles", "gear_gloves"}) {
        engine::SceneObject& part = engine->CreateObject(id);
        part.GetTransform().SetParent(&model.GetTransform());
        part.AddComponent<ObjectCustomisationItem>().SetData(manager.FindItem(id));
        parts.push_back(&part);
    }
    parts[1]->SetActive(false);  // hidden parts are found too
    model.AddComponent<ObjectCustomisationController>();
    // Waking the controller makes it collect the parts and apply what is worn. Only hat_yellow is
    // on at this point, as a default item, so the other three parts are hidden.
    model.SetActive(true);
    auto shown = [&] {
        std::vector<bool> out;
        for (auto* p : parts) out.push_back(p->ActiveSelf());
        return out;
    };
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false, false}));
    // Called on the manager directly, so no coins are needed. Each purchase also equips: the
    // orange hat takes the yellow one's place, while the two gear items are worn side by side.
    manager.ItemPurchased(manager.FindItem("hat_orange"));
    manager.ItemPurchased(manager.FindItem("gear_goggles"));
    manager.ItemPurchased(manager.FindItem("gear_gloves"));
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, true, true}));
    manager.ToggleEquipped(manager.FindItem("gear_goggles"));
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, false, true}));
    // This part was switched off before the controller woke, so finding it shows that the search
    // covers inactive children.
    EXPECT_EQ(model.GetComponent<ObjectCustomisationController>()->PartsOf("hat_orange").size(), 1u);
}

TEST_F(ShopTest, LookupsAnswerNeutrallyForUnknownIdsAndRepeatsCountOnce) {
    settings.Price("hard_hats", "hat_orange", 150);
    ObjectCustomisationManager& m = Manager();
    const auto hats = m.GetCategoryData("hard_hats");
    // A caller gets no error for an unknown id. The price falls back to a constant, yes-or-no
    // questions answer false, item and category lookups give null and the index is -1, so pointer
    // results must be tested before use.
    EXPECT_EQ(m.GetPrice("no_such_hat"), ObjectCustomisationManager::BACK_UP_COST);
    EXPECT_FALSE(m.IsVideoReward("no_such_hat"));
    EXPECT_EQ(m.GetItemDisplayImage("no_such_hat"), "");
    EXPECT_EQ(m.FindItem("no_such_hat"), nullptr);
    EXPECT_FALSE(m.IsValid(""));
    EXPECT_EQ(m.GetCategoryData("no_such_tab"), nullptr);
    EXPECT_EQ(m.GetIndexOfCategory(nullptr), -1);
    EXPECT_EQ(m.GetIndexOfCategory(m.GetCategoryData("gear")), 3);
    EXPECT_TRUE(m.IsVideoReward("hat_red"));
    EXPECT_TRUE(m.IsItemMultiEquip(m.FindItem("gear_radio")));

    // An id received twice is stored twice and owned once.
    m.TryUnlock(m.FindItem("hat_blue"));
    // TryUnlock() records ownership without equipping, which is why hat_yellow is still the worn
    // hat further down.
    m.TryUnlock(m.FindItem("hat_blue"));
    EXPECT_EQ(Unlocked("hard_hats"), (Ids{"hat_yellow", "hat_blue", "hat_blue"}));
    EXPECT_TRUE(m.HasUnlocked(hats, "hat_blue"));
    Ids locked;
    for (const auto& item : m.GetLockedItems(hats)) locked.push_back(item->clientID);
    // The locked items keep catalogue order, with the owned yellow and blue hats left out. The
    // doubled blue entry removes just one item.
    EXPECT_EQ(locked, (Ids{"hat_orange", "hat_white", "hat_red"}));

    // Multi-equip lists join with "_"; the stored text is the saved list record.
    const auto gear = m.GetCategoryData("gear");
    // Neither gear item has been unlocked in this test, and TryEquip() wears them all the same;
    // owning an item is not one of its conditions.
    m.TryEquip(m.FindItem("gear_radio"));
    m.TryEquip(m.FindItem("gear_gloves"));
    // Joined in the order the items were put on. The ids contain "_" themselves, so this text
    // can't be split back into ids; use the list for that.
    EXPECT_EQ(m.GetEquippedItemsAsSingleString(gear), "gear_radio_gear_gloves");
    EXPECT_EQ(m.GetObjectCustomisationID(gear), R"({"savedList":["gear_radio","gear_gloves"]})");
    EXPECT_EQ(m.GetObjectCustomisationID(nullptr), "");
    Ids worn;
    // A null entry becomes "?", so it shows up as a mismatch in the comparison and does not crash
    // the loop.
    for (const auto& item : m.GetEquippedItems()) worn.push_back(item ? item->clientID : "?");
    EXPECT_EQ(worn, (Ids{"hat_yellow", "paint_steel", "truck_red_cab", "gear_radio", "gear_gloves"}));

    // A random outfit: one item per single-equip category, a few distinct
    // ones (never all) for the multi-equip one.
    engine::Random random(7);
    for (int round = 0; round < 20; ++round) {
        auto outfit = m.GetRandomItems(random);
        // Checked first, so a category without an entry stops the test here and not at a lookup
        // below.
        ASSERT_EQ(outfit.size(), 4u);
        EXPECT_EQ(outfit["hard_hats"].size(), 1u);
        EXPECT_EQ(outfit["truck_skins"].size(), 1u);
        const auto& picks = outfit["gear"];
        EXPECT_LT(picks.size(), 3u);
        // The size test comes first and keeps the two index reads away from lists with fewer than
        // two picks.
        EXPECT_TRUE(picks.size() < 2 || picks[0] != picks[1]);
    }
}

TEST_F(ShopTest, WithoutASettingsRecordTheErrorIsLoggedAndSceneValuesStay) {
    // The document exists but has no shop record, which is a different case from having no
    // document.
    settings.document = std::make_shared<GS::GameSettings>();
    // Must exist before Manager(), because the error is logged while the manager starts.
    engine::LogCapture log;
    ObjectCustomisationManager& m = Manager();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Object customisation settings are null"));
    EXPECT_EQ(m.GetPrice("hat_orange"), 150);

    // Fresh settings arriving later are taken at once.
    settings.Price("hard_hats", "hat_white", 90, true);
    // The manager reads the new document within this call; no frame is stepped before the checks.
    GS::GameSettingsEvents::SendGameSettingsUpdatedEvent();
    EXPECT_EQ(m.GetPrice("hat_white"), 90);
    EXPECT_TRUE(m.IsVideoReward("hat_white"));
}

}  // namespace

namespace {

TEST_F(ShopTest, WithoutShowDefaultItemsTheShopLeavesThemOutButOutfitsKeepThem) {
    settings.Price("hard_hats", "hat_orange", 150);
    engine::SceneObject& object = engine->CreateObject("Shop");
    // Inactive until SetSceneValues() has run, so the manager does not start with an empty
    // catalogue.
    object.SetActive(false);
    ObjectCustomisationManager::ItemConfig hats;
    hats.category = engine::ResourceRef<ObjectCustomisationCategoryData>("Customisation/Categories/HardHats");
    for (const char* item : {"HatYellow", "HatOrange", "HatBlue"})
        hats.items.emplace_back(std::string("Customisation/Items/") + item);
    auto& m = object.AddComponent<ObjectCustomisationManager>();
    // The false turns off the listing of default items. It affects what the shop offers, not what
    // the player is given.
    m.SetSceneValues({hats}, false);
    object.SetActive(true);
    engine->Step();
    const auto category = m.GetCategoryData("hard_hats");
    Ids listed;
    for (const auto& item : m.GetDataForCategory(category)) listed.push_back(item->clientID);
    EXPECT_EQ(listed, (Ids{"hat_orange", "hat_blue"}));
    EXPECT_EQ(Unlocked("hard_hats"), Ids{"hat_yellow"});  // still owned and worn from the start
    EXPECT_EQ(Equipped("hard_hats"), Ids{"hat_yellow"});
    std::set<std::string> picked;
    engine::Random random(3);
    // at(0) throws if a round picks no hat. With three equally likely hats, 40 rounds would miss
    // one less than once in a million, and the fixed seed gives the same picks on every run.
    for (int round = 0; round < 40; ++round) picked.insert(m.GetRandomItems(random)["hard_hats"].at(0)->clientID);
    EXPECT_EQ(picked, (std::set<std::string>{"hat_yellow", "hat_orange", "hat_blue"}));
}

}  // namespace
