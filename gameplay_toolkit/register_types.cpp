/*
 * Binds the toolkit's C++ classes to the names under which the type registry knows them.
 * RegisterToolkitTypes first hands the registry to three group functions for widgets,
 * customisation and progression, then registers the remaining classes itself, scene components
 * through RegisterComponent and data assets through RegisterAsset. It runs straight through with
 * no conditions, so each call registers the same set.
 */
#include "gameplay_toolkit/register_types.h"

#include "engine/content/type_registry.h"
#include "gameplay_toolkit/animation/animator_helper.h"
#include "gameplay_toolkit/customisation/register_customisation_types.h"
#include "gameplay_toolkit/progression/register_progression_types.h"
#include "gameplay_toolkit/economy/coin_widget.h"
#include "gameplay_toolkit/economy/offline_earnings/offline_earnings_pop_up.h"
#include "gameplay_toolkit/economy/offline_earnings/video_earnings_buttons.h"
#include "gameplay_toolkit/economy/upgrades/upgrade_button.h"
#include "gameplay_toolkit/economy/upgrades/upgrade_data.h"
#include "gameplay_toolkit/economy/upgrades/upgrade_manager.h"
#include "gameplay_toolkit/economy/resources_manager.h"
#include "gameplay_toolkit/economy/simple_bank.h"
#include "gameplay_toolkit/flocking/flock_agent.h"
#include "gameplay_toolkit/flocking/flock_lead.h"
#include "gameplay_toolkit/ghosts/ghost_manager.h"
#include "gameplay_toolkit/ghosts/ghost_player.h"
#include "gameplay_toolkit/input/drag_control.h"
#include "gameplay_toolkit/input/offset_control.h"
#include "gameplay_toolkit/input/swipe_detector.h"
#include "gameplay_toolkit/input/touch_area.h"
#include "gameplay_toolkit/input/virtual_joystick.h"
#include "gameplay_toolkit/paths/pattern.h"
#include "gameplay_toolkit/paths/pattern_drawer.h"
#include "gameplay_toolkit/paths/pattern_movement.h"
#include "gameplay_toolkit/paths/spline.h"
#include "gameplay_toolkit/paths/spline_drawer.h"
#include "gameplay_toolkit/paths/spline_placer.h"
#include "gameplay_toolkit/levels/level_order_manager.h"
#include "gameplay_toolkit/levels/scene_handler.h"
#include "gameplay_toolkit/levels/scene_list_data.h"
#include "gameplay_toolkit/cosmetics/cosmetic_button.h"
#include "gameplay_toolkit/cosmetics/cosmetic_data.h"
#include "gameplay_toolkit/cosmetics/cosmetic_manager.h"
#include "gameplay_toolkit/cosmetics/pop_up_cosmetic_unlock.h"
#include "gameplay_toolkit/prize_box/pop_up_prize_box.h"
#include "gameplay_toolkit/prize_box/prize_box_cell.h"
#include "gameplay_toolkit/prize_box/prize_box_key_cell.h"
#include "gameplay_toolkit/prize_box/prize_manager.h"
#include "gameplay_toolkit/progress_reward/pop_up_progress_reward.h"
#include "gameplay_toolkit/progress_reward/progress_reward_item.h"
#include "gameplay_toolkit/progress_reward/progress_reward_manager.h"
#include "gameplay_toolkit/levels/scene_root.h"
#include "gameplay_toolkit/widgets/register_widget_types.h"

