/*
 * Turns presses into per-cell counts and the counts into Base64 text. Presses arrive from
 * OnUpdate, RecordMousePress or UpdateCounter, and all of them end in Count, which expects y
 * measured from the top. The grid size and the counter array must agree, so a size change has to
 * go through OnValidate, which also discards the counts.
 */
#include "core_framework/debugging/touch_counter_recorder.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "engine/content/fields.h"
#include "engine/core/engine.h"
#include "engine/input/pointer_input.h"
#include "engine/platform/base64.h"
#include "engine/ui/display.h"

namespace BRCore::Debugging {

void TouchCounterRecorder::GridSize::Reflect(engine::Fields& f) {
    f("x", x);
    f("y", y);
}

void TouchCounterRecorder::Reflect(engine::Fields& f) {
    f("m_recordGridSize", m_recordGridSize);
    f("m_enableDebug", m_enableDebug);
    f("m_cellColor", m_cellColor);
    f("m_fontSizeFactor", m_fontSizeFactor);
}

// Sets the array to columns * rows zeros, dropping earlier counts. The casts come before the
// product so that it is not computed in int.
void TouchCounterRecorder::AllocateGrid() {
    m_gridCounterData.assign(static_cast<size_t>(m_recordGridSize.x) * static_cast<size_t>(m_recordGridSize.y), 0);
}

void TouchCounterRecorder::OnValidate() {
    // At least one cell per axis: SetRecordGridSize(0, 4) gives a 1 x 4 grid.
    m_recordGridSize.x = std::max(1, m_recordGridSize.x);
    m_recordGridSize.y = std::max(1, m_recordGridSize.y);
    AllocateGrid();
}

void TouchCounterRecorder::SetRecordGridSize(int columns, int rows) {
    m_recordGridSize = {columns, rows};
    OnValidate();
}

// Begins from zero each time, even when a recording is already running.
void TouchCounterRecorder::StartHeatMap(bool isHTML) {
    m_isHTML = isHTML;
    AllocateGrid();
    m_startedHeatMap = true;
}

// Also starts recording, so a stopped recorder counts again after a reset.
void TouchCounterRecorder::ResetHeatMap() {
    AllocateGrid();
    m_startedHeatMap = true;
    m_base64.clear();
}

void TouchCounterRecorder::OnUpdate() {
    if (!m_startedHeatMap || m_isHTML) return;
    const engine::PointerInput& input = GetEngine().GetSubsystem<engine::PointerInput>();
    if (input.GetPointerDown(0)) {
        const engine::Vector2 at = input.PrimaryPosition();
        RecordMousePress(at.x, at.y);
    }
    // Runs each recording frame, press or not, so counts added through RecordMousePress reach
    // m_base64 here as well.
    RefreshBase64();
}

void TouchCounterRecorder::RecordMousePress(float x, float y) {
    const engine::Display& display = GetEngine().GetSubsystem<engine::Display>();
    // Flips the axis: on a screen 2000 high, y = 1700 becomes 300 from the top.
    Count(x, static_cast<double>(display.Height()) - y);
}

void TouchCounterRecorder::UpdateCounter(float x, float y) {
    Count(x, y);
    RefreshBase64();
}

void TouchCounterRecorder::Count(double x, double yFromTop) {
    const engine::Display& display = GetEngine().GetSubsystem<engine::Display>();
    const double screenWidth = display.Width();
    const double screenHeight = display.Height();
    // No screen (or a position that is not a number) maps nowhere.
    if (screenWidth <= 0 || screenHeight <= 0 || !std::isfinite(x) || !std::isfinite(yFromTop)) return;
    // Scales pixels to cells. On a 1000 x 2000 screen with the 5 x 10 grid, x = 450 and 300 from
    // the top give column floor(2.25) = 2 and row floor(1.5) = 1, so cell 1 * 5 + 2 = 7.
    const double column = std::floor(x * m_recordGridSize.x / screenWidth);
    const double row = std::floor(yFromTop * m_recordGridSize.y / screenHeight);
    // Tested while still doubles, because casting a negative or huge value to size_t would be
    // undefined.
    if (column < 0 || column >= m_recordGridSize.x || row < 0 || row >= m_recordGridSize.y) return;
    const size_t cell = static_cast<size_t>(row) * static_cast<size_t>(m_recordGridSize.x) + static_cast<size_t>(column);
    if (cell >= m_gridCounterData.size()) return;  // grid not made yet
    ++m_gridCounterData[cell];                     // a byte: 255 + 1 wraps to 0
}

void TouchCounterRecorder::RefreshBase64() {
    m_base64 = engine::Base64Encode(std::span<const uint8_t>(m_gridCounterData));
}

// Encodes afresh, so the text is current even when stopped. The reference is to m_base64 and its
// content changes with the next refresh.
const std::string& TouchCounterRecorder::GetBase64() {
    RefreshBase64();
    return m_base64;
}

}  // namespace BRCore::Debugging
