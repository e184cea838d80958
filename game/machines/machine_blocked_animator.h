#pragma once
// MachineBlockedAnimator: the warning sign over a machine that cannot go
// on (its output grid is full), with a text bubble.
//
//   SetBlocked(true,  skip)      the sign plays "Idle_Scale"
//   SetBlocked(true,  no skip)   the bubble warns; the sign plays "Appear",
//                                then "Idle_Scale" when that finishes
//   SetBlocked(false, skip)      the sign plays "Hidden"; the bubble hides
//   SetBlocked(false, no skip)   the sign plays "Dissapear" unless it is
//                                already "Hidden"; the bubble hides
// At its first frame it hides without animation.

#include <string_view>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace BRGameplay {
class AnimatorHelper;
}

namespace OilField {

class TextBubbleAnimator;

class MachineBlockedAnimator : public engine::Component {
public:
    static constexpr std::string_view ANIM_APPEAR = "Appear";
    static constexpr std::string_view ANIM_DISSAPEAR = "Dissapear";  // the animation state is spelled so
    static constexpr std::string_view ANIM_IDLE_SCALE = "Idle_Scale";
    static constexpr std::string_view ANIM_HIDDEN = "Hidden";

    void SetBlocked(bool isBlocked, bool skipAnim);

    void Reflect(engine::Fields& fields) override;
    void OnFirstFrame() override;

private:
    engine::Ref<BRGameplay::AnimatorHelper> m_animatorHelper;
    engine::Ref<TextBubbleAnimator> m_textBubbleAnimator;
};

}  // namespace OilField
