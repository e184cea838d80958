// The level tutorial: which steps show, hide or disable on each check, what
// completes each kind of item, what is saved per level, and the arrow.

#include "game/tutorial/ftue_controller.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "game/events/gameplay_events.h"
#include "game/events/hybrid_save_manager.h"
#include "game/tutorial/central_oil_station_ftue_item.h"
#include "game/tutorial/construction_area_ftue_item.h"
#include "game/tutorial/initial_barrel_ftue_item.h"
#include "game/tutorial/oil_deposit_ftue_item.h"
#include "game/tutorial/pipeline_upgrade_ftue_item.h"
#include "game/tutorial/player_ftue_arrow.h"
#include "game/tutorial/truck_ftue_item.h"
#include "tests/game/support/fake_area.h"
#include "tests/game/support/game_store.h"

namespace {

using namespace OilField;
using test_game::FakeArea;
using Step = FTUEController::FTUEStep;

// FakeArea is both a Component and an IFTUEArea, so the one object fills both arguments: the
// interface pointer the step calls through, and the object itself.
engine::Ref<IFTUEArea> AreaRef(FakeArea& area) { return engine::Ref<IFTUEArea>(&area, area); }

// The order of members matters: engine is a reference into game, so game has to be declared first.
// Tests build areas, then items, then the controller, because each takes pointers to the ones
// before.
struct Tutorial : ::testing::Test {
    test_game::GameStore game;
    engine::Engine& engine = game.engine;
    std::vector<std::string> focusLog;

    Tutorial() {
        // Cutting to three characters keeps one decimal, as in 0.500000 to "0.5"; an item shown
        // with delays of 1 and 2 would log its name followed by "1.0 2.0".
        GameplayEvents::FocusCameraTargetEvent.Add([this](engine::Transform* t, float before, float after) {
            focusLog.push_back(t->GetObject().Name() + " " + std::to_string(before).substr(0, 3) + " " +
                               std::to_string(after).substr(0, 3));
        });
    }
    // The camera listener captures this fixture, and the event hub is static, so it outlives the
    // test. Removing listeners here, before the members are destroyed, keeps a later event from
    // writing to a dead focusLog.
    ~Tutorial() override { GameplayEvents::RemoveAllListenersForTesting(); }

