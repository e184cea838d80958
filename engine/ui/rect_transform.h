#pragma once
// RectTransform gives a UI element its rectangle inside the parent element:
// anchors (fractions of the parent's rectangle), offsets of the corners from
// those anchors, and a pivot (the point the element's Transform sits on,
// which rotation and scale turn about). It lives beside the object's
// Transform and keeps the Transform's local x/y on the anchored position:
// writing the Transform directly (an animation, a follow script) moves the
// anchored position with it.
//
// The rectangle of a canvas's own root element is measured against the
// whole screen in canvas units; everything below it against its parent.
// "Canvas space" has its origin at the bottom-left of the screen, in canvas
// units (screen pixels divided by the canvas scale factor), y up.

#include "engine/core/component.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/rect.h"
#include "engine/math/vector.h"

namespace engine {

class Canvas;

class RectTransform : public Component {
public:
    Vector2 AnchorMin() const { return m_anchorMin; }
    Vector2 AnchorMax() const { return m_anchorMax; }
    Vector2 Pivot() const { return m_pivot; }
    Vector2 AnchoredPosition() const;
    Vector2 SizeDelta() const { return m_sizeDelta; }
    Vector2 OffsetMin() const;  // lower-left corner from the lower-left anchor
    Vector2 OffsetMax() const;  // upper-right corner from the upper-right anchor

    // Anchors and pivot keep the anchored position and size delta.
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 v);
    void SetAnchoredPosition(Vector2 v);
    void SetSizeDelta(Vector2 v);
    // Each offset moves its own corner and leaves the other in place.
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);
    // Anchors (0,0)-(1,1) with zero offsets: fill the parent.
    void Stretch();
    // Places the rectangle `left`, `top` units in from the parent's top-left
    // corner with the given size (anchors move to that corner). Layout
    // groups place their children with it.
    void PlaceFromTopLeft(float left, float top, float width, float height);

    // Size of the rectangle this element's anchors refer to.
    Vector2 ParentSize() const;
    Vector2 Size() const;
    // The rectangle in the element's own space, relative to its pivot.
    Rect LocalRect() const;
    // Bounds of the rectangle in canvas space (after rotation and scale).
    Rect CanvasRect() const;
    Matrix4x4 LocalToCanvas() const;
    Vector2 CanvasToLocalPoint(Vector2 canvasPoint) const;
    bool ContainsCanvasPoint(Vector2 canvasPoint) const;

    RectTransform* ParentRect() const;
    // The nearest canvas at or above this element (also an inactive one).
    Canvas* GetCanvas() const;
    // True for the root element of a root canvas.
    bool IsCanvasRoot() const;

    // Re-anchors the Transform's local x/y (and adopts a direct write to it).
    // Getters call it; the canvas layout pass calls it every frame.
    void Refresh() const;

    void OnCreated() override { Refresh(); }
    void Reflect(Fields& fields) override;

private:
    Rect RootRectInCanvas() const;
    // The parent element and this object's canvas: layout asks for them at
    // every element every frame, so they are looked up again only when the
    // engine's hierarchy has changed.
    struct Links {
        uint64_t version = ~0ull;
        Ref<RectTransform> parent;
        Ref<Canvas> canvas;
    };
    const Links& CurrentLinks() const;

    Vector2 m_anchorMin{0.5f, 0.5f};
    Vector2 m_anchorMax{0.5f, 0.5f};
    Vector2 m_pivot{0.5f, 0.5f};
    mutable Vector2 m_anchoredPosition{};
    Vector2 m_sizeDelta{100.0f, 100.0f};
    mutable Vector2 m_written{};
    mutable bool m_hasWritten = false;
    mutable Links m_links;
};

}  // namespace engine
