/*
 * Draws the level labels and fills the experience bar in steps. Two values carry the state:
 * m_value is the target and m_followValue is the fill on screen. LevelUp leads through Init to a
 * fill set at once, XPChanged leads to SetValue with animation, and OnUpdate then closes the gap
 * through StepFill.
 */
#include "gameplay_toolkit/progression/experience_widget.h"

#include <algorithm>
#include <cmath>

#include "engine/content/fields.h"
#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "gameplay_toolkit/progression/experience_manager.h"

namespace BRGameplay {

void ExperienceWidget::Reflect(engine::Fields& f) {
    f("m_levelText", m_levelText);
    f("m_nextLevelText", m_nextLevelText);
    f("m_progressImage", m_progressImage);
    f("m_suffix", m_suffix);
    f("m_prefix", m_prefix);
    f("m_valueInterpSpeed", m_valueInterpSpeed);
    f("m_valueDelay", m_valueDelay);
    f("m_stepValue", m_stepValue);
}

void ExperienceWidget::SetParts(engine::TextLabel* level, engine::TextLabel* nextLevel, engine::Image* progress) {
    m_levelText = engine::Ref<engine::TextLabel>(level);
    m_nextLevelText = engine::Ref<engine::TextLabel>(nextLevel);
    m_progressImage = engine::Ref<engine::Image>(progress);
}

void ExperienceWidget::OnCreated() {
    m_levelToken = ExperienceManager::LevelUp.Add([this](int, int) { Init(); }, *this);
    m_xpToken = ExperienceManager::XPChanged.Add([this](float value) { SetValue(value, true); }, *this);
    Init();
}

void ExperienceWidget::OnDestroyed() {
    ExperienceManager::LevelUp.Remove(m_levelToken);
    ExperienceManager::XPChanged.Remove(m_xpToken);
}

void ExperienceWidget::Init() {
    ExperienceManager* manager = ExperienceManager::Instance();
    const int level = manager ? manager->Level() : 0;
    auto text = [&](int shown) { return m_prefix + " " + std::to_string(shown) + " " + m_suffix; };
    if (engine::TextLabel* label = m_levelText.Get()) label->SetText(text(level + 1));
    if (engine::TextLabel* label = m_nextLevelText.Get()) label->SetText(text(level + 2));
    SetValue(manager ? manager->CurrentXPNormalized() : 0, false);
}

void ExperienceWidget::SetValue(float newValue, bool animate) {
    // A new target first finishes the previous run: with the bar at 0.3 on its way to 0.5, a value
    // of 0.8 moves it to 0.5 and it climbs from there. A repeated value leaves the run as it is.
    if (!animate) m_followValue = newValue;
    else if (newValue != m_value) m_followValue = m_value;
    m_value = newValue;
    ShowFill();
}

void ExperienceWidget::OnUpdate() {
    // A delay of zero would keep the loop below from ending, so it means one step per frame.
    if (m_valueDelay <= 0) {
        StepFill();
        return;
    }
    m_timer += engine::Time::Delta();
    while (m_timer >= m_valueDelay) {
        m_timer -= m_valueDelay;
        StepFill();
    }
}

void ExperienceWidget::StepFill() {
    const float gap = m_value - m_followValue;
    // At the defaults a gap of 0.4 moves by 0.1, while 0.05 moves by 0.02 because a quarter of it
    // is just 0.0125.
    if (std::fabs(gap) < 1e-5f || gap < m_stepValue) m_followValue = m_value;
    else m_followValue += std::max(gap / static_cast<float>(std::max(1, m_valueInterpSpeed)), m_stepValue);
    ShowFill();
}

void ExperienceWidget::ShowFill() {
    if (engine::Image* image = m_progressImage.Get()) image->SetFillAmount(m_followValue);
}

}  // namespace BRGameplay
