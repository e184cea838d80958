#include "core_framework/debugging/touch_counter_recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/input/pointer_input.h"
#include "engine/platform/base64.h"
#include "engine/ui/display.h"

using BRCore::Debugging::TouchCounterRecorder;

namespace {

struct HeatMap : ::testing::Test {
    engine::Engine engine;
    TouchCounterRecorder* recorder = nullptr;
    HeatMap() {
        engine::DisplayProfile screen;
        screen.width = 1000;
        screen.height = 2000;
        engine.GetSubsystem<engine::Display>().SetProfile(screen);  // the default grid: 5 x 10 cells of 200 px
        recorder = &engine.CreateObject("Recorder").AddComponent<TouchCounterRecorder>();
    }
    // The counted cells as "index:count".
    std::vector<std::string> Counted() const {
        std::vector<std::string> out;
        const auto& grid = recorder->GridCounterData();
        for (size_t i = 0; i < grid.size(); ++i)
            if (grid[i]) out.push_back(std::to_string(i) + ":" + std::to_string(grid[i]));
        return out;
    }
};

TEST_F(HeatMap, PressesLandInTheCellUnderThemCountedFromTheTop) {
    struct Case {
        float x, y;
        std::vector<std::string> counted;
    };
    // Cell = row * 5 + column; rows from the top (y is up on screen).
    const Case cases[] = {
        {0, 2000, {"0:1"}},           // top-left corner
        {999.9f, 2000, {"4:1"}},      // top-right
        {0, 0.5f, {"45:1"}},          // bottom-left
        {999.9f, 0.5f, {"49:1"}},     // bottom-right
        {200, 1800, {"6:1"}},         // on a cell border: the cell right and below it
        {500, 1000, {"27:1"}},        // the middle
        {1000, 500, {}},              // right of the screen
        {-0.1f, 500, {}},             // left of it
        {500, 2000.5f, {}},           // above it
        {500, -1, {}},                // below it
        {std::nanf(""), 500, {}},
    };
    for (const Case& c : cases) {
        recorder->StartHeatMap(false);
        recorder->RecordMousePress(c.x, c.y);
        EXPECT_EQ(Counted(), c.counted) << c.x << "," << c.y;
    }

    // A counter is a byte: the 256th press of a cell reads 0.
    recorder->StartHeatMap(false);
    for (int i = 0; i < 255; ++i) recorder->RecordMousePress(10, 1990);
    EXPECT_EQ(Counted(), (std::vector<std::string>{"0:255"}));
    recorder->RecordMousePress(10, 1990);
    EXPECT_EQ(Counted(), std::vector<std::string>{});

    // UpdateCounter takes y from the top and refreshes the text.
    recorder->UpdateCounter(10, 10);
    EXPECT_EQ(Counted(), (std::vector<std::string>{"0:1"}));
    std::string bytes(50, '\0');
    bytes[0] = 1;
    EXPECT_EQ(recorder->m_base64, engine::Base64Encode(bytes));

    // Without a screen nothing maps anywhere.
    engine::DisplayProfile none;
    none.width = none.height = 0;
    engine.GetSubsystem<engine::Display>().SetProfile(none);
    recorder->RecordMousePress(0, 0);
    EXPECT_EQ(Counted(), (std::vector<std::string>{"0:1"}));
    engine.GetSubsystem<engine::Display>().SetProfile(engine::DisplayProfile::Phone());

    // A grid resized by the editor is at least 1 x 1 and fresh.
    recorder->SetRecordGridSize(0, -3);
    EXPECT_EQ(recorder->RecordGridSize().x, 1);
    EXPECT_EQ(recorder->RecordGridSize().y, 1);
    recorder->RecordMousePress(999, 1);
    EXPECT_EQ(Counted(), (std::vector<std::string>{"0:1"}));
}

TEST_F(HeatMap, RecordsThePrimaryPointerEachFrameWhileStartedOutsideHtml) {
    auto& input = engine.GetSubsystem<engine::PointerInput>();
    auto tap = [&](engine::Vector2 at, int finger = 0) {
        input.Press(finger, at);
        engine.Step();
        input.Release(finger);
        engine.Step();
    };
    tap({10, 1990});  // not started yet
    EXPECT_TRUE(Counted().empty());

    recorder->StartHeatMap(false);
    tap({10, 1990});
    input.Press(0, {990, 10});
    engine.Step(3);  // held: counted once
    input.Release(0);
    engine.Step();
    tap({500, 1000}, 1);  // another finger
    EXPECT_EQ(Counted(), (std::vector<std::string>{"0:1", "49:1"}));
    std::string bytes(50, '\0');
    bytes[0] = bytes[49] = 1;
    EXPECT_EQ(recorder->m_base64, engine::Base64Encode(bytes));

    recorder->StopHeatMap();
    tap({10, 1990});
    EXPECT_EQ(Counted(), (std::vector<std::string>{"0:1", "49:1"}));
    recorder->StartHeatMap(true);  // the page feeds presses itself
    tap({10, 1990});
    EXPECT_TRUE(Counted().empty());

    recorder->ResetHeatMap();
    EXPECT_EQ(recorder->m_base64, "");
    EXPECT_EQ(recorder->GetBase64(), engine::Base64Encode(std::string(50, '\0')));
}

}  // namespace
