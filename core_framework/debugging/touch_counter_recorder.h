#pragma once
// TouchCounterRecorder: a heat map of where the player presses. The screen
// is cut into a grid (default 5 columns x 10 rows, row 0 at the top); each
// press of the primary pointer adds one to its cell's counter, a byte that
// wraps to 0 after 255. The grid travels as Base64 of its bytes, row-major
// (cell = row * width + column).
//
// While started and not in HTML mode (where the page feeds presses through
// UpdateCounter itself) the recorder reads the pointer every frame and
// keeps m_base64 current. Nothing in the shipped game adds one.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/colour.h"

namespace BRCore::Debugging {

class TouchCounterRecorder : public engine::Component {
public:
    struct GridSize {
        int x = 5;   // columns
        int y = 10;  // rows
        void Reflect(engine::Fields& f);
    };

    void StartHeatMap(bool isHTML);
    void ResetHeatMap();
    void StopHeatMap() { m_startedHeatMap = false; }
    // A press at screen pixels (origin bottom-left, y up): counted in the
    // cell under it, rows counted from the top. Ignored off the grid.
    void RecordMousePress(float x, float y);
    // The same with y already measured from the top; refreshes m_base64.
    void UpdateCounter(float x, float y);
    const std::string& GetBase64();

    // What the editor does after a field changed: both sizes at least 1,
    // and a fresh zeroed grid of that size.
    void OnValidate();
    void SetRecordGridSize(int columns, int rows);

    GridSize RecordGridSize() const { return m_recordGridSize; }
    const std::vector<uint8_t>& GridCounterData() const { return m_gridCounterData; }
    bool Started() const { return m_startedHeatMap; }
    bool IsHTML() const { return m_isHTML; }

    void OnCreated() override { OnValidate(); }
    void OnUpdate() override;
    void Reflect(engine::Fields& f) override;

    bool m_enableDebug = true;
    engine::Colour m_cellColor = engine::Colour::White();
    float m_fontSizeFactor = 0.5f;
    std::string m_base64;

private:
    void AllocateGrid();
    void Count(double x, double yFromTop);
    void RefreshBase64();

    GridSize m_recordGridSize;
    std::vector<uint8_t> m_gridCounterData;
    bool m_startedHeatMap = false;
    bool m_isHTML = false;
};

}  // namespace BRCore::Debugging
