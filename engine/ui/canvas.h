#pragma once
// Canvas is the root of a tree of UI elements drawn over the screen. Its
// scaler turns screen pixels into canvas units so that a layout made for a
// reference resolution fits every device: canvas size = screen size / scale
// factor. Canvases are sorted by sort order (higher on top); inside one,
// later siblings and children are on top of earlier ones.
//
// Each frame the event system lays out every enabled root canvas (layout
// groups, anchored positions) before it hit-tests pointers, and again before
// rendering. When the element tree under a canvas changes (children added,
// removed, re-ordered, switched on or off), when the canvas is enabled, or
// when the display changes, every live component of that tree hears
// OnCanvasHierarchyChanged.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/math/rect.h"
#include "engine/math/vector.h"

namespace engine {

class RectTransform;

enum class CanvasScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
// How ScaleWithScreenSize blends width and height when the screen's shape
// differs from the reference: a logarithmic blend by MatchWidthOrHeight
// (0 = width, 1 = height), or the smaller/larger of the two ratios.
enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

class Canvas : public Component {
public:
    int SortOrder() const { return m_sortOrder; }
    void SetSortOrder(int order) { m_sortOrder = order; }
    // A nested canvas sorts by its own order only when it overrides sorting.
    bool OverrideSorting() const { return m_overrideSorting; }
    void SetOverrideSorting(bool on) { m_overrideSorting = on; }

    // Scaler ----------------------------------------------------------------
    CanvasScaleMode ScaleMode() const { return m_scaleMode; }
    void SetScaleMode(CanvasScaleMode mode) { m_scaleMode = mode; }
    Vector2 ReferenceResolution() const { return m_referenceResolution; }
    void SetReferenceResolution(Vector2 r) { m_referenceResolution = r; }
    ScreenMatchMode MatchMode() const { return m_matchMode; }
    void SetMatchMode(ScreenMatchMode mode) { m_matchMode = mode; }
    float MatchWidthOrHeight() const { return m_matchWidthOrHeight; }
    void SetMatchWidthOrHeight(float match) { m_matchWidthOrHeight = match; }
    float ConstantScaleFactor() const { return m_constantScaleFactor; }
    void SetConstantScaleFactor(float f) { m_constantScaleFactor = f; }

    // Screen pixels per canvas unit (always above 0). A nested canvas uses
    // its root's.
    float ScaleFactor() const;
    // Size of the whole screen in canvas units.
    Vector2 Size() const;
    // The screen in pixels: (0, 0, width, height).
    Rect PixelRect() const;
    Vector2 ScreenToCanvasPoint(Vector2 screen) const;
    Vector2 CanvasToScreenPoint(Vector2 canvas) const;

    bool IsRootCanvas() const;
    Canvas* RootCanvas();
    // The canvas object's element (added with the canvas when missing).
    RectTransform& GetRectTransform() const;
    // The order this canvas sorts by (its root's unless it overrides).
    int EffectiveSortOrder() const;

    // Lays out the tree now: layout groups from the top down, anchored
    // positions, and the hierarchy-change check.
    void UpdateLayout();
    // Delivers OnCanvasHierarchyChanged to every live component of the tree.
    void NotifyHierarchyChanged();

    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void Reflect(Fields& fields) override;

private:
    uint64_t TreeSignature() const;

    int m_sortOrder = 0;
    bool m_overrideSorting = false;
    CanvasScaleMode m_scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    Vector2 m_referenceResolution{1080.0f, 1920.0f};
    ScreenMatchMode m_matchMode = ScreenMatchMode::MatchWidthOrHeight;
    float m_matchWidthOrHeight = 0.0f;
    float m_constantScaleFactor = 1.0f;

    uint64_t m_signature = 0;
    mutable RectTransform* m_rect = nullptr;
};

}  // namespace engine
