#pragma once
// FTUEAnimator: plays a hint's appear and disappear animations through the
// AnimatorHelper on its own object (found when created), and runs the
// caller's `finished` once the state is over. The central oil station's
// connector hints use it.


#include "engine/core/component.h"
#include "engine/core/inplace_function.h"
#include "engine/core/object.h"

namespace BRGameplay {
class AnimatorHelper;
}

namespace OilField {

class FTUEAnimator : public engine::Component {
public:
    static constexpr const char* ANIM_APPEAR = "Appear";
    static constexpr const char* ANIM_DISSAPEAR = "Dissapear";  // the animation state's own spelling
    static constexpr const char* ANIM_IDLE_SCALE = "Idle_Scale";

    void PlayAppear(engine::InplaceFunction<void()> finished = {});
    void PlayDisappear(engine::InplaceFunction<void()> finished = {});
    BRGameplay::AnimatorHelper* GetAnimator() const { return m_animator.Get(); }

    void OnCreated() override;
    void Reflect(engine::Fields& fields) override;

private:
    engine::Ref<BRGameplay::AnimatorHelper> m_animator;
};

}  // namespace OilField
