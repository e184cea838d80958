#pragma once
// StageCompleteScreen: between two stages of a level. Its Continue button
// (m_continueButton) starts the next stage.

#include "core_framework/ui/screens/screen.h"
#include "engine/core/object.h"

namespace engine {
class Button;
}

namespace OilField {

class StageCompleteScreen : public BRUserInterface::Screen {
public:
    void Reflect(engine::Fields& f) override;
    void OnCreated() override;
    void ResetGame();

private:
    engine::Ref<engine::Button> m_continueButton;
};

// Offered, not opened by the game: back to the start screen.
class GameOverScreen : public BRUserInterface::Screen {
public:
    void Reflect(engine::Fields& f) override;
    void OnCreated() override;
    void ResetGame();

private:
    engine::Ref<engine::Button> m_continueButton;
};

// Offered, not opened by the game.
class LevelSelectScreen : public BRUserInterface::Screen {};

}  // namespace OilField
