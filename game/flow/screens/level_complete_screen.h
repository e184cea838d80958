#pragma once
// LevelCompleteScreen: after a level's last stage. A frame after it starts
// it runs the level's reward pop-ups (LevelRewards::Run), then fades its
// widget in over 1 s and starts the next stage (the game manager's
// Restart).

#include "core_framework/ui/screens/screen.h"
#include "engine/core/object.h"
#include "engine/routines/routine.h"

namespace BRGameplay {
class FadeWidget;
}

namespace OilField {

class LevelCompleteScreen : public BRUserInterface::Screen {
public:
    static constexpr int FADE_IN_MS = 1000;
    void Reflect(engine::Fields& f) override;
    void OnFirstFrame() override;

private:
    engine::Routine FadeInThenRestart();
    bool m_rewardsDone = false;
    engine::Ref<BRGameplay::FadeWidget> m_fadeWidget;
};

}  // namespace OilField
