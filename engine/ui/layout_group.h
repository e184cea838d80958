#pragma once
// LayoutGroup places the active children of its element, in sibling order,
// each time the canvas lays out (every frame, before pointers are hit-tested
// and before rendering). Padding is inside the element's rectangle;
// alignment places the children's block when it does not fill the space.
// Vertical and horizontal groups stack children with spacing between them;
// a grid group puts fixed-size cells in rows.

#include <vector>

#include "engine/core/component.h"
#include "engine/math/vector.h"

namespace engine {

class RectTransform;

struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
    void Reflect(Fields& fields);
};

enum class ChildAlignment { UpperLeft, UpperCentre, UpperRight, MiddleLeft, MiddleCentre, MiddleRight, LowerLeft, LowerCentre, LowerRight };

class LayoutGroup : public Component {
public:
    const Padding& GetPadding() const { return m_padding; }
    void SetPadding(const Padding& p) { m_padding = p; }
    ChildAlignment Alignment() const { return m_childAlignment; }
    void SetAlignment(ChildAlignment a) { m_childAlignment = a; }

    // Places the children now.
    virtual void Arrange() = 0;

    void Reflect(Fields& fields) override;

protected:
    // Active children that have a RectTransform, in sibling order. The list
    // is the group's own scratch, refilled on each call: valid until the
    // next one.
    const std::vector<RectTransform*>& LayoutChildren() const;
    size_t LayoutChildCount() const;
    // 0, 0.5 or 1 along x / y (y from the top) for the alignment.
    float AlignX() const;
    float AlignY() const;

    Padding m_padding;
    ChildAlignment m_childAlignment = ChildAlignment::UpperLeft;

private:
    mutable std::vector<RectTransform*> m_layoutChildren;
};

// Shared by vertical and horizontal groups. Along the stacking axis a child
// keeps its own size unless the group controls it; with force-expand the
// spare space is shared out equally. Across it, a controlled child fills the
// padded width (or height).
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float Spacing() const { return m_spacing; }
    void SetSpacing(float s) { m_spacing = s; }
    bool ChildControlWidth() const { return m_childControlWidth; }
    bool ChildControlHeight() const { return m_childControlHeight; }
    void SetChildControl(bool width, bool height) {
        m_childControlWidth = width;
        m_childControlHeight = height;
    }
    bool ChildForceExpandWidth() const { return m_childForceExpandWidth; }
    bool ChildForceExpandHeight() const { return m_childForceExpandHeight; }
    void SetChildForceExpand(bool width, bool height) {
        m_childForceExpandWidth = width;
        m_childForceExpandHeight = height;
    }

    void Reflect(Fields& fields) override;

protected:
    void ArrangeAlong(bool vertical);

    std::vector<float> m_lengths;  // scratch of one arrangement
    float m_spacing = 0;
    bool m_childControlWidth = false;
    bool m_childControlHeight = false;
    bool m_childForceExpandWidth = false;
    bool m_childForceExpandHeight = false;
};

}  // namespace engine
