#pragma once
// What a person presses on the consent pop-up to agree and play on: the
// tick box until it is ticked, then the agree button, then the close
// button of what the pop-up says afterwards about taking consent back.
// Nothing while the pop-up is closing or has nothing to press yet.
//
// The bot and the capture driver answer it alike; neither calls a consent
// operation, so they only do what a finger can.

namespace BRGDPR {
class PopUpGDPR;
}
namespace engine {
class Button;
}

namespace OilField {

enum class ConsentStep { NONE, TICK, AGREE, CLOSE };

struct ConsentPress {
    ConsentStep step = ConsentStep::NONE;
    engine::Button* button = nullptr;
};

ConsentPress NextConsentPress(const BRGDPR::PopUpGDPR& popup);

}  // namespace OilField
