#pragma once
// CoreInputInterface: the boot scene's input settings, handed to the input
// controller at start-up: how many fingers are sampled, and which pop-ups
// (by template) block input while they show.

#include <memory>
#include <vector>

#include "engine/content/fields.h"
#include "engine/content/resource_ref.h"
#include "engine/content/template.h"
#include "engine/core/component.h"

namespace BRCore::Input {

class CoreInputInterface : public engine::Component {
public:
    void Reflect(engine::Fields& f) override {
        f("m_maxFingerCount", m_maxFingerCount);
        f("m_stopInputDuringAds", m_stopInputDuringAds);
        f("m_popUpsToStopInput", m_popUpsToStopInput);
    }

    int GetMaxFingerCount() const { return m_maxFingerCount; }
    bool GetStopInputDuringAds() const { return m_stopInputDuringAds; }
    const std::vector<engine::ResourceRef<engine::Template>>& GetPopUpsToStopInput() const { return m_popUpsToStopInput; }

    // For scenes made in code.
    void SetMaxFingerCount(int count) { m_maxFingerCount = count; }
    void SetPopUpsToStopInput(std::vector<engine::ResourceRef<engine::Template>> popUps) {
        m_popUpsToStopInput = std::move(popUps);
    }

private:
    int m_maxFingerCount = 1;
    bool m_stopInputDuringAds = true;
    std::vector<engine::ResourceRef<engine::Template>> m_popUpsToStopInput;
};

}  // namespace BRCore::Input
