#pragma once
// CPILevelCompleteScreen: the completion screen of a capture scene. Its
// button is bound to PressedContinue in the scene (a ButtonMessage naming
// "PressedContinue"), which loads the active scene again by its name, as
// a full load. No code calls it.

#include "engine/core/component.h"

namespace OilField {

class CPILevelCompleteScreen : public engine::Component {
public:
    void PressedContinue();

    // "PressedContinue" from the button's message.
    void OnAnimationEvent(std::string_view name, std::string_view argument) override;
};

}  // namespace OilField
