#pragma once
// Canvas is the root of a tree of UI elements drawn over the screen. Its
// scaler turns screen pixels into canvas units so that a layout made for a
// reference resolution fits every device: canvas size = screen size / scale
// factor. Canvases are sorted by sort order (higher on top); inside one,
// later siblings and children are on top of earlier ones.
//
// A world-space canvas stands in the scene instead (an area's speech
// bubble, a machine's text bubble, a hint over the field): its plane is its
// object's local x/y plane through the object's position, it is
// m_worldSize canvas units large, and one canvas unit is m_unitSize world
// units. With m_faceCamera it turns to face its camera (m_worldCamera, or
// the main camera) after the late updates. Pointers reach it along the
// camera's ray; screen canvases are always on top of world ones, and world
// canvases nearer the camera are on top of farther ones.
//
// Each frame the event system lays out every enabled root canvas (layout
// groups, anchored positions) before it hit-tests pointers, and again before
// rendering. When the element tree under a canvas changes (children added,
// removed, re-ordered, switched on or off), when the canvas is enabled, or
// when the display changes, every live component of that tree hears
// OnCanvasHierarchyChanged.

#include <cstdint>
#include <vector>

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
enum class CanvasRenderMode { ScreenSpaceOverlay = 0, WorldSpace = 1 };

class Camera;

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

    // World space ------------------------------------------------------------
    CanvasRenderMode RenderMode() const { return m_renderMode; }
    void SetRenderMode(CanvasRenderMode mode) { m_renderMode = mode; }
    bool IsWorldSpace() const;  // of the root canvas
    Vector2 WorldSize() const { return m_worldSize; }
    void SetWorldSize(Vector2 size) { m_worldSize = size; }
    float UnitSize() const { return m_unitSize; }
    void SetUnitSize(float worldUnits) { m_unitSize = worldUnits > 1e-6f ? worldUnits : 1e-6f; }
    bool FaceCamera() const { return m_faceCamera; }
    void SetFaceCamera(bool on) { m_faceCamera = on; }
    void SetWorldCamera(Camera* camera);
    // The camera a world canvas is seen through (the main one unless set).
    Camera* WorldCamera() const;
    // Where a world point lies on the canvas, in canvas units.
    Vector2 WorldToCanvasPoint(const Vector3& world) const;
    Vector3 CanvasToWorldPoint(Vector2 canvas) const;
    // Where the camera's ray through the screen point meets the canvas
    // plane: the canvas point and the distance along the ray. False when
    // the ray misses the plane (or there is no camera).
    bool ScreenToCanvasPointOnPlane(Vector2 screen, Vector2& canvasPoint, float& distance) const;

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
    void OnLateUpdate() override;
    void Reflect(Fields& fields) override;

private:
    uint64_t TreeSignature() const;
    // The nearest canvas above this one (null for a root canvas); layout
    // asks it for every element every frame, so it is looked up again only
    // when the engine's hierarchy has changed.
    Canvas* ParentCanvas() const;

    int m_sortOrder = 0;
    bool m_overrideSorting = false;
    CanvasScaleMode m_scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    Vector2 m_referenceResolution{1080.0f, 1920.0f};
    ScreenMatchMode m_matchMode = ScreenMatchMode::MatchWidthOrHeight;
    float m_matchWidthOrHeight = 0.0f;
    float m_constantScaleFactor = 1.0f;
    CanvasRenderMode m_renderMode = CanvasRenderMode::ScreenSpaceOverlay;
    Vector2 m_worldSize{200.0f, 100.0f};
    float m_unitSize = 0.01f;
    bool m_faceCamera = false;
    Ref<Camera> m_worldCamera;

    uint64_t m_signature = 0;
    std::vector<Ref<Component>> m_notifyTargets;  // NotifyHierarchyChanged's list
    bool m_notifying = false;
    mutable RectTransform* m_rect = nullptr;
    mutable uint64_t m_parentVersion = ~0ull;
    mutable Ref<Canvas> m_parentCanvas;
};

}  // namespace engine
