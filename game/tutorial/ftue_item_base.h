#pragma once
// FTUEItemBase: one tutorial step's item, a scene component that shows a
// hint (an arrow over a deposit, a pointer at the truck) and knows what
// completes it. The tutorial controller decides when a step is due; the
// item shows, hides and saves.
//
//   creation     finds the hint's AnimatorHelper among the hint's children
//                (when there is a hint); an item not yet complete disables
//                its target (DisableObject)
//   ShowFTUE     when not showing: marks showing, then after `delay`
//                seconds of scaled time switches the hint on, plays
//                "Appear" and runs `delayCallback`
//   HideFTUE     switches the hint off (after "Dissapear" with `playAnim`
//                and an animator), marks not showing, saves completion.
//                A show still waiting for its delay is called off, so a
//                completed step never reappears or moves the camera later.
//   completion   "_ftue_complete" + GetFTUEKey(), per level, through the
//                hybrid save
//
// Each kind of item says what its key is and what disabling means.

#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/inplace_function.h"
#include "engine/core/object.h"
#include "engine/routines/routine.h"

namespace BRGameplay {
class AnimatorHelper;
}

namespace OilField {

class FTUEItemBase : public engine::Component {
public:
    static constexpr const char* ANIM_APPEAR = "Appear";
    static constexpr const char* ANIM_DISSAPEAR = "Dissapear";  // the animation state's own spelling

    virtual void ShowFTUE(float delay, engine::InplaceFunction<void()> delayCallback = {});
    virtual void HideFTUE(bool playAnim);
    virtual void DisableObject() = 0;
    virtual std::string GetFTUEKey() const = 0;
    virtual bool HasCompleteFTUE() const;

    void CompleteFTUE();
    bool IsShowingFTUE() const { return m_isShowing; }
    engine::Transform& GetTransform() const { return engine::Component::GetTransform(); }

    engine::SceneObject* GetFTUEObject() const { return m_ftueObject.Get(); }
    // The hint; set before the item is created (its animator is found then).
    void SetFTUEObject(engine::SceneObject* hint) { m_ftueObject = hint; }
    BRGameplay::AnimatorHelper* GetFTUEAnimator() const { return m_ftueAnimator.Get(); }
    // True while a show waits for its delay.
    bool IsShowPending() const { return m_pendingShow.IsRunning(); }

    void OnCreated() override;
    void Reflect(engine::Fields& fields) override;

protected:
    // Calls off a show that still waits for its delay.
    void CancelPendingShow() { m_pendingShow.Stop(); }
    // Finds the hint's animator among its children; nothing without a hint.
    void FindHintAnimator();

    engine::Ref<engine::SceneObject> m_ftueObject;
    engine::Ref<BRGameplay::AnimatorHelper> m_ftueAnimator;
    bool m_isShowing = false;
    mutable std::optional<bool> m_savedComplete;  // the saved completion, once read
    mutable int m_savedCompleteLevel = 0;          // at this level

private:
    engine::Routine ShowAfterDelay(float delay, engine::InplaceFunction<void()> delayCallback);
    engine::RoutineHandle m_pendingShow;
};

}  // namespace OilField
