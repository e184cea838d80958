#pragma once
// GameScreenManager: the game's screens by id, over the framework's screen
// stack. Each id names a screen template by resource path.

#include <array>
#include <string_view>

#include "core_framework/ui/screens/screen.h"

namespace OilField {

class GameScreenManager {
public:
    enum class ScreenID : int32_t {
        NONE = 0,
        START_SCREEN = 1,
        GAME_SCREEN = 2,
        LEVEL_COMPLETE = 3,
        STAGE_COMPLETE = 4,
        GAME_OVER = 5,
        LEVEL_SELECT = 6,
    };
    static constexpr std::array<std::string_view, 7> ScreenDir = {
        "NONE",
        "Prefabs/Screens/StartScreen",
        "Prefabs/Screens/GameScreen",
        "Prefabs/Screens/LevelCompleteScreen",
        "Prefabs/Screens/StageCompleteScreen",
        "Prefabs/Screens/GameOverScreen",
        "Prefabs/Screens/LevelSelectScreen",
    };

    // The new screen, or null when it could not be made (logged by the stack).
    static BRUserInterface::Screen* PushScreen(ScreenID screen, bool pushBehind = false);
    static BRUserInterface::Screen* ReplaceScreen(ScreenID screen, bool pushBehind = false);
    static BRUserInterface::Screen* PopScreen();
    static std::string_view GetScreenDir(ScreenID screen);
};

}  // namespace OilField
