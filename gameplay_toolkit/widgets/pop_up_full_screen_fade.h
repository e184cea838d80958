#pragma once
// PopUpFullScreenFade: a pop-up that covers the screen with a fade: in,
// the caller's work while covered, out, then it closes. A fade asked for
// while one runs is ignored.

#include <functional>

#include "core_framework/ui/pop_up_base.h"

namespace BRGameplay {

class PopUpFullScreenFade : public BRCore::UI::PopUpBase {
public:
    static constexpr const char* TEMPLATE_NAME = "Prefabs/Popups/PopUpFullScreenFade";
    static constexpr const char* ANIM_IDLE = "Idle";
    static constexpr const char* ANIM_FADEIN = "FadeIn";
    static constexpr const char* ANIM_FADEOUT = "FadeOut";

    void DoFade(Callback afterFadeInCallback, Callback finishedCallBack = {});
    void DoUpFade(Callback afterFadeInCallback);
    void DoDownFade(Callback afterFadeInCallback, bool close = true);
    bool IsFading() const { return m_doingFade; }

    void OnCreated() override;
    void Reflect(engine::Fields& fields) override;

private:
    engine::Ref<BRCore::UI::UIAnimator> m_animator;
    bool m_doingFade = false;
};

}  // namespace BRGameplay
