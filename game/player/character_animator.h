#pragma once
// CharacterAnimator: the character's animation states, played through the
// AnimatorHelper on its object from time 0 on layer 0:
//   PlayIdle(hasPipeline)   "IdlePipe-loop", or one of the idles at random
//   PlayRun(hasPipeline)    "RunPipe-loop" or "Run-loop"
//   PlayDrillReady(done)    "GetOnDrill", then `done`
//   PlayDrillingAnimation   "DrillSpin"

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/inplace_function.h"

namespace BRGameplay {
class AnimatorHelper;
}

namespace OilField {

class CharacterAnimator : public engine::Component {
public:
    static constexpr std::string_view ANIM_IDLE2_LOOP = "Idle2-loop";
    static constexpr std::string_view ANIM_IDLE1_LOOP = "Idle1-loop";
    static constexpr std::string_view ANIM_IDLEPIPE_LOOP = "IdlePipe-loop";
    static constexpr std::string_view ANIM_RUN_LOOP = "Run-loop";
    static constexpr std::string_view ANIM_RUNPIPE_LOOP = "RunPipe-loop";
    static constexpr std::string_view ANIM_GETONDRILL = "GetOnDrill";
    static constexpr std::string_view ANIM_DRILLSPIN = "DrillSpin";
    static constexpr float CROSS_FADE_IDLE = 0.1f;
    static constexpr float CROSS_FADE_RUN = 0.05f;
    static constexpr float CROSS_FADE_DRILL = 0.1f;

    void PlayIdle(bool hasPipeline);
    void PlayRun(bool hasPipeline);
    void PlayDrillReady(engine::InplaceFunction<void()> callback);
    void PlayDrillingAnimation(engine::InplaceFunction<void()> callback = {});
    // The state asked for last ("" before any).
    const std::string& LastPlayed() const { return m_lastPlayed; }

    void OnCreated() override;

private:
    void Play(std::string_view state, float crossFade, engine::InplaceFunction<void()> done = {});
    BRGameplay::AnimatorHelper* m_animator = nullptr;
    std::vector<std::string> m_animatorIdles;
    std::string m_lastPlayed;
};

}  // namespace OilField