namespace BRGameplay {

// The registry is borrowed for the length of the call and passed on by reference; nothing here
// keeps it. No result is returned, so a caller learns nothing about single registrations from this
// function.
void RegisterToolkitTypes(engine::TypeRegistry& registry) {
    // The state machine, tweens and helpers are code-only: components embed
    // them, and settings assets (GenericConfig) and accessors are registered
    // by the game types that derive from them.
    (void)registry;
    // The widget, customisation and progression folders each have their own registration function.
    // A new class in one of them belongs there, which also spares this file another include.
    RegisterWidgetTypes(registry);
    RegisterCustomisationTypes(registry);
    // Covers the score components, which is why ScoreManager and ScoreWidget do not appear in the
    // list below.
    RegisterProgressionTypes(registry);
    registry.RegisterComponent<AnimatorHelper>("AnimatorHelper");

    // Touch controls
    registry.RegisterComponent<TouchArea>("TouchArea");
    // The template argument selects the class and the string is the registered name. The compiler
    // does not check one against the other, so renaming a class leaves its string as it was, and a
    // line copied for a new type needs both parts changed.
    registry.RegisterComponent<VirtualJoystick>("VirtualJoystick");
    registry.RegisterComponent<SwipeDetector>("SwipeDetector");
    registry.RegisterComponent<OffsetControl>("OffsetControl");
    registry.RegisterComponent<DragControl>("DragControl");

    // Scripted motion, flocking and ghosts
    registry.RegisterComponent<Spline>("Spline");
    registry.RegisterComponent<SplineDrawer>("SplineDrawer");
    registry.RegisterComponent<SplinePlacer>("SplinePlacer");
    registry.RegisterComponent<PatternMovement>("PatternMovement");
    registry.RegisterComponent<Pattern>("Pattern");
    registry.RegisterComponent<PatternDrawer>("PatternDrawer");
    registry.RegisterComponent<FlockLead>("FlockLead");
    registry.RegisterComponent<FlockAgent>("FlockAgent");
    registry.RegisterComponent<GhostManager>("GhostManager");
    registry.RegisterComponent<GhostPlayer>("GhostPlayer");

    // Scene streaming and level order
    registry.RegisterComponent<LevelOrderManager>("LevelOrderManager");
    registry.RegisterComponent<SceneHandler>("SceneHandler");
    registry.RegisterComponent<SceneRoot>("SceneRoot");
    // Has no header named after it in the include list; the declaration comes in through one of
    // the other headers. The same goes for the scene list assets below and for ResourcesWidget, so
    // removing an include that looks unneeded can break these lines.
    registry.RegisterComponent<SceneRootHierarchy>("SceneRootHierarchy");
    registry.RegisterAsset<SimpleSceneListData>("SimpleSceneListData");
    // The scene lists and StageDifficultyData go through RegisterAsset because they are data,
    // unlike the manager, handler and roots above, which are components.
    registry.RegisterAsset<MultiSceneListData>("MultiSceneListData");
    registry.RegisterAsset<StageDifficultyData>("StageDifficultyData");

    // Soft currency and counters
    registry.RegisterComponent<SimpleBank>("SimpleBank");
    registry.RegisterComponent<CoinWidget>("CoinWidget");
    registry.RegisterComponent<ResourcesManager>("ResourcesManager");
    registry.RegisterComponent<ResourcesWidget>("ResourcesWidget");

    // Upgrades and offline earnings
    registry.RegisterAsset<UpgradeData>("UpgradeData");
    // Upgrades are split in the same way as cosmetics below: the data class is an asset, while the
    // manager and the button that work in a scene are components.
    registry.RegisterComponent<UpgradeManager>("UpgradeManager");
    registry.RegisterComponent<UpgradeButton>("UpgradeButton");
    // Cosmetics
    registry.RegisterAsset<CosmeticData>("CosmeticData");
    registry.RegisterComponent<CosmeticManager>("CosmeticManager");
    registry.RegisterComponent<CosmeticButton>("CosmeticButton");
    registry.RegisterComponent<PopUpCosmeticUnlock>("PopUpCosmeticUnlock");

    // Progress reward and prize box
    registry.RegisterComponent<::ProgressRewardManager>("ProgressRewardManager");
    // This and the following names are looked up from inside BRGameplay. The manager before it is
    // written with a leading :: because it is named from the global namespace; dropping the ::
    // would let a class of that name in BRGameplay take its place. The registered string carries
    // no namespace in either case.
    registry.RegisterComponent<PopUpProgressReward>("PopUpProgressReward");
    registry.RegisterComponent<ProgressRewardItem>("ProgressRewardItem");
    registry.RegisterComponent<PrizeManager>("PrizeManager");
    registry.RegisterComponent<PopUpPrizeBox>("PopUpPrizeBox");
    registry.RegisterComponent<PrizeBoxCell>("PrizeBoxCell");
    registry.RegisterComponent<PrizeBoxKeyCell>("PrizeBoxKeyCell");
    // The two offline earnings components are registered here, after the prize box, although their
    // headers sit under economy. Check this spot before adding them to the upgrades group, or they
    // would be registered twice.
    registry.RegisterComponent<OfflineEarningsPopUp>("OfflineEarningsPopUp");
    registry.RegisterComponent<VideoEarningsButtons>("VideoEarningsButtons");
}

}  // namespace BRGameplay
