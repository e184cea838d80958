/*
 * Computes positions and sizes for the children of stacking and grid groups and hands them to each
 * child's PlaceFromTopLeft. Both arrangements run the same way: collect the participating
 * children, measure the block they form, turn the space left inside the padding into an offset
 * through AlignX and AlignY, then place them in sibling order. A group without a RectTransform, or
 * with no participating children, is left untouched. Children that are too large for the space are
 * not shrunk to fit unless the group controls their size.
 */
#include "engine/ui/layout_group.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/rect_transform.h"

namespace engine {

// Refills one member vector instead of returning a new one, so repeated layouts reuse its
// capacity.
const std::vector<RectTransform*>& LayoutGroup::LayoutChildren() const {
    std::vector<RectTransform*>& out = m_layoutChildren;
    out.clear();
    for (Transform* child : GetTransform().Children()) {
        SceneObject& o = child->GetObject();
        if (!o.ActiveSelf()) continue;
        if (auto* rt = o.GetComponent<RectTransform>()) out.push_back(rt);
    }
    return out;
}

// Counts with the same filter as LayoutChildren, and the two must stay in step. It leaves the
// shared list alone, so it can be called while a caller still holds that list.
size_t LayoutGroup::LayoutChildCount() const {
    size_t n = 0;
    for (Transform* child : GetTransform().Children()) {
        SceneObject& o = child->GetObject();
        if (o.ActiveSelf() && o.GetComponent<RectTransform>()) ++n;
    }
    return n;
}

// The result is the share of spare space put before the children: 0 none, 0.5 half, 1 all of it.
float LayoutGroup::AlignX() const {
    switch (m_childAlignment) {
    case ChildAlignment::UpperCentre:
    case ChildAlignment::MiddleCentre:
    case ChildAlignment::LowerCentre: return 0.5f;
    case ChildAlignment::UpperRight:
    case ChildAlignment::MiddleRight:
    case ChildAlignment::LowerRight: return 1.0f;
    default: return 0.0f;
    }
}

float LayoutGroup::AlignY() const {
    switch (m_childAlignment) {
    case ChildAlignment::MiddleLeft:
    case ChildAlignment::MiddleCentre:
    case ChildAlignment::MiddleRight: return 0.5f;
    case ChildAlignment::LowerLeft:
    case ChildAlignment::LowerCentre:
    case ChildAlignment::LowerRight: return 1.0f;
    default: return 0.0f;
    }
}

// Swaps the roles of width and height so that one routine serves both directions. Example: a row
// 300 wide with side padding 10, spacing 10 and three children 50 wide has 280 inside and uses
// 170. Of the spare 110, centring puts 55 in front, so the children start at x = 65, 125 and 185.
void HorizontalOrVerticalLayoutGroup::ArrangeAlong(bool vertical) {
    auto* self = GetObject().GetComponent<RectTransform>();
    if (!self) return;
    const std::vector<RectTransform*>& children = LayoutChildren();
    if (children.empty()) return;
    const Vector2 size = self->Size();
    const float innerW = std::max(0.0f, size.x - m_padding.left - m_padding.right);
    const float innerH = std::max(0.0f, size.y - m_padding.top - m_padding.bottom);
    const float along = vertical ? innerH : innerW;
    const float across = vertical ? innerW : innerH;
    const bool controlAlong = vertical ? m_childControlHeight : m_childControlWidth;
    const bool controlAcross = vertical ? m_childControlWidth : m_childControlHeight;
    const bool expandAlong = vertical ? m_childForceExpandHeight : m_childForceExpandWidth;

    // Own sizes along the axis; with control + expand the space is shared out.
    const size_t n = children.size();
    std::vector<float>& lengths = m_lengths;
    lengths.assign(n, 0.0f);
    // The early return for an empty list matters here: n is unsigned, and n - 1 would wrap around
    // at zero.
    float used = m_spacing * static_cast<float>(n - 1);
    for (size_t i = 0; i < n; ++i) {
        const Vector2 s = children[i]->Size();
        lengths[i] = vertical ? s.y : s.x;
        used += lengths[i];
    }
    // Takes both flags; with either one alone the children keep their own lengths. In the example
    // above each child would get (280 - 20) / 3, about 86.7.
    if (controlAlong && expandAlong) {
        const float each = std::max(0.0f, (along - m_spacing * static_cast<float>(n - 1)) / static_cast<float>(n));
        std::fill(lengths.begin(), lengths.end(), each);
        // Leaves no spare space, so alignment along the axis has no effect once the children share
        // it all.
        used = along;
    }
    // When the children overflow, spare is 0 and they start at the padding edge whatever the
    // alignment, running out at the far end.
    const float spare = std::max(0.0f, along - used);
    float cursor = (vertical ? AlignY() : AlignX()) * spare;

    for (size_t i = 0; i < n; ++i) {
        RectTransform* c = children[i];
        const Vector2 own = c->Size();
        // Expanding across without control leaves the child's own size.
        const float crossLength = controlAcross ? across : (vertical ? own.x : own.y);
        const float crossSpare = std::max(0.0f, across - crossLength);
        const float crossPos = (vertical ? AlignX() : AlignY()) * crossSpare;
        if (vertical)
            c->PlaceFromTopLeft(m_padding.left + crossPos, m_padding.top + cursor, crossLength, lengths[i]);
        else
            c->PlaceFromTopLeft(m_padding.left + cursor, m_padding.top + crossPos, lengths[i], crossLength);
        cursor += lengths[i] + m_spacing;
    }
}

int GridLayoutGroup::ColumnCount() const {
    const int count = static_cast<int>(LayoutChildCount());
    const int fixed = std::max(1, m_constraintCount);
    switch (m_constraint) {
    case GridConstraint::FixedColumnCount: return fixed;
    // Rounds up so that the children fit in the given rows: 7 children in 3 rows need (7 + 2) / 3
    // = 3 columns.
    case GridConstraint::FixedRowCount: return std::max(1, (count + fixed - 1) / fixed);
    case GridConstraint::Flexible: break;
    }
    auto* self = GetObject().GetComponent<RectTransform>();
    const float width = self ? self->Size().x - m_padding.left - m_padding.right : 0.0f;
    const float step = m_cellSize.x + m_spacing.x;
    // Cells that do not advance would make the division below meaningless, so everything goes in
    // one row.
    if (step <= 0) return std::max(1, count);
    // The last column needs no spacing after it, hence one spacing is added to the width: 320 wide
    // with cells of 100 and spacing 10 gives 330 / 110 = 3. The small term keeps an exact fit from
    // being rounded down to one column fewer.
    return std::max(1, static_cast<int>(std::floor((width + m_spacing.x) / step + 1e-4f)));
}

void GridLayoutGroup::Arrange() {
    auto* self = GetObject().GetComponent<RectTransform>();
    if (!self) return;
    const std::vector<RectTransform*>& children = LayoutChildren();
    if (children.empty()) return;
    const int n = static_cast<int>(children.size());
    // Capped at the child count so that alignment measures only the columns in use: two children
    // in a five-column grid are centred as a block two cells wide. Both values are at least 1, so
    // the division below is sound.
    const int columns = std::min(ColumnCount(), n);
    const int rows = (n + columns - 1) / columns;
    const Vector2 size = self->Size();
    const float blockW = columns * m_cellSize.x + (columns - 1) * m_spacing.x;
    const float blockH = rows * m_cellSize.y + (rows - 1) * m_spacing.y;
    const float spareW = std::max(0.0f, size.x - m_padding.left - m_padding.right - blockW);
    const float spareH = std::max(0.0f, size.y - m_padding.top - m_padding.bottom - blockH);
    const float x0 = m_padding.left + AlignX() * spareW;
    const float y0 = m_padding.top + AlignY() * spareH;
    for (int i = 0; i < n; ++i) {
        // With 3 columns, child 4 lands in column 1 of row 1. A short last row starts at the
        // block's left edge and is not aligned separately.
        const int col = i % columns, row = i / columns;
        children[i]->PlaceFromTopLeft(x0 + col * (m_cellSize.x + m_spacing.x), y0 + row * (m_cellSize.y + m_spacing.y),
                                      m_cellSize.x, m_cellSize.y);
    }
}

}  // namespace engine
