/*
 * Turns the button's named message into a reload of whichever scene is active.
 */
#include "game/capture/cpi_level_complete_screen.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/scene/scene_manager.h"

namespace OilField {

void CPILevelCompleteScreen::PressedContinue() {
    engine::SceneManager& scenes = GetEngine().GetSubsystem<engine::SceneManager>();
    // The name is copied into its own string, so it doesn't depend on the scene that the Single
    // load replaces.
    const std::string name = scenes.ActiveScene().Name();
    scenes.LoadScene(name, engine::LoadMode::Single);
}

void CPILevelCompleteScreen::OnAnimationEvent(std::string_view name, std::string_view) {
    if (name == "PressedContinue") PressedContinue();
}

}  // namespace OilField
