/*
 * Turns an animation event named "TriggerCompleteEvent" into the static completion event, ignoring
 * other names and the argument.
 */
#include "game/capture/cpi_completed_event.h"

namespace OilField {

void CPICompletedEvent::SendLevelCompleteEvent() { CPILevelComplete.Send(); }

void CPICompletedEvent::TriggerCompleteEvent() { SendLevelCompleteEvent(); }

void CPICompletedEvent::OnAnimationEvent(std::string_view name, std::string_view) {
    if (name == "TriggerCompleteEvent") TriggerCompleteEvent();
}

}  // namespace OilField
