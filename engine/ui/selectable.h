#pragma once
// Selectable is the base of controls the event system can select (a press
// on a control makes it the current selection). A control is interactable
// when its own flag is on and every canvas group above it allows it.

#include "engine/core/component.h"

namespace engine {

class Selectable : public Component {
public:
    bool Interactable() const { return m_interactable; }
    void SetInteractable(bool on) { m_interactable = on; }
    // Own flag, canvas groups, and active-and-enabled.
    bool IsInteractable() const;

    void Reflect(Fields& fields) override;

protected:
    bool m_interactable = true;
};

}  // namespace engine
