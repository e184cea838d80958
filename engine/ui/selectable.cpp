/*
 * Decides whether a control accepts input: Button::Press sends onClick only while IsInteractable
 * holds, and reports whether it did.
 */
#include "engine/ui/selectable.h"

#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"

namespace engine {

bool Selectable::IsInteractable() const {
    return m_interactable && IsActiveAndEnabled() && CanvasGroup::InteractableAt(GetObject());
}

bool Button::Press() {
    if (!IsInteractable()) return false;
    onClick.Send();
    return true;
}

}  // namespace engine