    // Each area gets an object of its own, so switching one off leaves the others alone. The id
    // becomes part of the saved key for items that take their key from their area.
    FakeArea& Area(const std::string& id) {
        FakeArea& a = engine.CreateObject("area " + id).AddComponent<FakeArea>();
        a.m_id = id;
        return a;
    }
    // Hints start off unless asked otherwise, so a hint found on later was switched on by its
    // item.
    engine::SceneObject& Hint(const std::string& name, bool on = false) {
        engine::SceneObject& h = engine.CreateObject(name);
        h.SetActive(on);
        return h;
    }
    // Items are created with their fields set, as a scene load does.
    template <class Item>
    Item& MakeItem(const std::string& name, engine::SceneObject* hint, std::function<void(Item&)> setUp = {}) {
        engine::SceneObject& o = engine.CreateObject(name);
        // The object stays inactive until the hint and the other fields are set, so that whatever
        // the item does on waking already sees them. Adding the component to an active object
        // would let it wake with no hint or area.
        o.SetActive(false);
        Item& item = o.AddComponent<Item>();
        item.SetFTUEObject(hint);
        if (setUp) setUp(item);
        o.SetActive(true);
        return item;
    }
    template <class Item>
    Item& AreaItem(const std::string& name, FakeArea& area, engine::SceneObject* hint) {
        // Capturing area by reference is fine here: MakeItem runs the callback before it returns
        // and does not keep it.
        return MakeItem<Item>(name, hint, [&](Item& i) { i.SetArea(&area); });
    }
    FTUEController& Controller(std::vector<Step> steps) {
        engine::SceneObject& o = engine.CreateObject("Tutorial");
        // Same order as for items: the steps are in place before the controller wakes.
        o.SetActive(false);
        FTUEController& c = o.AddComponent<FTUEController>();
        c.Steps() = std::move(steps);
        o.SetActive(true);
        return c;
    }
    // Everything but the item keeps its default, so a test sets just the conditions it is about. A
    // step left like this is due as soon as the steps are checked.
    static Step StepFor(FTUEItemBase& item) {
        Step s;
        s.ftueItem = &item;
        return s;
    }
    // Counts 60 frames to the second. The added half rounds to the nearest frame, since a plain
    // cast would drop a product that lands just under a whole number: 0.55 s gives 33 frames, 0.5
    // s gives 30.
    void Wait(float seconds) { engine.Step(static_cast<int>(seconds * 60 + 0.5f)); }
    static void SaveComplete(const std::string& key) {
        // Writes the flag straight to the store, as if an earlier session had finished the step,
        // without going through an item.
        HybridSaveManager::SaveBool(std::string(HybridSaveManager::FTUE_COMPLETE) + key, true);
    }
};

// "area on/off, hint on/off, showing" of each item, in step order.
std::string Describe(const std::vector<std::pair<FakeArea*, FTUEItemBase*>>& items) {
    std::string out;
    // The hint part is left out when an item has no hint object. A due step inside its delay reads
    // "second on, hint off, showing", which is how the tests tell showing from the hint being up.
    for (auto [area, item] : items) {
        if (!out.empty()) out += " | ";
        out += area->m_id + (area->IsOn() ? " on" : " off");
        if (item->GetFTUEObject()) out += item->GetFTUEObject()->ActiveSelf() ? ", hint on" : ", hint off";
        if (item->IsShowingFTUE()) out += ", showing";
    }
    return out;
}

// One controller is taken through a table of moments, each starting from the state the last one
// left, so the rows can't be reordered or run alone. After every row the whole scene is compared,
// which also catches a step that changed when it should not have.
TEST_F(Tutorial, EachCheckHidesCompleteStepsDisablesUnmetOnesAndShowsDueOnesUntilTheStageIsComplete) {
    FakeArea& done = Area("done");
    FakeArea& pump = Area("pump");
    FakeArea& second = Area("second");
    FakeArea& deposit = Area("deposit");
    FakeArea& late = Area("late");
    FakeArea& builtFirst = Area("station");
    // Has to come before the item is made: the item looks at its saved flag on creation, and an
    // unfinished one would switch the "done" area off. Its hint starts on so that the first check
    // can be seen to hide it.
    SaveComplete("done");
    auto& doneItem = AreaItem<ConstructionAreaFTUEItem>("done item", done, &Hint("done hint", true));
    auto& pumpItem = AreaItem<ConstructionAreaFTUEItem>("pump item", pump, &Hint("pump hint"));
    auto& secondItem = AreaItem<ConstructionAreaFTUEItem>("second item", second, &Hint("second hint"));
    auto& depositItem = AreaItem<OilDepositFTUEItem>("deposit item", deposit, &Hint("deposit hint"));
    auto& lateItem = AreaItem<ConstructionAreaFTUEItem>("late item", late, &Hint("late hint"));
    const std::vector<std::pair<FakeArea*, FTUEItemBase*>> all = {
        {&done, &doneItem}, {&pump, &pumpItem}, {&second, &secondItem}, {&deposit, &depositItem}, {&late, &lateItem}};
    EXPECT_EQ(Describe(all),
              "done on, hint on | pump off, hint off | second off, hint off | deposit off, hint off | late off, hint off")
        << "created: open steps switch their targets off, a finished one leaves the scene as it is";

    Step pumpStep = StepFor(pumpItem);
    // The station has no item and is not in the description; it serves just as the build that the
    // pump step waits for.
    pumpStep.requiredBuildsBeforeShow = {AreaRef(builtFirst)};
    Step secondStep = StepFor(secondItem);
    secondStep.delayBeforeCameraMove = 0.5f;
    Step depositStep = StepFor(depositItem);
    depositStep.minNumPipeConnectionsBeforeShow = 1;
    Step lateStep = StepFor(lateItem);
    // Two produced resources are needed, and none are reported until after the stage is complete.
    // The five sent then would be enough, so the step staying off shows that completion stopped
    // it.
    lateStep.minNumResourcesProducedBeforeShow = 2;
    FTUEController& tutorial = Controller({StepFor(doneItem), pumpStep, secondStep, depositStep, lateStep});
    ASSERT_EQ(FTUEController::GetLevelController(), &tutorial);

    struct Moment {
        const char* what;
        std::function<void()> act;
        const char* expected;
    } moments[] = {
        {"game started", [] { GameplayEvents::SendGameStartedEvent(); },
         "done on, hint off | pump off, hint off | second on, hint off, showing | deposit off, hint off | late off, "
         "hint off"},
        {"half a second later the hint is up", [&] { Wait(0.55f); },
         "done on, hint off | pump off, hint off | second on, hint on, showing | deposit off, hint off | late off, "
         "hint off"},
        {"a hose connected: two steps show at once", [&] { tutorial.IncreaseConnections(1); engine.Step(); },
         "done on, hint off | pump off, hint off | second on, hint on, showing | deposit on, hint on, showing | "
         "late off, hint off"},
        {"the station built", [&] { tutorial.RegisterMachineBuilt(builtFirst); engine.Step(); },
         "done on, hint off | pump on, hint on, showing | second on, hint on, showing | deposit on, hint on, "
         "showing | late off, hint off"},
        {"the second area paid", [&] { second.Pay(); engine.Step(); },
         "done on, hint off | pump on, hint on, showing | second on, hint off | deposit on, hint on, showing | "
         "late off, hint off"},
        {"stage complete, then what would show the last step", [&] {
             // The order is the point of this row: the stage completes first, and the count that
             // would make the last step due arrives after it.
             GameplayEvents::SendStageCompleteEvent();
             tutorial.IncreaseResourcesProduced(5);
             engine.Step();
         },
         "done on, hint off | pump on, hint on, showing | second on, hint off | deposit on, hint on, showing | "
         "late off, hint off"},
    };
    for (const Moment& m : moments) {
        m.act();
        EXPECT_EQ(Describe(all), m.expected) << m.what;
    }
    EXPECT_TRUE(secondItem.HasCompleteFTUE());
    EXPECT_EQ(tutorial.NumResourcesProduced(), 5) << "counts still add up";
    // The pump step stayed up while later events came in. A second "listen" would mean it had
    // subscribed again, and paying the area would then run its completion twice.
    EXPECT_EQ(pump.m_calls, (std::vector<std::string>{"listen"})) << "one completion callback per showing";
    EXPECT_TRUE(focusLog.empty()) << "no step asked for the camera";
}

TEST_F(Tutorial, RegistrationsCountOnceAndQueriesFollowTheSteps) {
    FakeArea& station = Area("station");
    FakeArea& pump = Area("pump");
    auto& focused = AreaItem<ConstructionAreaFTUEItem>("focused", pump, nullptr);
    auto& upgrade = AreaItem<ConstructionAreaFTUEItem>("after upgrade", station, nullptr);
    Step first = StepFor(focused);
    // The first step has two conditions, a build and one produced resource, and they are met in
    // separate rows to show that either alone is not enough.
    first.requiredBuildsBeforeShow = {AreaRef(station)};
    first.minNumResourcesProducedBeforeShow = 1;
    first.focusCamera = true;
    Step second = StepFor(upgrade);
    // No upgrade is ever registered in this test, so this step is never shown. The next-step query
    // still returns it, because that query leaves upgrades out.
    second.requiredUpgradesBeforeShow = {AreaRef(pump)};
    FTUEController& tutorial = Controller({first, second});

    struct Moment {
        const char* what;
        std::function<void()> act;
        bool focusing;
        const char* next;  // item GetNextFtueItemTransform points at
        bool allComplete;
    } moments[] = {
        {"before the game started", [] {}, false, "after upgrade", false},
        {"started: the first step still lacks its build", [] { GameplayEvents::SendGameStartedEvent(); }, false,
         "after upgrade", false},
        {"built twice", [&] { tutorial.RegisterMachineBuilt(station); tutorial.RegisterMachineBuilt(station); },
         false, "after upgrade", false},
        {"one cycle produced", [&] { tutorial.IncreaseResourcesProduced(1); }, true, "focused", false},
        {"the focused step paid", [&] { pump.Pay(); }, false, "after upgrade", false},
        {"the upgrade step saved complete", [&] { upgrade.CompleteFTUE(); }, false, "none", true},
    };
    // No frame is stepped in this test, so the answers have to be right immediately after each
    // act. When both steps qualify, the earlier one wins, which is why "focused" replaces "after
    // upgrade" once the resource is produced.
    for (const Moment& m : moments) {
        m.act();
        EXPECT_EQ(tutorial.IsFocusing(), m.focusing) << m.what;
        engine::Transform* next = tutorial.GetNextFtueItemTransform();
        EXPECT_EQ(next ? next->GetObject().Name() : "none", m.next) << m.what << " (upgrades are not asked)";
        EXPECT_EQ(tutorial.AreAllStepsComplete(), m.allComplete) << m.what;
    }
    // Showing this step would have subscribed to the station, so an empty call list confirms it
    // was not shown, although the query named it.
    EXPECT_EQ(station.m_calls.size(), 0u);
    EXPECT_TRUE(Controller({}).AreAllStepsComplete()) << "no steps";
}

TEST_F(Tutorial, AStepFinishedDuringItsDelayNeverShowsNorMovesTheCamera) {
    FakeArea& deposit = Area("deposit");
    auto& item = AreaItem<OilDepositFTUEItem>("deposit item", deposit, &Hint("arrow"));
    Step step = StepFor(item);
    step.focusCamera = true;
    step.delayBeforeCameraMove = 1;
    step.delayAfterCameraMove = 2;
    // Calls the check directly instead of starting the game. The returned reference need not be
    // kept, as the engine owns the controller.
    Controller({step}).CheckFTUESteps();
    EXPECT_TRUE(item.IsShowPending());

    Wait(0.5f);
    // This falls at frame 30 of a 60-frame delay. Pay runs just the callbacks the area already
    // holds, so the item must have subscribed before its hint came up. The two seconds that follow
    // run well past the moment the hint and camera were due.
    deposit.Pay();  // drilled before the hint came up
    Wait(2);
    EXPECT_FALSE(item.GetFTUEObject()->ActiveSelf());
    EXPECT_FALSE(item.IsShowingFTUE());
    EXPECT_TRUE(item.HasCompleteFTUE());
    EXPECT_TRUE(focusLog.empty()) << "the camera stays with the player";
}

TEST_F(Tutorial, CompletionIsSavedPerLevelUnderTheItemKey) {
    FakeArea& station = Area("station");
    FakeArea& truck = Area("truck");
    auto& oil = AreaItem<CentralOilStationFTUEItem>("oil", station, nullptr);
    // Shares its area with the oil item, so the two keys differ by connection type alone:
    // "stationOIL_PIPE" and "stationCABLE". Without that part, finishing one would finish the
    // other.
    auto& cable = MakeItem<CentralOilStationFTUEItem>("cable", nullptr, [&](CentralOilStationFTUEItem& i) {
        i.SetArea(&station);
        i.SetConnectionType(CentralOilStationFTUEItem::ConnectionType::CABLE);
    });
    auto& barrels = MakeItem<InitialBarrelFTUEItem>("barrels", nullptr);
    auto& pipeline = MakeItem<PipelineUpgradeFTUEItem>("pipeline", nullptr);
    auto& truckItem = AreaItem<TruckFTUEItem>("truck", truck, nullptr);
    // Each entry is a common prefix, the item's key and the level, such as "stationCABLE" followed
    // by "_l0". Barrels and pipeline have no area to take an id from and use fixed keys. Changing
    // a key would orphan progress already saved under it.
    struct Case {
        FTUEItemBase* item;
        const char* entry;
    } cases[] = {
        {&oil, "bool_value_ftue_completestationOIL_PIPE_l0"},
        {&cable, "bool_value_ftue_completestationCABLE_l0"},
        {&barrels, "bool_value_ftue_completeinitial_barrels_l0"},
        {&pipeline, "bool_value_ftue_completepipeline_upgrade_ftue_l0"},
        {&truckItem, "bool_value_ftue_completetruck_l0"},
    };
    for (const Case& c : cases) {
        // Entries joins all names with commas, so a flag left from the case before would break the
        // comparison. The level is set back too, as each case ends in level 1.
        game.Hybrid().DeleteAll(game.preferences);
        game.SetLevel(0);
        c.item->CompleteFTUE();
        EXPECT_EQ(game.Entries(), c.entry);
        EXPECT_TRUE(c.item->HasCompleteFTUE()) << c.entry;
        // The saved entry is still there; just the level changes, so the answer can differ only
        // because the level is part of the name.
        game.SetLevel(1);
        EXPECT_FALSE(c.item->HasCompleteFTUE()) << c.entry << " is not complete in another level";
    }
}

TEST_F(Tutorial, EachItemKindShowsAndCompletesInItsOwnWay) {
    FakeArea& station = Area("station");
    FakeArea& truck = Area("truck");
    FakeArea& pumpA = Area("pump_a");
    FakeArea& pumpB = Area("pump_b");
    // Starts on so that the item switching it off can be seen.
    engine::SceneObject& hose = Hint("hose effect", true);
    auto& stationItem = MakeItem<CentralOilStationFTUEItem>("station item", &Hint("station hint"),
                                                             [&](CentralOilStationFTUEItem& i) {
                                                                 i.SetArea(&station);
                                                                 i.SetHoseParticle(&hose);
                                                             });
    auto& barrels = MakeItem<InitialBarrelFTUEItem>("barrels", &Hint("barrel hint"));
    auto& pipeline = MakeItem<PipelineUpgradeFTUEItem>("pipeline", nullptr, [&](PipelineUpgradeFTUEItem& i) {
        i.AddArea(&pumpA);
        i.AddArea(&pumpB);
    });
    auto& truckItem = AreaItem<TruckFTUEItem>("truck item", truck, &Hint("truck hint"));
    engine.Step();
    EXPECT_FALSE(hose.ActiveSelf()) << "the hose effect starts off";
    EXPECT_TRUE(station.IsOn()) << "the station item never switches its area off";
    EXPECT_FALSE(truck.IsOn()) << "the truck waits for its step";

    // The first barrel picked up completes its step even unseen.
    GameplayEvents::SendResourceCollectedEvent();
    EXPECT_TRUE(barrels.HasCompleteFTUE());

    stationItem.ShowFTUE(0);
    // The delay of 3 should have no effect: one frame later both areas have been asked for their
    // upgrade. The repeated call checks that showing twice does not ask twice.
    pipeline.ShowFTUE(3);
    pipeline.ShowFTUE(3);
    truckItem.ShowFTUE(0);
    engine.Step();
    EXPECT_TRUE(hose.ActiveSelf());
    EXPECT_TRUE(stationItem.GetFTUEObject()->ActiveSelf());
    EXPECT_EQ(pumpA.m_calls, (std::vector<std::string>{"next upgrade"})) << "once while showing, no delay";
    EXPECT_EQ(pumpB.m_calls, (std::vector<std::string>{"next upgrade"}));
    EXPECT_TRUE(pipeline.IsShowingFTUE());
    EXPECT_TRUE(truck.IsOn());
    // The list also fixes the order: containers are set up before the truck area is told to
    // appear.
    EXPECT_EQ(truck.m_calls, (std::vector<std::string>{"containers", "appear"}));
    EXPECT_TRUE(truckItem.GetFTUEObject()->ActiveSelf());

    GameplayEvents::SendPipeConnectedEvent();
    EXPECT_FALSE(hose.ActiveSelf());
    EXPECT_FALSE(stationItem.GetFTUEObject()->ActiveSelf()) << "no animator: off at once";
    EXPECT_TRUE(stationItem.HasCompleteFTUE());

    truckItem.HideFTUE(false);  // the player's first interaction with the truck
    EXPECT_TRUE(truckItem.HasCompleteFTUE());
    EXPECT_TRUE(truckItem.GetFTUEObject()->ActiveSelf()) << "the truck's hide only saves";
    EXPECT_FALSE(pipeline.HasCompleteFTUE()) << "nothing completes the upgrade offer";
}

TEST_F(Tutorial, ItemsWithoutAHintAndControllersOfUnloadedStagesAreSafe) {
    FakeArea& deposit = Area("deposit");
    auto& item = AreaItem<OilDepositFTUEItem>("bare deposit", deposit, nullptr);
    EXPECT_EQ(item.GetFTUEAnimator(), nullptr);
    item.ShowFTUE(0);
    engine.Step();
    deposit.Pay();
    EXPECT_TRUE(item.HasCompleteFTUE());

    engine::Scene& stage = engine.CreateScene("Stage");
    engine::SceneObject& holder = engine.CreateObject("Tutorial", nullptr, &stage);
    holder.AddComponent<FTUEController>();
    ASSERT_NE(FTUEController::GetLevelController(), nullptr);
    // Unloading destroys the controller, so the static pointer to it must be cleared and its event
    // listeners removed. The event sent at the end would otherwise call into the destroyed object.
    engine.UnloadScene(stage);
    EXPECT_EQ(FTUEController::GetLevelController(), nullptr) << "reporters find no controller, not a dead one";
    GameplayEvents::SendGameStartedEvent();  // its listeners went with it
}

TEST_F(Tutorial, TheArrowPointsAtTheNextStepInTheFirstLevelOnly) {
    FakeArea& deposit = Area("deposit");
    auto& item = AreaItem<OilDepositFTUEItem>("deposit item", deposit, nullptr);
    // Raised to height 3 so that the arrow has a slope to ignore when it turns towards the step.
    item.GetTransform().SetPosition({10, 3, 10});
    Step step = StepFor(item);
    step.minNumPipeConnectionsBeforeShow = 1;
    FTUEController& tutorial = Controller({step});

    struct Rig {
        engine::SceneObject* player;
        engine::SceneObject* sprite;
        PlayerFTUEArrow* arrow;
    };
    // Builds Stage root, Player, Arrow and Sprite, each the child of the one before. The arrow
    // object is inactive while its sprite and smoothing are set, for the same reason as in
    // MakeItem.
    auto makeArrow = [&] {
        engine::SceneObject& stage = engine.CreateObject("Stage root");
        engine::SceneObject& player = engine.CreateObject("Player", &stage.GetTransform());
        engine::SceneObject& arrowObject = engine.CreateObject("Arrow", &player.GetTransform());
        engine::SceneObject& sprite = engine.CreateObject("Sprite", &arrowObject.GetTransform());
        arrowObject.SetActive(false);
        auto& arrow = arrowObject.AddComponent<PlayerFTUEArrow>();
        arrow.SetSpriteHolder(&sprite);
        arrow.SetSmoothing(0.05f);
        arrowObject.SetActive(true);
        return Rig{&player, &sprite, &arrow};
    };

    // The level is set before the arrow is made, and a second rig is built for level 0, because
    // the first one has already switched itself off.
    game.SetLevel(1);
    Rig later = makeArrow();
    engine.Step();
    EXPECT_FALSE(later.arrow->GetObject().ActiveSelf()) << "switched off in later levels";
    EXPECT_FALSE(later.arrow->IsActive());

    game.SetLevel(0);
    Rig first = makeArrow();
    engine.Step(2);
    engine::Transform& arrow = first.arrow->GetTransform();
    EXPECT_EQ(arrow.Parent(), &first.player->GetTransform().Root()) << "moved out from under the player";
    EXPECT_EQ(first.arrow->GetFollowTransform(), &first.player->GetTransform());
    EXPECT_FALSE(first.sprite->ActiveSelf()) << "nothing due: hidden";

    tutorial.IncreaseConnections(1);
    first.player->GetTransform().SetPosition({2, 0, 0});
    engine.Step(60);
    EXPECT_TRUE(first.sprite->ActiveSelf());
    const engine::Vector3 at = arrow.Position();
    EXPECT_NEAR(at.x, 2, 1e-4f);
    EXPECT_NEAR(at.y, PlayerFTUEArrow::GROUND_Y_OFFSET, 1e-4f);
    EXPECT_NEAR(at.z, 0, 1e-4f);
    // From the player at (2, 0, 0) to the step at (10, 3, 10) is (8, 3, 10); dropping the height
    // leaves (8, 0, 10). The turn is smoothed, so a second of frames is allowed and one degree of
    // error.
    const engine::Vector3 wanted = engine::Vector3{8, 0, 10}.Normalised();
    EXPECT_NEAR(engine::Vector3::Angle(arrow.Forward(), wanted), 0, 1.0f) << "turned level towards the step";

    deposit.Pay();
    engine.Step();
    EXPECT_FALSE(first.sprite->ActiveSelf()) << "every step done: hidden again";
}

}  // namespace
