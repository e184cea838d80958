/*
 * Works out where an element sits from its anchors, pivot, size delta and anchored position. Sizes
 * resolve recursively through the parents, and Refresh writes the resulting x/y into the Transform
 * after folding in whatever was changed there since its last write. Setters therefore refresh,
 * change, then refresh again: the first call banks an outside move under the old layout, the
 * second places the element under the new one. Canvas-space queries chain the parents' matrices,
 * and hit tests invert the x/y part of that chain.
 */
#include "engine/ui/rect_transform.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"

namespace engine {

namespace {
Vector2 Mul(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
}  // namespace

const RectTransform::Links& RectTransform::CurrentLinks() const {
    const uint64_t version = GetEngine().HierarchyVersion();
    if (m_links.version != version) {
        m_links.version = version;
        Transform* p = GetTransform().Parent();
        m_links.parent = p ? p->GetObject().GetComponent<RectTransform>() : nullptr;
        m_links.canvas = GetObject().GetComponent<Canvas>();
    }
    return m_links;
}

RectTransform* RectTransform::ParentRect() const { return CurrentLinks().parent.Get(); }

Canvas* RectTransform::GetCanvas() const { return GetObject().GetComponentInParent<Canvas>(true); }

bool RectTransform::IsCanvasRoot() const {
    Canvas* c = CurrentLinks().canvas.Get();
    return c && c->IsRootCanvas();
}

Vector2 RectTransform::ParentSize() const {
    // The canvas test comes first, so a root canvas is measured by its canvas even if it has a
    // parent element. With neither, the result is zero and Size() is just the size delta.
    if (IsCanvasRoot()) return CurrentLinks().canvas.Get()->Size();
    if (RectTransform* p = ParentRect()) return p->Size();
    return {};
}

Vector2 RectTransform::Size() const { return Mul(ParentSize(), m_anchorMax - m_anchorMin) + m_sizeDelta; }

Rect RectTransform::LocalRect() const {
    const Vector2 s = Size();
    return Rect{-s.x * m_pivot.x, -s.y * m_pivot.y, s.x, s.y};
}

Rect RectTransform::RootRectInCanvas() const {
    // OffsetMin() calls Refresh, which returns at once for a canvas root, so there is no recursion
    // back into this code.
    const Vector2 full = ParentSize();
    const Vector2 min = Mul(full, m_anchorMin) + OffsetMin();
    const Vector2 max = Mul(full, m_anchorMax) + OffsetMax();
    return Rect::MinMaxRect(min.x, min.y, max.x, max.y);
}

void RectTransform::Refresh() const {
    if (IsCanvasRoot()) return;  // placed by its canvas, not by its Transform
    Transform& t = GetTransform();
    Vector3 local = t.LocalPosition();
    // A difference from the last written value is an outside write: 30 written and 35 found adds 5
    // to the anchored position. Before the first write there is nothing to compare, so the
    // Transform's x/y is simply replaced.
    if (m_hasWritten) {
        const Vector2 moved{local.x - m_written.x, local.y - m_written.y};
        if (moved.x != 0.0f || moved.y != 0.0f) m_anchoredPosition += moved;
    }
    Vector2 reference{};
    // The reference is measured from the parent's pivot, the origin of its local space. A parent
    // 200 wide with pivot 0.5 starts at -100; both anchors at 1 put the reference at -100 + 200 =
    // 100. Without a parent it stays zero.
    if (RectTransform* p = ParentRect()) {
        const Vector2 ps = p->Size();
        const Vector2 parentMin = -Mul(ps, p->m_pivot);
        reference = parentMin + Mul(ps, m_anchorMin + Mul(m_anchorMax - m_anchorMin, m_pivot));
    }
    const Vector2 placed = reference + m_anchoredPosition;
    local.x = placed.x;
    local.y = placed.y;
    // Only x and y were replaced, so the Transform keeps its own z.
    t.SetLocalPosition(local);
    m_written = placed;
    m_hasWritten = true;
}

Vector2 RectTransform::AnchoredPosition() const {
    Refresh();
    return m_anchoredPosition;
}

// Position 10, size delta 100 and pivot 0.5 give -40 here and 60 for OffsetMax().
Vector2 RectTransform::OffsetMin() const { return AnchoredPosition() - Mul(m_sizeDelta, m_pivot); }
Vector2 RectTransform::OffsetMax() const { return OffsetMin() + m_sizeDelta; }

void RectTransform::SetAnchorMin(Vector2 v) {
    Refresh();
    m_anchorMin = v;
    Refresh();
}

void RectTransform::SetAnchorMax(Vector2 v) {
    Refresh();
    m_anchorMax = v;
    Refresh();
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    Refresh();
    m_anchorMin = min;
    m_anchorMax = max;
    Refresh();
}

void RectTransform::SetPivot(Vector2 v) {
    Refresh();
    m_pivot = v;
    Refresh();
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
    Refresh();
    m_anchoredPosition = v;
    Refresh();
}

void RectTransform::SetSizeDelta(Vector2 v) {
    Refresh();
    m_sizeDelta = v;
    Refresh();
}

void RectTransform::SetOffsetMin(Vector2 v) {
    // Read the opposite corner before changing anything; this also refreshes. If it is at 60 and v
    // is 0, the size delta becomes 60 and, with pivot 0.5, the position 30, which leaves that
    // corner at 60.
    const Vector2 max = OffsetMax();
    m_sizeDelta = max - v;
    m_anchoredPosition = v + Mul(m_sizeDelta, m_pivot);
    Refresh();
}

void RectTransform::SetOffsetMax(Vector2 v) {
    const Vector2 min = OffsetMin();
    m_sizeDelta = v - min;
    m_anchoredPosition = min + Mul(m_sizeDelta, m_pivot);
    Refresh();
}

void RectTransform::Stretch() {
    Refresh();
    m_anchorMin = {0, 0};
    m_anchorMax = {1, 1};
    m_sizeDelta = {0, 0};
    m_anchoredPosition = {0, 0};
    Refresh();
}

void RectTransform::PlaceFromTopLeft(float left, float top, float width, float height) {
    Refresh();
    // Y points up, so (0,1) is the top-left. Equal anchors make the size delta the whole size.
    // With top 10, height 40 and pivot 0.5, the anchored y is -50 + 20 = -30.
    m_anchorMin = {0, 1};
    m_anchorMax = {0, 1};
    m_sizeDelta = {width, height};
    // Offsets from the top-left anchor: lower-left corner at (left, -top - height).
    m_anchoredPosition = Vector2{left, -top - height} + Mul(m_sizeDelta, m_pivot);
    Refresh();
}

Matrix4x4 RectTransform::LocalToCanvas() const {
    if (IsCanvasRoot()) {
        // The chain ends here: a canvas root contributes only the translation to its pivot point,
        // without its Transform's rotation or scale.
        const Rect r = RootRectInCanvas();
        const Vector2 pivotPoint = r.NormalisedToPoint(m_pivot);
        return Matrix4x4::Translate({pivotPoint.x, pivotPoint.y, 0});
    }
    Refresh();
    const Matrix4x4 local = GetTransform().LocalMatrix();
    // The parent's matrix goes on the left, so the element's own transform is applied first.
    if (RectTransform* p = ParentRect()) return p->LocalToCanvas() * local;
    return local;
}

Rect RectTransform::CanvasRect() const {
    const Matrix4x4 m = LocalToCanvas();
    const Rect r = LocalRect();
    const Vector3 corners[4] = {{r.XMin(), r.YMin(), 0}, {r.XMax(), r.YMin(), 0}, {r.XMin(), r.YMax(), 0},
                                {r.XMax(), r.YMax(), 0}};
    // Rotation or a negative scale can make any corner the extreme one, so all four are tested.
    // The first corner seeds the bounds; otherwise the initial zeros would pull the origin into
    // them.
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (int i = 0; i < 4; ++i) {
        const Vector3 c = m.MultiplyPoint3x4(corners[i]);
        if (i == 0 || c.x < x0) x0 = c.x;
        if (i == 0 || c.y < y0) y0 = c.y;
        if (i == 0 || c.x > x1) x1 = c.x;
        if (i == 0 || c.y > y1) y1 = c.y;
    }
    return Rect::MinMaxRect(x0, y0, x1, y1);
}

Vector2 RectTransform::CanvasToLocalPoint(Vector2 canvasPoint) const {
    // The UI is flat: invert the x/y part only, so a zero z scale does not
    // make an element unhittable.
    const Matrix4x4 m = LocalToCanvas();
    const float a = m(0, 0), b = m(0, 1), c = m(1, 0), d = m(1, 1);
    const float det = a * d - b * c;
    if (std::abs(det) < 1e-12f) return {NAN, NAN};  // scaled to nothing: hits nothing
    // Take off the translation, then apply the inverse 2x2 matrix. With scale 2 and offset 10,
    // canvas x 30 becomes 20, then 2 * 20 / 4 = 10.
    const float x = canvasPoint.x - m(0, 3), y = canvasPoint.y - m(1, 3);
    return {(d * x - b * y) / det, (-c * x + a * y) / det};
}

bool RectTransform::ContainsCanvasPoint(Vector2 canvasPoint) const {
    const Vector2 local = CanvasToLocalPoint(canvasPoint);
    if (std::isnan(local.x)) return false;
    const Rect r = LocalRect();
    // Edges count on both sides here: a tap on the border of a button hits it.
    return local.x >= r.XMin() && local.x <= r.XMax() && local.y >= r.YMin() && local.y <= r.YMax();
}

}  // namespace engine
