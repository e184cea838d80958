#pragma once
// FrameCounterWidget: shows "FPS: " and the average frame rate of the last
// 30 frames, measured on the wall clock.

#include <cstdint>
#include <string>
#include <vector>

#include "core_framework/utilities/base_behaviour.h"
#include "engine/core/object.h"

namespace engine {
class TextLabel;
}

namespace BRGameplay {

class FrameCounterWidget : public BRCore::BaseBehaviour {
public:
    static constexpr size_t MAX_SAMPLES = 30;
    // "#.##": up to two decimals, no trailing zeros, no leading zero.
    static std::string FormatRate(float value);
    const std::vector<float>& Samples() const { return m_fps; }

    void OnCreated() override;
    void OnUpdate() override;

private:
    engine::Ref<engine::TextLabel> m_text;
    int64_t m_lastTime = 0;
    std::vector<float> m_fps;  // newest first
};

}  // namespace BRGameplay
