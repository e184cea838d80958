#pragma once
// StartScreen: shown while a stage loads. A frame after it starts it
// switches its fade widget on and, once the widget has had its own first
// frame, fades it out; the fade's end raises the intro event, on which the
// stage's player starts the game.
//
// The extra frame matters: a widget switched on in the same frame as the
// fade would run its own start fade afterwards and end ours, and the intro
// would never be raised.

#include "core_framework/ui/screens/screen.h"
#include "engine/core/object.h"
#include "engine/routines/routine.h"

namespace BRGameplay {
class FadeWidget;
}

namespace OilField {

class StartScreen : public BRUserInterface::Screen {
public:
    void Reflect(engine::Fields& f) override;
    void OnFirstFrame() override;

private:
    engine::Routine IntroFade();
    engine::Ref<BRGameplay::FadeWidget> m_fadeWidget;
};

}  // namespace OilField
