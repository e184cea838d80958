#pragma once
// Button raises onClick when it is clicked (pressed and released over it)
// while interactable.

#include "engine/core/event.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/selectable.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
public:
    Event<> onClick;

    // The same as a click: raises onClick when interactable; false otherwise.
    bool Press();

    void OnPointerClick(const PointerEventData& data) override { Press(); }
};

}  // namespace engine
