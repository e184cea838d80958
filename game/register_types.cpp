/*
 * Connects the game layer to the engine at start-up in three separate steps. The first gives the
 * game's classes the text names by which content refers to them, the second is the game's place to
 * add start-up managers, and the third loads the physics settings and hands them to the physics
 * world. No state is kept here between calls: results go into the registry or the engine passed
 * in. The names have to be registered before content that uses them is loaded, and only the
 * physics step reports failure, by its return value and an optional message.
 */
#include "game/flow/fake_splash_screen.h"
#include "game/register_types.h"

#include "core_framework/startup/startup_modules.h"
#include "engine/content/resources.h"
#include "engine/content/type_registry.h"
#include "engine/core/engine.h"
#include "engine/physics/collision_matrix.h"
#include "engine/physics/physics_world.h"
#include "game/events/config_params.h"
#include "game/events/game_tags_layers.h"
#include "game/events/project_components.h"
#include "game/events/project_save_data_interface.h"
#include "game/camera/camera_controller.h"
#include "game/camera/face_camera.h"
#include "game/camera/rotate_flare_holder.h"
#include "game/camera/wobble.h"
#include "game/interaction/construction_area.h"
#include "game/areas/oil_deposit.h"
#include "game/areas/truck.h"
#include "game/areas/truck_interaction.h"
#include "game/interaction/interaction_area.h"
#include "game/machines/central_oil_station.h"
#include "game/machines/distillation_plant.h"
#include "game/machines/machine_animator_central_oil_station.h"
#include "game/machines/machine_animator_distillation_plant.h"
#include "game/machines/machine_animator_oil_spot.h"
#include "game/machines/machine_animator_windmill.h"
#include "game/machines/machine_blocked_animator.h"
#include "game/player/character_animator.h"
#include "game/player/player.h"
#include "game/player/player_hard_hat.h"
#include "game/player/player_input.h"
#include "game/resources/character_bag.h"
#include "game/machines/machine_pipeline_connector.h"
#include "game/machines/machine_pipeline_connector_data.h"
#include "game/machines/machine_pipeline_connector_zone.h"
#include "game/machines/machine_resource_input_area.h"
#include "game/machines/machine_resource_landing_area.h"
#include "game/machines/pipe_analytics.h"
#include "game/machines/pipeline_oil.h"
#include "game/machines/pipeline_windmill.h"
#include "game/machines/resources_input_machine_ui.h"
#include "game/machines/rope_dragging_controller.h"
#include "game/machines/rope_size_pulser.h"
#include "game/interaction/speech_bubble_animator.h"
#include "game/resources/resource_animator.h"
#include "game/resources/resource_item.h"
#include "game/resources/resources_counter_ui.h"
#include "game/tutorial/central_oil_station_ftue_item.h"
#include "game/tutorial/construction_area_ftue_item.h"
#include "game/tutorial/ftue_animator.h"
#include "game/tutorial/ftue_controller.h"
#include "game/tutorial/initial_barrel_ftue_item.h"
#include "game/tutorial/oil_deposit_ftue_item.h"
#include "game/tutorial/pipeline_upgrade_ftue_item.h"
#include "game/tutorial/player_ftue_arrow.h"
#include "game/tutorial/truck_ftue_item.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_manager.h"
#include "game/flow/level_stage_overrider.h"
#include "game/flow/level_time_manager.h"
#include "game/flow/screens/game_screen.h"
#include "game/flow/screens/level_complete_screen.h"
#include "game/flow/screens/stage_complete_screen.h"
#include "game/flow/screens/start_screen.h"
#include "game/levels/game_server_interface.h"
#include "game/levels/level_data_local.h"
#include "game/capture/cpi_animation_player.h"
#include "game/capture/cpi_canvas.h"
#include "game/capture/cpi_completed_event.h"
#include "game/capture/cpi_ftue.h"
#include "game/capture/cpi_level_complete_screen.h"

