// Stage scene data for the tutorial and the camera rig reads into the
// components, references and all, and bad values are named.

#include <gtest/gtest.h>

#include "engine/register_types.h"
#include "engine/render/camera_brain.h"
#include "engine/render/virtual_camera.h"
#include "game/camera/camera_controller.h"
#include "game/events/gameplay_events.h"
#include "game/register_types.h"
#include "game/tutorial/central_oil_station_ftue_item.h"
#include "game/tutorial/ftue_controller.h"
#include "tests/engine/content/content_fixture.h"
#include "tests/game/support/fake_area.h"

namespace {

using namespace OilField;

class StageContent : public engine::test::ContentTest {
protected:
    StageContent() {
        engine::RegisterEngineTypes(m_registry);
        RegisterGameTypes(m_registry);
        // Registered here because neither layer knows this test type; without it the scene text
        // below could not name "FakeArea". Its Reflect is what lets the scene set m_id.
        m_registry.RegisterComponent<test_game::FakeArea>("FakeArea");
    }
    ~StageContent() override { GameplayEvents::RemoveAllListenersForTesting(); }
};

TEST_F(StageContent, StepsItemsAndViewsComeFromTheScene) {
    // A "#" value points at another object's id, not its name, and the loader turns it into the
    // component or object the field wants. "#pump" therefore has to arrive as an IFTUEArea, though
    // the scene just names an object. Numbers differ from one another where possible, so that
    // swapped fields would show.
    WriteScene("Stage", R"({"objects": [
        {"id": "station", "name": "Station", "components": [{"type": "FakeArea", "fields": {"m_id": "station"}}]},
        {"id": "pump", "name": "Pump", "components": [{"type": "FakeArea", "fields": {"m_id": "pump"}}]},
        {"id": "hint", "name": "Hint", "active": false},
        {"id": "hose", "name": "Hose step", "components": [{"type": "CentralOilStationFTUEItem", "fields": {
            "m_ftueObject": "#hint", "m_initialCentralOilConstructionArea": "#station",
            "m_connectionType": "CABLE", "m_hoseParticle": null}}]},
        {"name": "Tutorial", "components": [{"type": "FTUEController", "fields": {"m_ftueSteps": [
            {"ftueItem": "#hose", "requiredBuildsBeforeShow": ["#pump"], "minNumPipeConnectionsBeforeShow": 0,
             "minNumResourcesProducedBeforeShow": 2, "minNimResourcesCollectedBeforeShow": 1,
             "focusCamera": true, "delayBeforeCameraMove": 1.5, "delayAfterCameraMove": 2}]}}]},
        {"id": "brain", "name": "Main Camera", "tag": "MainCamera", "components": [
            {"type": "Camera"}, {"type": "CameraBrain"}]},
        {"id": "follow", "name": "Follow", "rotation": [52, 45, 0], "components": [{"type": "VirtualCamera"}]},
        {"name": "Cameras", "components": [{"type": "CameraController", "fields": {"m_cameraBrain": "#brain",
            "m_cameras": [{"m_camera": {"m_camera": "#follow", "m_maxPriority": 20, "m_minPriority": 1},
                           "m_type": "FOLLOW"}]}}]}
    ]})");
    ASSERT_TRUE(Scenes().LoadScene("Stage")) << ::testing::PrintToString(Scenes().LastErrors());

    FTUEController* tutorial = FTUEController::GetLevelController();
    ASSERT_NE(tutorial, nullptr);
    ASSERT_EQ(tutorial->Steps().size(), 1u);
    const FTUEController::FTUEStep& step = tutorial->Steps()[0];
    // The step holds the item by its base type, so the cast checks that the reference reached the
    // right kind of component.
    auto* item = dynamic_cast<CentralOilStationFTUEItem*>(step.ftueItem.Get());
    ASSERT_NE(item, nullptr);
    // The key joins the area's id and the connection type, so this one line checks both the
    // "#station" reference and the enum read from "CABLE".
    EXPECT_EQ(item->GetFTUEKey(), "stationCABLE");
    ASSERT_EQ(step.requiredBuildsBeforeShow.size(), 1u);
    EXPECT_EQ(step.requiredBuildsBeforeShow[0]->InteractionID(), "pump");
    EXPECT_EQ(step.minNumResourcesProducedBeforeShow, 2);
    EXPECT_EQ(step.minNimResourcesCollectedBeforeShow, 1);
    EXPECT_TRUE(step.focusCamera);
    EXPECT_FLOAT_EQ(step.delayBeforeCameraMove, 1.5f);
    EXPECT_FLOAT_EQ(step.delayAfterCameraMove, 2);

    CameraController* cameras = CameraController::GetLevelCameraController();
    ASSERT_NE(cameras, nullptr);
    ASSERT_NE(cameras->GetBrain(), nullptr);
    ASSERT_EQ(cameras->Cameras().size(), 1u);
    const auto& entry = cameras->Cameras()[0];
    EXPECT_EQ(entry.m_type, VirtualCameraType::FOLLOW);
    EXPECT_EQ(entry.m_camera.m_maxPriority, 20);
    // Two frames let the rig start and apply its first view. Follow is not that view, so its
    // camera gets m_minPriority, 1; asking for it by type then raises it to m_maxPriority, 20.
    m_engine.Step(2);
    EXPECT_EQ(entry.m_camera.GetCamera()->Priority(), 1) << "intro not done: the start view, so follow goes low";
    cameras->ChangeCamera(VirtualCameraType::FOLLOW);
    EXPECT_EQ(entry.m_camera.GetCamera()->Priority(), 20);

    // The same field as above with a name that is not a camera type. The load must fail as a
    // whole, not fall back to a default view.
    WriteScene("Bad", R"({"objects": [{"name": "Cameras", "components": [{"type": "CameraController",
        "fields": {"m_cameras": [{"m_type": "SIDEWAYS"}]}}]}]})");
    EXPECT_FALSE(Scenes().LoadScene("Bad"));
    const std::string errors = ::testing::PrintToString(Scenes().LastErrors());
    // The message has to give the full path, with list index and field, so that someone editing a
    // long scene can find the bad entry.
    EXPECT_NE(errors.find("m_cameras[0].m_type"), std::string::npos) << errors;
}

}  // namespace
