/*
 * Maps a screen id to its template path and hands the path to the framework's screen stack,
 * keeping no state of its own. Callers get null both when no stack exists and when the stack
 * returns no screen.
 */
#include "game/flow/game_screen_manager.h"

#include "core_framework/ui/screens/screen_manager.h"

namespace OilField {

using BRUserInterface::ScreenManager;

// A negative id turns into a huge size_t, so the single comparison covers both ends of the range:
// -1 and 7 both give entry 0, "NONE".
std::string_view GameScreenManager::GetScreenDir(ScreenID screen) {
    const auto index = static_cast<size_t>(screen);
    return index < ScreenDir.size() ? ScreenDir[index] : ScreenDir[0];
}

BRUserInterface::Screen* GameScreenManager::PushScreen(ScreenID screen, bool pushBehind) {
    ScreenManager* stack = ScreenManager::Instance();
    return stack ? stack->PushScreen(GetScreenDir(screen), pushBehind) : nullptr;
}

BRUserInterface::Screen* GameScreenManager::ReplaceScreen(ScreenID screen, bool pushBehind) {
    ScreenManager* stack = ScreenManager::Instance();
    return stack ? stack->ReplaceScreen(GetScreenDir(screen), pushBehind) : nullptr;
}

BRUserInterface::Screen* GameScreenManager::PopScreen() {
    ScreenManager* stack = ScreenManager::Instance();
    return stack ? stack->PopScreen() : nullptr;
}

}  // namespace OilField
