/*
 * Shows the bank's money and named resources as numbers that count towards their new amount. Each
 * widget keeps two values: m_value is the target and m_followValue is the number on the label.
 * Change events move the target, and a routine running while the widget is enabled closes the gap
 * by TallyStep and redraws. The subscriptions last until the widget is destroyed, so the target is
 * kept up to date while the routine is stopped.
 */
#include "gameplay_toolkit/economy/coin_widget.h"

#include <limits>

#include "core_framework/facades/brelvo.h"
#include "core_framework/utilities/text_format.h"
#include "engine/content/fields.h"
#include "engine/core/engine.h"
#include "engine/ui/text_label.h"
#include "gameplay_toolkit/economy/resources_manager.h"
#include "gameplay_toolkit/economy/simple_bank.h"

namespace BRGameplay {

// Moves a fraction of what is left, so the count slows as it nears the target. From 0 to 100 with
// divisor 10 the steps are 10, 9, 8 and so on. Equal values would give -1, so callers must check
// for a difference first.
int64_t TallyStep(int64_t value, int64_t follow, int64_t divisor) {
    if (divisor < 1) divisor = 1;
    const int64_t difference = value - follow;
    int64_t step = difference / divisor;
    // Integer division gives 0 once the gap is smaller than the divisor, for example 5 / 10. A
    // step of one in the right direction keeps the count from stalling short of its target.
    if (step == 0) step = difference > 0 ? 1 : -1;
    return step;
}

namespace {

// A haptic tick every `between` seconds of frame time while counting.
void HapticTick(bool enabled, float& timer, float between, BRCore::HapticType type) {
    if (!enabled) return;
    engine::Engine* bound = engine::Engine::Current();
    // With no current engine nothing is added, so the timer stands still.
    timer += bound ? bound->GetTime().Delta() : 0.0f;
    if (timer >= between) {
        Brelvo::TriggerHaptics(type);
        // Subtracting keeps the remainder: with 0.1 between ticks and the timer at 0.13, 0.03
        // carries over to the next tick.
        timer -= between;
    }
}

}  // namespace

// ---------------------------------------------------------------- CoinWidget

void CoinWidget::SetLabel(engine::TextLabel* label) { m_currentMoney = engine::Ref<engine::TextLabel>(label); }

void CoinWidget::OnEnabled() {
    // Sets the target and the shown number to the bank's total before the routine starts, so
    // enabling the widget shows the amount at once instead of counting up to it.
    SetMoneyText();
    StartRoutine(Tally(this));
    if (m_valueInterpSpeed < 1) m_valueInterpSpeed = 1;
}

void CoinWidget::OnDisabled() { StopAllRoutines(); }

void CoinWidget::OnFirstFrame() {
    // The flag prevents a second subscription and tells OnDestroyed whether there is one to
    // remove.
    if (m_listening) return;
    m_moneyToken = SimpleBank::MoneyValueChanged.Add([this](int64_t v) { HandleMoneyEarned(v); }, *this);
    m_listening = true;
}

void CoinWidget::OnDestroyed() {
    if (m_listening) SimpleBank::MoneyValueChanged.Remove(m_moneyToken);
    m_listening = false;
    BaseBehaviour::OnDestroyed();
}

void CoinWidget::SetMoneyText() {
    SimpleBank* bank = SimpleBank::Instance();
    m_value = m_followValue = bank ? bank->Money() : 0;
    SetMoney();
}

// A new total first moves the shown number to the old target. If the label reads 40 on its way to
// 100 and 150 arrives, it jumps to 100 and counts on from there. An unchanged total leaves a
// running count alone.
void CoinWidget::HandleMoneyEarned(int64_t newAmmount) {
    if (newAmmount != m_value) {
        m_followValue = m_value;
        m_value = newAmmount;
    }
    SetMoney();
}

void CoinWidget::SetValue(int64_t newValue, bool animate) {
    if (animate) {
        if (newValue != m_value) m_followValue = m_value;
    } else {
        // Without animation both values become equal, so the routine finds nothing left to count.
        m_followValue = newValue;
    }
    m_value = newValue;
    SetMoney();
}

// Draws m_followValue, not the target, so that the label shows each step of the count.
void CoinWidget::SetMoney() {
    engine::TextLabel* label = m_currentMoney.Get();
    if (!label) return;
    if (m_localised) {
        const std::string pattern = Brelvo::GetLocalisedText(MONEY_FORMAT);
        std::string text;
        // The localised pattern is tried as a number format first. If FormatNumber rejects it, it
        // is filled in as a composite pattern with the number as its first argument.
        if (!BRCore::TextFormat::FormatNumber(static_cast<double>(m_followValue), pattern, text))
            text = BRCore::TextFormat::Composite(pattern, {std::to_string(m_followValue)});
        label->SetText(text);
        return;
    }
    label->SetText(m_currencyPrefix + std::to_string(m_followValue) + m_currencySuffix);
}

// Loops for as long as the widget is enabled; StopAllRoutines in OnDisabled ends it. An idle pass
// costs one comparison and a wait, so later changes need not restart the routine.
engine::Routine CoinWidget::Tally(CoinWidget* self) {
    while (true) {
        if (self->m_followValue == self->m_value) {
            // m_audioPlayed makes the sound start once per count and stop once when the values
            // meet, rather than on every pass.
            if (self->m_audioPlayed) {
                self->m_audioPlayed = false;
                Brelvo::StopSFX(2);
            }
        } else {
            if (!self->m_audioPlayed) {
                self->m_audioPlayed = true;
                Brelvo::PlaySFX(self->m_followValue < self->m_value ? SOUND_TALLY_UP : SOUND_TALLY_DOWN, 0, true,
                                false, {}, 2, 1.0f);
            }
            self->m_followValue += TallyStep(self->m_value, self->m_followValue, self->m_valueInterpSpeed);
            HapticTick(self->m_hapticsEnabled, self->m_hapticTimer, self->m_timeBetweenHaptics, self->m_hapticType);
            self->SetMoney();
        }
        // The wait is outside both branches, so idle passes give up control too; without it the
        // loop would never return.
        co_await engine::Seconds{self->m_valueDelay};
    }
}

// The two money values are not among these fields, because OnEnabled reads them from the bank.
void CoinWidget::Reflect(engine::Fields& f) {
    f("m_currentMoney", m_currentMoney);
    f("m_currencySuffix", m_currencySuffix);
    f("m_currencyPrefix", m_currencyPrefix);
    f("m_valueInterpSpeed", m_valueInterpSpeed);
    f("m_valueDelay", m_valueDelay);
    f("m_hapticsEnabled", m_hapticsEnabled);
    f("m_timeBetweenHaptics", m_timeBetweenHaptics);
    f("m_hapticType", m_hapticType);
    f("m_localised", m_localised);
}

// ----------------------------------------------------------- ResourcesWidget

void ResourcesWidget::SetLabel(engine::TextLabel* label) { m_currentValue = engine::Ref<engine::TextLabel>(label); }

// Subscribes before Init reads the current amount, and does so on creation, whereas CoinWidget
// waits for its first frame.
void ResourcesWidget::OnCreated() {
    m_resourceToken = ResourcesManager::ResourceValueChanged.Add(
        [this](const std::string& resource, int64_t v) { HandleResourceChanged(resource, v); }, *this);
    m_listening = true;
    Init();
}

void ResourcesWidget::OnEnabled() {
    // A divisor below 1 from the scene would divide by zero (or count the
    // wrong way); the count then moves one step at a time at least.
    if (m_valueInterpSpeed < 1) m_valueInterpSpeed = 1;
    StartRoutine(Tally(this));
}

void ResourcesWidget::OnDisabled() { StopAllRoutines(); }

void ResourcesWidget::OnDestroyed() {
    if (m_listening) ResourcesManager::ResourceValueChanged.Remove(m_resourceToken);
    m_listening = false;
    BaseBehaviour::OnDestroyed();
}

// Shows the starting amount without a count, or 0 when there is no manager.
void ResourcesWidget::Init() {
    ResourcesManager* manager = ResourcesManager::Instance();
    m_value = manager ? manager->GetResource(m_resource) : 0;
    SetValue(m_value, false);
}

void ResourcesWidget::HandleResourceChanged(const std::string& resource, int64_t newAmmount) {
    // The event names the resource that changed, so widgets for different resources can share it
    // and each ignores the others.
    if (resource == m_resource) SetValue(newAmmount, true);
}

// Follows the same rule as CoinWidget: an animated change starts from the previous target, while a
// direct one sets both values.
void ResourcesWidget::SetValue(int64_t newValue, bool animate) {
    if (animate) {
        if (newValue != m_value) m_followValue = m_value;
    } else {
        m_followValue = newValue;
    }
    m_value = newValue;
    SetText();
}

void ResourcesWidget::SetText() {
    if (engine::TextLabel* label = m_currentValue.Get())
        label->SetText(m_resourcePrefix + BRCore::TextFormat::Composite("{0:n0}", {std::to_string(m_followValue)}) +
                       m_resourceSuffix);
}

// The same endless count as CoinWidget's but without sound. The label is redrawn only when the
// number has moved.
engine::Routine ResourcesWidget::Tally(ResourcesWidget* self) {
    while (true) {
        if (self->m_followValue != self->m_value) {
            self->m_followValue += TallyStep(self->m_value, self->m_followValue, self->m_valueInterpSpeed);
            HapticTick(self->m_hapticsEnabled, self->m_hapticTimer, self->m_timeBetweenHaptics, self->m_hapticType);
            self->SetText();
        }
        co_await engine::Seconds{self->m_valueDelay};
    }
}

void ResourcesWidget::Reflect(engine::Fields& f) {
    f("m_currentValue", m_currentValue);
    f("m_resource", m_resource);
    f("m_resourceSuffix", m_resourceSuffix);
    f("m_resourcePrefix", m_resourcePrefix);
    f("m_valueInterpSpeed", m_valueInterpSpeed);
    f("m_valueDelay", m_valueDelay);
    f("m_hapticsEnabled", m_hapticsEnabled);
    f("m_timeBetweenHaptics", m_timeBetweenHaptics);
    f("m_hapticType", m_hapticType);
}

}  // namespace BRGameplay
