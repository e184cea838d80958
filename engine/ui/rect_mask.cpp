/*
 * Resolves the mask's clip rectangle from the RectTransform on the same object, or a default Rect
 * without one.
 */
#include "engine/ui/rect_mask.h"

#include "engine/core/scene_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

Rect RectMask::CanvasClipRect() const {
    const RectTransform* rect = GetObject().GetComponent<RectTransform>();
    return rect ? rect->CanvasRect() : Rect{};
}

}  // namespace engine