namespace OilField {

// Each call ties a C++ class, the template argument, to the text beside it. The text is not
// derived from the class, so renaming a class leaves its content name as it was, and a misspelt
// text still compiles. A new class needs its own line here before content can name it.
void RegisterGameTypes(engine::TypeRegistry& registry) {
    registry.RegisterComponent<ProjectSaveDataInterface>("ProjectSaveDataInterface");
    // The text names carry no namespace. This class is qualified only because it lives in
    // BRGameplay; content sees it as a plain name like the rest.
    registry.RegisterComponent<BRGameplay::FakeSplashScreen>("FakeSplashScreen");
    registry.RegisterComponent<GameTagsLayers>("GameTagsLayers");
    registry.RegisterComponent<ProjectSceneRoot>("ProjectSceneRoot");
    registry.RegisterComponent<ProjectDebugPageCreator>("ProjectDebugPageCreator");
    // ConfigParams and ResourceItemData are registered as assets, everything else as components.
    // The call has to fit the class: assets are loaded by path, while components sit on scene
    // objects.
    registry.RegisterAsset<ConfigParams>("ConfigParams");

    // Resources and the places that take them
    registry.RegisterComponent<ResourceItem>("ResourceItem");
    registry.RegisterComponent<ResourceAnimator>("ResourceAnimator");
    // CharacterBag::Restore loads these assets to find the item template of each saved type, then
    // looks for a ResourceItem on the object made from it. A restored bag therefore depends on
    // this asset type and on the ResourceItem component together.
    registry.RegisterAsset<ResourceItemData>("ResourceItemData");
    registry.RegisterComponent<InteractionArea>("InteractionArea");
    registry.RegisterComponent<ConstructionArea>("ConstructionArea");
    registry.RegisterComponent<CharacterBag>("CharacterBag");
    registry.RegisterComponent<ResourcesCounterUI>("ResourcesCounterUI");
    registry.RegisterComponent<CharacterAnimator>("CharacterAnimator");
    registry.RegisterComponent<Player>("Player");
    // Only the concrete class gets a name; the IJoyControllable interface it also implements has
    // no entry.
    registry.RegisterComponent<PlayerInput>("PlayerInput");
    registry.RegisterComponent<PlayerHardHat>("PlayerHardHat");
    registry.RegisterComponent<SpeechBubbleAnimator>("SpeechBubbleAnimator");
    // Some classes named in this function, such as this one, GameOverScreen and ProjectSceneRoot,
    // have no header of the same name in the include list and arrive through another header. An
    // include that seems unused may therefore be what makes one of these lines compile.
    registry.RegisterComponent<TextBubbleAnimator>("TextBubbleAnimator");

    // Machines
    registry.RegisterComponent<MachineAnimatorCentralOilStation>("MachineAnimatorCentralOilStation");
    registry.RegisterComponent<MachineAnimatorDistillationPlant>("MachineAnimatorDistillationPlant");
    registry.RegisterComponent<MachineAnimatorOilSpot>("MachineAnimatorOilSpot");
    registry.RegisterComponent<MachineAnimatorWindmill>("MachineAnimatorWindmill");
    registry.RegisterComponent<MachineBlockedAnimator>("MachineBlockedAnimator");
    registry.RegisterComponent<CentralOilStation>("CentralOilStation");
    registry.RegisterComponent<OilDeposit>("OilDeposit");
    registry.RegisterComponent<Truck>("Truck");
    registry.RegisterComponent<TruckInteraction>("TruckInteraction");
    registry.RegisterComponent<DistillationPlant>("DistillationPlant");
    registry.RegisterComponent<MachineResourceLandingArea>("MachineResourceLandingArea");
    registry.RegisterComponent<MachineResourceInputArea>("MachineResourceInputArea");
    registry.RegisterComponent<ResourcesInputMachineUI>("ResourcesInputMachineUI");
    registry.RegisterComponent<MachinePipelineConnector>("MachinePipelineConnector");
    registry.RegisterComponent<MachinePipelineConnectorData>("MachinePipelineConnectorData");
    registry.RegisterComponent<MachinePipelineConnectorZone>("MachinePipelineConnectorZone");
    registry.RegisterComponent<PipelineOil>("PipelineOil");
    registry.RegisterComponent<PipelineWindmill>("PipelineWindmill");
    registry.RegisterComponent<RopeDraggingController>("RopeDraggingController");
    registry.RegisterComponent<RopeSizePulser>("RopeSizePulser");
    registry.RegisterComponent<PipeAnalytics>("PipeAnalytics");

    // Tutorial
    registry.RegisterComponent<FTUEController>("FTUEController");
    registry.RegisterComponent<OilDepositFTUEItem>("OilDepositFTUEItem");
    registry.RegisterComponent<ConstructionAreaFTUEItem>("ConstructionAreaFTUEItem");
    registry.RegisterComponent<CentralOilStationFTUEItem>("CentralOilStationFTUEItem");
    registry.RegisterComponent<InitialBarrelFTUEItem>("InitialBarrelFTUEItem");
    registry.RegisterComponent<PipelineUpgradeFTUEItem>("PipelineUpgradeFTUEItem");
    registry.RegisterComponent<TruckFTUEItem>("TruckFTUEItem");
    registry.RegisterComponent<FTUEAnimator>("FTUEAnimator");
    registry.RegisterComponent<PlayerFTUEArrow>("PlayerFTUEArrow");

    // Camera and view effects
    registry.RegisterComponent<CameraController>("CameraController");
    registry.RegisterComponent<FaceCamera>("FaceCamera");
    registry.RegisterComponent<Wobble>("Wobble");
    registry.RegisterComponent<RotateFlareHolder>("RotateFlareHolder");

    // Levels
    registry.RegisterComponent<LevelDataLocal>("LevelDataLocal");
    registry.RegisterComponent<GameServerInterface>("GameServerInterface");

    // Game flow and screens
    registry.RegisterComponent<GameManager>("GameManager");
    registry.RegisterComponent<LevelManager>("LevelManager");
    registry.RegisterComponent<LevelTimeManager>("LevelTimeManager");
    registry.RegisterComponent<LevelStageOverrider>("LevelStageOverrider");
    registry.RegisterComponent<StartScreen>("StartScreen");
    registry.RegisterComponent<GameScreen>("GameScreen");
    registry.RegisterComponent<LevelCompleteScreen>("LevelCompleteScreen");
    registry.RegisterComponent<StageCompleteScreen>("StageCompleteScreen");
    registry.RegisterComponent<GameOverScreen>("GameOverScreen");
    registry.RegisterComponent<LevelSelectScreen>("LevelSelectScreen");

    // Capture mode: scenes played by holding a finger down
    registry.RegisterComponent<CPIAnimationPlayer>("CPIAnimationPlayer");
    registry.RegisterComponent<CPICompletedEvent>("CPICompletedEvent");
    registry.RegisterComponent<CPICanvas>("CPICanvas");
    registry.RegisterComponent<CPIFTUE>("CPIFTUE");
    // This has a name apart from LevelCompleteScreen, so content chooses between the two screens
    // by text alone.
    registry.RegisterComponent<CPILevelCompleteScreen>("CPILevelCompleteScreen");
}

// Leaves the start-up slots as it found them. The cast to void keeps the unused parameter from
// raising a compiler warning while the signature stays ready for use.
void RegisterGameModules(BRCore::StartupModules& modules) {
    // The game brings no start-up managers of its own yet.
    (void)modules;
}

// Works in two stages, load and then apply, and false can come from either. The caller may pass
// null for error when it needs only the result, so the pointer is tested before it is written to
// here.
bool ApplyGamePhysics(engine::Engine& engine, std::string* error) {
    // One constant serves both the load and the message, so the path reported is the path that was
    // tried.
    constexpr const char* PATH = "Configs/PhysicsSettings";
    // PhysicsSettings is an engine type and is not among the names registered above.
    auto settings = engine::Resources::LoadAsset<engine::PhysicsSettings>(PATH);
    if (!settings) {
        // The first piece is made a std::string because two plain character pointers cannot be
        // joined with +. The finished text reads: the physics settings "Configs/PhysicsSettings"
        // could not be loaded.
        if (error) *error = std::string("the physics settings \"") + PATH + "\" could not be loaded";
        return false;
    }
    // The same error pointer, possibly null, is passed on, and the physics world's answer is
    // returned unchanged. A true result thus means that the asset was loaded and its settings were
    // accepted.
    return engine.GetSubsystem<engine::PhysicsWorld>().ApplySettings(*settings, error);
}

}  // namespace OilField
