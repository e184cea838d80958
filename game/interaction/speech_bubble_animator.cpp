/*
 * Maps bubble requests to animator states and chains the follow-up state through a completion
 * callback. OnCreated has to find the helper first; without one a play is dropped and its callback
 * never runs.
 */
#include "game/interaction/speech_bubble_animator.h"

#include "gameplay_toolkit/animation/animator_helper.h"

namespace OilField {

void SpeechBubbleAnimator::OnCreated() { m_animator = GetComponent<BRGameplay::AnimatorHelper>(); }

void SpeechBubbleAnimator::Play(std::string_view state, engine::InplaceFunction<void()> done) {
    if (m_animator) m_animator->Play(state, std::move(done), 0, false, CROSS_FADE);
}

void SpeechBubbleAnimator::PlayAppear(engine::InplaceFunction<void()> onComplete) { Play("Appear", std::move(onComplete)); }
void SpeechBubbleAnimator::PlayDisappear() { Play("Disappear"); }
void SpeechBubbleAnimator::PlayPulse() { Play("Idle-Pulse"); }
void SpeechBubbleAnimator::PlayIdle() { Play("Idle"); }
void SpeechBubbleAnimator::ScaleUp() { Play("IncreaseSize"); }

// The follow-up is fixed when the player leaves, not when the shrinking ends. The Ref covers a
// bubble destroyed during the animation.
void SpeechBubbleAnimator::ScaleDown(bool isPulsing) {
    engine::Ref<SpeechBubbleAnimator> self(this);
    Play("DecreaseSize", [self, isPulsing] {
        if (auto* me = self.Get()) isPulsing ? me->PlayPulse() : me->PlayIdle();
    });
}

void TextBubbleAnimator::OnCreated() { m_animator = GetComponent<BRGameplay::AnimatorHelper>(); }

void TextBubbleAnimator::PlayWarning() {
    if (!m_animator) return;
    engine::Ref<TextBubbleAnimator> self(this);
    m_animator->Play("Warning", [self] {
        if (auto* me = self.Get()) me->PlayHidden();
    }, 0, false, CROSS_FADE);
}

// Hidden is reached only through the completion callback, so the text stays up for as long as the
// state plays.
void TextBubbleAnimator::PlayNotification() {
    if (!m_animator) return;
    engine::Ref<TextBubbleAnimator> self(this);
    m_animator->Play("Notification", [self] {
        if (auto* me = self.Get()) me->PlayHidden();
    }, 0, false, CROSS_FADE);
}

void TextBubbleAnimator::PlayHidden() {
    if (m_animator) m_animator->Play("Hidden");
}

}  // namespace OilField
