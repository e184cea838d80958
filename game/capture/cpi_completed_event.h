#pragma once
// CPICompletedEvent: the end of a capture scene. The scene binds
// TriggerCompleteEvent to its last moment (an event marker of its timeline,
// or a clip event of an animator, both named "TriggerCompleteEvent" and
// sent to the object that carries this component); it raises the static
// CPILevelComplete event, which the animation player, the hint and the
// canvas listen to. No code calls it.

#include <functional>

#include "core_framework/events/hub_event.h"
#include "engine/core/component.h"

namespace OilField {

class CPICompletedEvent : public engine::Component {
public:
    using BasicDelegate = std::function<void()>;
    using LevelCompleteEvent = BRCore::HubEvent<CPICompletedEvent>;
    // Add and remove listeners here; raised by SendLevelCompleteEvent.
    static inline LevelCompleteEvent CPILevelComplete;
    // Raises CPILevelComplete (nothing happens without listeners).
    static void SendLevelCompleteEvent();

    void TriggerCompleteEvent();

    // "TriggerCompleteEvent" from a timeline marker or a clip event.
    void OnAnimationEvent(std::string_view name, std::string_view argument) override;
};

}  // namespace OilField
