#pragma once
// TimerWidget: a count-up or count-down timer in scaled seconds, shown on
// an optional label, that raises timed actions as the shown second passes
// their time. A count-down raises them as the second falls to each time
// (largest first); a count-up as it rises to each time (smallest first).
// At most one action fires per change of the shown second; each fires once.

#include <functional>
#include <string>
#include <vector>

#include "core_framework/utilities/base_behaviour.h"
#include "engine/core/object.h"

namespace engine {
class TextLabel;
}

namespace BRGameplay {

class TimerWidget : public BRCore::BaseBehaviour {
public:
    enum class Format : int { MINUTES_SECONDS = 0, SECONDS = 1, SECONDS_PLUS_1 = 2 };
    using Callback = std::function<void()>;

    struct TimeAction {
        int time = 0;  // whole seconds
        Callback action;
        void Reflect(engine::Fields& fields);
    };

    void StartTimer();
    void StartCountDown(float seconds, Callback callback = {});
    void PauseTimer() { m_running = false; }
    void ResumeTimer() { m_running = true; }
    // Back to the start: the count-down's seconds, or 0 counting up.
    void Reset();
    void AddTime(float seconds) { m_timer += seconds; }
    float GetTime() const { return m_timer; }
    bool IsRunning() const { return m_running; }
    void SetDisplay(engine::TextLabel* display);
    void SetFormat(Format format) { m_displayFormat = format; }
    void AddTimeAction(int time, Callback action) { m_timeActions.push_back({time, std::move(action)}); }

    // The second whose action fired last.
    static int ActionTime() { return s_actionTime; }
    // The text shown for a time in a format.
    static std::string FormatTime(float seconds, Format format);

    void OnUpdate() override;
    void Reflect(engine::Fields& fields) override;

private:
    void SortActions();
    void OnSecondChanged(int second);

    engine::Ref<engine::TextLabel> m_display;
    Format m_displayFormat = Format::MINUTES_SECONDS;
    std::vector<TimeAction> m_timeActions;
    float m_timer = 0;
    bool m_running = false;
    bool m_countDown = false;
    float m_time = 0;
    int m_lastSecond = -1;
    Callback m_countDownFinishedCallback;
    static inline int s_actionTime = 0;
};

}  // namespace BRGameplay
