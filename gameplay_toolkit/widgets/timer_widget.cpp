/*
 * Runs a clock up from zero or down from a given time, and turns its changes of whole second into
 * label text and timed actions. A start sets the direction and sorts the actions for it; OnUpdate
 * then moves the time, writes the label, fires the action due and, at the end of a count-down,
 * calls the finished callback. The list works as a queue whose front is next due, so actions
 * should be added before the start that sorts them. The last action second is static and shared by
 * all timers.
 */
#include "gameplay_toolkit/widgets/timer_widget.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/content/fields.h"
#include "engine/core/time.h"
#include "engine/ui/text_label.h"

namespace BRGameplay {

// Only the time is reflected; the callable has to come from code. An entry without one still takes
// its turn and is removed, but calls nothing.
void TimerWidget::TimeAction::Reflect(engine::Fields& f) { f("time", time); }

void TimerWidget::Reflect(engine::Fields& f) {
    f("m_display", m_display);
    f("m_displayFormat", m_displayFormat);
    f("m_timeActions", m_timeActions);
}

void TimerWidget::SetDisplay(engine::TextLabel* display) { m_display = engine::Ref<engine::TextLabel>(display); }

std::string TimerWidget::FormatTime(float seconds, Format format) {
    const int n = static_cast<int>(std::floor(seconds));
    char text[32];
    switch (format) {
    case Format::SECONDS: std::snprintf(text, sizeof text, "%d", n); break;
    case Format::SECONDS_PLUS_1: std::snprintf(text, sizeof text, "%d", n + 1); break;
    case Format::MINUTES_SECONDS:
        // C++ gives a negative remainder for a negative n, so 60 is added and the remainder taken
        // again. 75.9 gives "01:15"; -1.5 has n = -2 and gives "-1:58", minutes rounded down and
        // seconds kept in 0 to 59.
        std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(std::floor(seconds / 60.0f)), ((n % 60) + 60) % 60);
        break;
    }
    return text;
}

// Counting down, the next action due is the largest time; counting up, the
// smallest. (Sorting largest first for both made a count-up fire its last
// action at once.)
void TimerWidget::SortActions() {
    std::stable_sort(m_timeActions.begin(), m_timeActions.end(), [this](const TimeAction& a, const TimeAction& b) {
        return m_countDown ? a.time > b.time : a.time < b.time;
    });
}

void TimerWidget::StartTimer() {
    m_countDown = false;
    // With m_lastSecond at -1, the first update counts second 0 as a change, so an action set for
    // time 0 can fire.
    m_timer = 0;
    m_lastSecond = -1;
    m_running = true;
    SortActions();
}

void TimerWidget::StartCountDown(float seconds, Callback callback) {
    m_countDown = true;
    m_time = seconds;
    m_timer = seconds;
    m_lastSecond = -1;
    m_countDownFinishedCallback = std::move(callback);
    m_running = true;
    SortActions();
}

// Moves the time only. The timer stays running or paused as it was, and actions already fired are
// not restored.
void TimerWidget::Reset() { m_timer = m_countDown ? m_time : 0.0f; }

void TimerWidget::OnSecondChanged(int second) {
    if (m_timeActions.empty()) return;
    const TimeAction& next = m_timeActions.front();
    // The test is an inequality so that a skipped second does not lose its action. A count-down
    // from 10 may first report second 9; an action at 10 then fires, since 10 >= 9, and ActionTime
    // gives 9.
    const bool due = m_countDown ? next.time >= second : second >= next.time;
    if (!due) return;
    s_actionTime = second;
    // The action is moved out and its entry erased before the call, because it may add actions or
    // restart the timer, which changes the list.
    Callback action = std::move(m_timeActions.front().action);
    m_timeActions.erase(m_timeActions.begin());
    if (action) action();
}

void TimerWidget::OnUpdate() {
    if (!m_running) return;
    const float dt = engine::Time::Delta();
    bool finished = false;
    if (m_countDown) {
        m_timer -= dt;
        if (m_timer <= 0) {
            m_timer = 0;
            m_running = false;
            finished = true;
        }
    } else {
        m_timer += dt;
    }
    // Rounding down means a count-down reaches second 0 once less than one second is left, so an
    // action at 0 fires before the finished callback, not together with it.
    const int second = static_cast<int>(std::floor(m_timer));
    if (engine::TextLabel* display = m_display.Get()) display->SetText(FormatTime(m_timer, m_displayFormat));
    if (second != m_lastSecond) {
        m_lastSecond = second;
        OnSecondChanged(second);
    }
    if (finished) {
        // The member is emptied before the call so that a callback which starts another count-down
        // keeps the new callback it sets.
        Callback callback = std::move(m_countDownFinishedCallback);
        m_countDownFinishedCallback = nullptr;
        if (callback) callback();
    }
}

}  // namespace BRGameplay
