// Serialised fields of the UI components, by member name.

#include "engine/content/fields.h"
#include "engine/ui/button.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_label.h"

namespace engine {

// The quoted names are the serialised keys, so changing one breaks the match with data stored
// under the old name. Values go straight to the members, bypassing the setters and their Refresh
// calls.
void RectTransform::Reflect(Fields& f) {
    f("m_anchorMin", m_anchorMin);
    f("m_anchorMax", m_anchorMax);
    f("m_pivot", m_pivot);
    f("m_anchoredPosition", m_anchoredPosition);
    f("m_sizeDelta", m_sizeDelta);
    // A copy or a freshly read element re-anchors its Transform from these.
    if (f.IsReading()) m_hasWritten = false;
}

// One list serves both directions: the Fields object decides whether each member is read or
// written.
void Canvas::Reflect(Fields& f) {
    f("m_sortOrder", m_sortOrder);
    f("m_overrideSorting", m_overrideSorting);
    f("m_scaleMode", m_scaleMode);
    f("m_referenceResolution", m_referenceResolution);
    f("m_matchMode", m_matchMode);
    f("m_matchWidthOrHeight", m_matchWidthOrHeight);
    f("m_constantScaleFactor", m_constantScaleFactor);
    f("m_renderMode", m_renderMode);
    f("m_worldSize", m_worldSize);
    f("m_unitSize", m_unitSize);
    f("m_faceCamera", m_faceCamera);
    f("m_worldCamera", m_worldCamera);
}

void Graphic::Reflect(Fields& f) {
    f("m_colour", m_colour);
    f("m_raycastTarget", m_raycastTarget);
}

// The base call brings in the colour and raycast flag; without it an Image would lose both on a
// copy or load.
void Image::Reflect(Fields& f) {
    Graphic::Reflect(f);
    f("m_sprite", m_sprite);
    f("m_type", m_type);
    f("m_fillMethod", m_fillMethod);
    f("m_fillAmount", m_fillAmount);
    f("m_fillFromEnd", m_fillFromEnd);
}

// Extends the Graphic fields in the same way. Members are filled directly, so SetFontSize's
// minimum of 1 is not applied here.
void TextLabel::Reflect(Fields& f) {
    Graphic::Reflect(f);
    f("m_text", m_text);
    f("m_fontSize", m_fontSize);
    f("m_richText", m_richText);
    f("m_alignment", m_alignment);
}

void CanvasGroup::Reflect(Fields& f) {
    f("m_alpha", m_alpha);
    f("m_interactable", m_interactable);
    f("m_blocksRaycasts", m_blocksRaycasts);
    f("m_ignoreParentGroups", m_ignoreParentGroups);
}

// This flag is the control's own; CanvasGroup uses the same key for its separate flag.
void Selectable::Reflect(Fields& f) { f("m_interactable", m_interactable); }

// Padding's keys carry no m_ prefix, unlike those of the components, so content must spell them
// this way.
void Padding::Reflect(Fields& f) {
    f("left", left);
    f("right", right);
    f("top", top);
    f("bottom", bottom);
}

void LayoutGroup::Reflect(Fields& f) {
    f("m_padding", m_padding);
    f("m_childAlignment", m_childAlignment);
}

// Each level adds its own fields after its base's, so padding and alignment are listed once, in
// LayoutGroup.
void HorizontalOrVerticalLayoutGroup::Reflect(Fields& f) {
    LayoutGroup::Reflect(f);
    f("m_spacing", m_spacing);
    f("m_childControlWidth", m_childControlWidth);
    f("m_childControlHeight", m_childControlHeight);
    f("m_childForceExpandWidth", m_childForceExpandWidth);
    f("m_childForceExpandHeight", m_childForceExpandHeight);
}

// The grid builds on LayoutGroup directly, so the child control and expand flags above are not
// among its fields, and it lists a spacing of its own.
void GridLayoutGroup::Reflect(Fields& f) {
    LayoutGroup::Reflect(f);
    f("m_cellSize", m_cellSize);
    f("m_spacing", m_spacing);
    f("m_constraint", m_constraint);
    f("m_constraintCount", m_constraintCount);
}

}  // namespace engine
