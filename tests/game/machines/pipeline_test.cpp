/*
 * Takes a hose with a simulated rope through its life: appearing, being grabbed, gliding into a
 * station's zone, being saved and being put back on the next load. The tests build machines with
 * Station() and Hose() and then advance the engine by frames, because appearing and gliding take
 * time. Within a test the save store outlives the machines, so a hose built again with the same id
 * finds what the earlier one wrote. Further tests cover which saved targets are accepted, how
 * upgrades change the time reduction, and a connector that runs out of zones.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/rope/rope.h"
#include "engine/rope/rope_attachment.h"
#include "engine/rope/rope_cursor.h"
#include "engine/rope/rope_solver.h"
#include "game/events/hybrid_save_manager.h"
#include "game/machines/central_oil_station.h"
#include "game/machines/machine_animator_central_oil_station.h"
#include "game/machines/machine_pipeline_connector.h"
#include "game/machines/machine_pipeline_connector_data.h"
#include "game/machines/machine_pipeline_connector_zone.h"
#include "game/machines/machine_resource_landing_area.h"
#include "game/machines/pipe_analytics.h"
#include "game/machines/pipeline_oil.h"
#include "game/machines/rope_dragging_controller.h"
#include "game/machines/rope_size_pulser.h"
#include "tests/game/machines/machine_fixture.h"

namespace {

using namespace OilField;
using test_game::Animated;

// A hose as the scene sets one up: the pump with its model, a 12-unit
// rope pinned at the pump, its handle, and the pulse; and a station with
// two oil zones.
class PipelineTest : public ::testing::Test {
protected:
    test_game::MachineWorld world;
    engine::Engine& engine = world.engine;
    engine::SceneObject& player = engine.CreateObject("HoldPoint");

    PipelineOil& Hose(const char* id = "hose") {
        engine::SceneObject& root = engine.CreateObject("Pump");
        // The root stays inactive until its id, parts and model are set, so it goes live with
        // those in place. The attachments are the exception: they get their rope after activation.
        root.SetActive(false);
        auto& hose = root.AddComponent<PipelineOil>();
        hose.GiveMachineID(id);
        root.AddComponent<PipeAnalytics>();
        auto& model = Animated(engine, "Model", &root.GetTransform(), test_game::AppearClips());
        engine::SceneObject& ropeObject = engine.CreateObject("Rope", &root.GetTransform());
        ropeObject.GetTransform().SetLocalEulerAngles({0, 90, 0});
        auto& solver = ropeObject.AddComponent<engine::RopeSolver>();
        auto& rope = ropeObject.AddComponent<engine::Rope>();
        // Indices run from 0 to 23, which is why the connection test reads particle 23 as the
        // rope's end.
        rope.SetParticleCount(24);
        ropeObject.AddComponent<engine::RopeCursor>();
        auto& start = ropeObject.AddComponent<engine::RopeAttachment>();
        start.SetGroup(0);
        start.SetTarget(&root.GetTransform());
        // This attachment and the next both hold group 1, the handle's end, while group 0 is
        // pinned to the pump.
        auto& end = ropeObject.AddComponent<engine::RopeAttachment>();
        end.SetGroup(1);
        auto& extended = ropeObject.AddComponent<engine::RopeAttachment>();
        extended.SetGroup(1);
        auto& pulser = ropeObject.AddComponent<RopeSizePulser>();
        engine::SceneObject& handle = engine.CreateObject("Handle", &root.GetTransform());
        auto& controller = root.AddComponent<RopeDraggingController>();
        controller.SetParts(&handle.GetTransform(), &end, &extended);
        // The first 0.2 is the base time reduction and the second is what one upgrade adds. The
        // final 0.8 is the stretching scale once connected; until then the rope is at 1.
        hose.SetParts(PipelineConnectorType::OIL, &solver, &controller, &pulser, nullptr, 0.2f, 0.2f, 0.1f, 0.8f);
        SetModel(hose, model.GetTransform());
        root.SetActive(true);
        // The attachments found their rope once it was created.
        start.SetRope(&rope);
        end.SetRope(&rope);
        extended.SetRope(&rope);
        return hose;
    }
    static void SetModel(PipelineOil& hose, engine::Transform& model);

    CentralOilStation& Station() {
        engine::SceneObject& root = engine.CreateObject("Station");
        root.GetTransform().SetPosition({10, 0, 0});
        root.SetActive(false);
        auto& station = root.AddComponent<CentralOilStation>();
        station.GiveMachineID("station");
        engine::SceneObject& c = engine.CreateObject("Connector", &root.GetTransform());
        auto& connector = c.AddComponent<MachinePipelineConnector>();
        std::vector<MachinePipelineConnectorZone*> zones;
        for (int i = 0; i < 2; ++i) {
            engine::SceneObject& z = engine.CreateObject("Zone" + std::to_string(i), &c.GetTransform());
            // The station stands at x = 10, so the zones lie at (10, 0, 0) and (10, 0, 4) in the
            // world.
            z.GetTransform().SetLocalPosition({0, 0, static_cast<float>(i) * 4});
            zones.push_back(&z.AddComponent<MachinePipelineConnectorZone>());
        }
        engine.CreateObject("OilZones", &c.GetTransform())
            .AddComponent<MachinePipelineConnectorData>()
            .SetZones(PipelineConnectorType::OIL, zones);
        engine::SceneObject& grid = engine.CreateObject("Landing", &root.GetTransform());
        auto& landing = grid.AddComponent<MachineResourceLandingArea>();
        landing.SetLayout({1, 1, 1}, {1, 1}, 1, nullptr);
        station.SetParts(&landing, &connector, {}, nullptr);
        auto& tower = Animated(engine, "Tower", &root.GetTransform(), test_game::CycleClips());
        tower.GetObject().AddComponent<MachineAnimatorCentralOilStation>().SetAnimators(&tower, nullptr, nullptr);
        root.SetActive(true);
        return station;
    }
    void Frames(int n) { engine.Step(n); }
    engine::RopeSolver& SolverOf(PipelineOil& hose) { return *hose.GetController()->GetSolver(); }
};

// The model is a protected field of the machine; a small door for the test.
struct HoseDoor : PipelineOil {
    static void Model(PipelineOil& hose, engine::Transform& model) {
        static_cast<HoseDoor&>(hose).m_model = engine::Ref<engine::Transform>(&model, model.GetObject());
    }
};
void PipelineTest::SetModel(PipelineOil& hose, engine::Transform& model) { HoseDoor::Model(hose, model); }

TEST_F(PipelineTest, GrabConnectSaveAndRestoreOnLoad) {
    CentralOilStation& station = Station();
    PipelineOil& hose = Hose();
    // The appear clip lasts 0.5 s, or 30 frames at 60 a second. Two frames are well inside it, and
    // the 40 that follow go past its end.
    Frames(2);
    EXPECT_FALSE(hose.CanGrab()) << "still appearing";
    EXPECT_FALSE(SolverOf(hose).Enabled());
    EXPECT_FALSE(hose.Grab(player.GetTransform()));
    Frames(40);
    ASSERT_TRUE(hose.CanGrab());
    EXPECT_TRUE(SolverOf(hose).Enabled());
    EXPECT_EQ(SolverOf(hose).Gravity().y, -100.0f);
    EXPECT_NEAR(hose.GetController()->GetRope()->RestLength(), 12.0f, 1e-5f);

    ASSERT_TRUE(hose.Grab(player.GetTransform()));
    // Walked to the station: 7.8 s, then a 0.1 s glide into the zone.
    player.GetTransform().SetPosition({9, 0, 3.5f});
    // Walk and glide add up to 7.9 s, which the report gives as 7 because it counts whole seconds.
    // Some more frames here could turn that into 8.
    Frames(468);
    EXPECT_NEAR(engine::Vector3::Distance(hose.GetAttachmentPoint(), player.GetTransform().Position()), 0, 1e-3f);

    std::vector<std::string> order;
    // The state is read inside the callback, so the text records what a listener sees at that
    // moment and not the final result.
    auto record = [&] {
        order.push_back(std::string("callback:") + (hose.IsConnected() ? "connected" : "not connected") +
                        (hose.GetController()->GetRope()->StretchingScale() == 1.0f ? ",slack" : ",tight"));
    };
    // From the handle at (9, 0, 3.5), zone 0 is about 3.64 away and zone 1 about 1.12, so the hose
    // must end up in zone 1.
    ASSERT_TRUE(station.GetConnector()->AttachPipeline(station, hose, record));
    // The test goes to the connector directly and not through TryConnect, so it gives the hose the
    // station's id itself.
    hose.RegisterConnectedToMachineID("station");
    // Six frames are the 0.1 s of the glide, so the hose has just arrived.
    Frames(6);
    ASSERT_TRUE(hose.IsConnected());
    EXPECT_EQ(order, std::vector<std::string>{"callback:not connected,slack"}) << "the connector's callback comes first";
    EXPECT_FLOAT_EQ(hose.GetController()->GetRope()->StretchingScale(), 0.8f);
    EXPECT_EQ(SolverOf(hose).Gravity().y, 0.0f);
    EXPECT_FALSE(SolverOf(hose).CollisionsEnabled());
    // Zone 1 is the nearer of the two to where the handle was.
    EXPECT_EQ(world.Saved("hose_connectedID", -1), 1);
    EXPECT_EQ(HybridSaveManager::GetString("hose_connected"), "station");
    PipeAnalytics& analytics = *hose.GetAnalytics();
    ASSERT_EQ(analytics.ReportCount(), 1);
    EXPECT_EQ(analytics.LastReport().seconds, 7);
    EXPECT_EQ(analytics.LastReport().machineFrom, "hose");
    EXPECT_EQ(analytics.LastReport().machineTo, "station");
    Frames(30);
    EXPECT_NEAR(engine::Vector3::Distance(hose.GetController()->GetRope()->GetParticlePosition(23),
                                          engine::Vector3{10, 0.5f, 4}),
                0, 0.05f)
        << "the rope's end is pinned above its zone";

    // The next visit: the same ids, the handle anywhere; the hose goes back
    // into zone 1 without a report and cannot be taken on the way.
    engine.Destroy(station.GetObject());
    engine.Destroy(hose.GetObject());
    // The step carries out the destruction, so the old machines are gone before new ones take the
    // same ids. The save entries stay, and the new hose is restored from them.
    engine.Step();
    CentralOilStation& again = Station();
    PipelineOil& restored = Hose();
    Frames(40);
    // The fresh hose could be grabbed after a similar wait, so this refusal comes from the saved
    // connection and not from the appear clip.
    EXPECT_FALSE(restored.Grab(player.GetTransform())) << "not grabbable while it glides into its zone";
    Frames(10);
    EXPECT_TRUE(restored.IsConnected());
    EXPECT_EQ(again.GetConnector()->ConnectedCount(), 1);
    EXPECT_EQ(restored.GetAnalytics()->ReportCount(), 0);
    EXPECT_NEAR(restored.GetAttachmentPoint().z, 4, 1e-3f);
    EXPECT_FALSE(restored.CanGrab());
    // The exact point in the cycle does not matter, and the single-slot grid may already be full.
    // What counts is that the station left IDLE although the test never called it to connect.
    EXPECT_TRUE(again.IsState(MachineBase::States::PROCESS) || again.IsState(MachineBase::States::PROCESSED) ||
                again.IsState(MachineBase::States::BLOCK));
}

TEST_F(PipelineTest, RestoreNeedsAProducerOfTheLoadedStage) {
    struct Case {
        const char* saved;
        bool connects;
    };
    Station();
    const Case cases[] = {{"station", true}, {"elsewhere", false}, {"hose", false}};  // "hose": a pump, not a producer
    for (const Case& c : cases) {
        HybridSaveManager::SaveString("hose_connected", c.saved);
        // An index of -1 names no zone, so the closest free one will do and the outcome depends on
        // the saved name alone.
        HybridSaveManager::SaveInt("hose_connectedID", -1);
        PipelineOil& hose = Hose();
        Frames(60);
        EXPECT_EQ(hose.IsConnected(), c.connects) << c.saved;
        EXPECT_EQ(hose.CanGrab(), !c.connects) << c.saved;
        // The hose must be gone before the next round builds another with the same id.
        engine.Destroy(hose.GetObject());
        engine.Step();
    }
}

TEST_F(PipelineTest, ReductionGrowsWithTheHosesUpgrades) {
    PipelineOil& hose = Hose();
    struct Case {
        int savedIndex;
        float reduction;
    };
    // The result is 0.2 + 0.2 * (index + 1): -1 stands for no upgrade and gives 0.2, and 1 gives
    // 0.6. The index is read from the store at the time of the call, so one hose serves for the
    // three cases.
    const Case cases[] = {{-1, 0.2f}, {0, 0.4f}, {1, 0.6f}};
    for (const Case& c : cases) {
        HybridSaveManager::SaveInt("_upgrade_index" "hose", c.savedIndex);
        EXPECT_NEAR(hose.GetProcessTimeReduction(), c.reduction, 1e-6f) << c.savedIndex;
    }
}

TEST_F(PipelineTest, AConnectorWithoutAFreeZoneOfTheTypeTakesNothing) {
    CentralOilStation& station = Station();
    PipelineOil& a = Hose("hoseA");
    PipelineOil& b = Hose("hoseB");
    PipelineOil& c = Hose("hoseC");
    Frames(40);
    EXPECT_TRUE(station.TryConnect(a));
    EXPECT_TRUE(station.TryConnect(b));
    EXPECT_FALSE(station.TryConnect(c)) << "both oil zones are taken";
    EXPECT_EQ(world.Saved("hoseC_connectedID", -1), -1) << "nothing written for it";
    Frames(10);
    EXPECT_FALSE(c.IsConnected());
    EXPECT_EQ(station.GetConnector()->ConnectedCount(), 2);
    // A damaged saved index falls back to the closest free zone.
    HybridSaveManager::SaveInt("hoseD_connectedID", 99);
    // A second station supplies free zones, since the first has none left. With two zones, index
    // 99 is out of range.
    CentralOilStation& other = Station();
    PipelineOil& d = Hose("hoseD");
    Frames(40);
    EXPECT_TRUE(other.TryConnect(d));
}

}  // namespace
