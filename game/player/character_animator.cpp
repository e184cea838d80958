/*
 * Plays each request for an idle, run or drill animation by name on the AnimatorHelper. The public
 * calls choose the state and its cross-fade, then all go through Play, which records the name
 * before handing over the finish callback.
 */
#include "game/player/character_animator.h"

#include "engine/platform/random.h"
#include "gameplay_toolkit/animation/animator_helper.h"

namespace OilField {

void CharacterAnimator::OnCreated() {
    m_animator = GetComponent<BRGameplay::AnimatorHelper>();
    m_animatorIdles = {std::string(ANIM_IDLE2_LOOP), std::string(ANIM_IDLE1_LOOP)};
}

void CharacterAnimator::Play(std::string_view state, float crossFade, engine::InplaceFunction<void()> done) {
    m_lastPlayed = std::string(state);
    // The name is recorded even when no helper was found, so LastPlayed tells what was asked for.
    if (m_animator) m_animator->Play(state, std::move(done), 0, false, crossFade, 0);
}

void CharacterAnimator::PlayIdle(bool hasPipeline) {
    if (hasPipeline) return Play(ANIM_IDLEPIPE_LOOP, CROSS_FADE_IDLE);
    // The pick is used as an index, so it has to stay below size(): 0 or 1 with the two idles set
    // above.
    const int pick = engine::Random::Shared().Range(0, static_cast<int>(m_animatorIdles.size()));
    Play(m_animatorIdles.empty() ? std::string(ANIM_IDLE1_LOOP) : m_animatorIdles[static_cast<size_t>(pick)], CROSS_FADE_IDLE);
}

void CharacterAnimator::PlayRun(bool hasPipeline) { Play(hasPipeline ? ANIM_RUNPIPE_LOOP : ANIM_RUN_LOOP, CROSS_FADE_RUN); }

void CharacterAnimator::PlayDrillReady(engine::InplaceFunction<void()> callback) {
    Play(ANIM_GETONDRILL, CROSS_FADE_DRILL, std::move(callback));
}

void CharacterAnimator::PlayDrillingAnimation(engine::InplaceFunction<void()> callback) {
    Play(ANIM_DRILLSPIN, CROSS_FADE_DRILL, std::move(callback));
}

}  // namespace OilField
