/*
 * Computes the scale between screen and canvas units, places world canvases in the scene, and lays
 * out the element tree while watching it for changes. The questions about scale, pixels and
 * sorting climb through ParentCanvas to an outer canvas. Enabling a canvas registers it with the
 * event system, which then calls UpdateLayout on the root canvases. UpdateLayout arranges the tree
 * first and compares its signature afterwards; a difference leads to NotifyHierarchyChanged.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/engine.h"
#include "engine/math/plane.h"
#include "engine/render/camera.h"
#include "engine/ui/display.h"
#include "engine/ui/event_system.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {
// Conversions divide by the scale factor, so it must stay above zero.
constexpr float MIN_SCALE = 1e-4f;

// The result depends on the order of the calls, so the same values mixed in another order give
// another hash.
uint64_t Mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}

// Works from the top down: an element's rect is refreshed, its groups arrange, and only then are
// the children visited, so they refresh after the groups above them have run. An inactive object
// ends the walk for its whole branch.
void LayoutTree(SceneObject& object) {
    if (!object.ActiveInHierarchy()) return;
    if (auto* rect = object.GetComponent<RectTransform>()) rect->Refresh();
    // By index, without a list of its own: a step of a steady frame.
    const auto& components = object.Components();
    for (size_t i = 0; i < components.size(); ++i)
        if (auto* group = dynamic_cast<LayoutGroup*>(components[i].get()))
            if (group->IsActiveAndEnabled()) group->Arrange();
    for (Transform* child : object.GetTransform().Children()) LayoutTree(child->GetObject());
}
}  // namespace

float Canvas::ScaleFactor() const {
    if (Canvas* parent = ParentCanvas()) return parent->ScaleFactor();
    // A world canvas is laid out in its own units.
    if (m_renderMode == CanvasRenderMode::WorldSpace) return 1.0f;
    float s = 1.0f;
    if (m_scaleMode == CanvasScaleMode::ConstantPixelSize) {
        s = m_constantScaleFactor;
    } else {
        const Display& d = GetEngine().GetSubsystem<Display>();
        const float w = static_cast<float>(d.Width()), h = static_cast<float>(d.Height());
        const float rw = m_referenceResolution.x, rh = m_referenceResolution.y;
        // A display or reference with a zero side leaves the scale at 1 instead of dividing by
        // zero or taking the logarithm of zero.
        if (w > 0 && h > 0 && rw > 0 && rh > 0) {
            const float rx = w / rw, ry = h / rh;
            switch (m_matchMode) {
            case ScreenMatchMode::MatchWidthOrHeight: {
                const float t = Mathf::Clamp01(m_matchWidthOrHeight);
                // Blending logarithms treats doubling and halving as equal opposites: with rx = 2,
                // ry = 0.5 and t = 0.5 the exponents 1 and -1 cancel and the scale is 1, where a
                // plain average would give 1.25.
                s = std::exp2(std::log2(rx) * (1.0f - t) + std::log2(ry) * t);
                break;
            }
            // For a 1080 x 1920 reference on a 2160 x 1920 screen the ratios are 2 and 1. Expand
            // takes 1 and the canvas is 2160 x 1920 units, never smaller than the reference;
            // Shrink takes 2 and the canvas is 1080 x 960, never larger.
            case ScreenMatchMode::Expand: s = std::min(rx, ry); break;
            case ScreenMatchMode::Shrink: s = std::max(rx, ry); break;
            }
        }
    }
    // NaN fails the first comparison and infinity the second, so both end at the minimum, as do
    // zero and negative factors.
    return (s > MIN_SCALE && std::isfinite(s)) ? s : MIN_SCALE;
}

Vector2 Canvas::Size() const {
    const Rect px = PixelRect();
    const float s = ScaleFactor();
    return {px.width / s, px.height / s};
}

Rect Canvas::PixelRect() const {
    if (Canvas* parent = ParentCanvas()) return parent->PixelRect();
    if (m_renderMode == CanvasRenderMode::WorldSpace) return Rect{0, 0, m_worldSize.x, m_worldSize.y};
    const Display& d = GetEngine().GetSubsystem<Display>();
    return Rect{0, 0, static_cast<float>(d.Width()), static_cast<float>(d.Height())};
}

Vector2 Canvas::ScreenToCanvasPoint(Vector2 screen) const { return screen / ScaleFactor(); }
Vector2 Canvas::CanvasToScreenPoint(Vector2 canvas) const { return canvas * ScaleFactor(); }

bool Canvas::IsWorldSpace() const {
    const Canvas* c = this;
    while (Canvas* parent = c->ParentCanvas()) c = parent;
    return c->m_renderMode == CanvasRenderMode::WorldSpace;
}

void Canvas::SetWorldCamera(Camera* camera) { m_worldCamera = camera; }

Camera* Canvas::WorldCamera() const {
    if (Camera* c = m_worldCamera.Get()) return c;
    return Camera::Main();
}

Vector2 Canvas::WorldToCanvasPoint(const Vector3& world) const {
    const Transform& t = GetTransform();
    const Vector3 local = t.Rotation().Inverse() * (world - t.Position());
    // Canvas units count from the lower left corner while the object sits at the centre, hence the
    // added half size. With the default 200 units of width and 0.01 per unit, a point 0.5 to the
    // right gives 0.5 / 0.01 + 100 = 150. The object's own scale plays no part.
    return {local.x / m_unitSize + m_worldSize.x * 0.5f, local.y / m_unitSize + m_worldSize.y * 0.5f};
}

Vector3 Canvas::CanvasToWorldPoint(Vector2 canvas) const {
    const Transform& t = GetTransform();
    const Vector3 local{(canvas.x - m_worldSize.x * 0.5f) * m_unitSize, (canvas.y - m_worldSize.y * 0.5f) * m_unitSize, 0};
    return t.Position() + t.Rotation() * local;
}

bool Canvas::ScreenToCanvasPointOnPlane(Vector2 screen, Vector2& canvasPoint, float& distance) const {
    Camera* camera = WorldCamera();
    if (!camera) return false;
    const Ray ray = camera->ScreenPointToRay({screen.x, screen.y, 0});
    const Plane plane = Plane::FromNormalAndPoint(GetTransform().Forward(), GetTransform().Position());
    float t = 0;
    // Both outputs are written only on success. Success means the plane was met, not that the
    // point lies within the canvas size.
    if (!plane.Raycast(ray, t)) return false;
    canvasPoint = WorldToCanvasPoint(ray.origin + ray.direction * t);
    distance = t;
    return true;
}

void Canvas::OnLateUpdate() {
    if (!m_faceCamera || m_renderMode != CanvasRenderMode::WorldSpace || !IsRootCanvas()) return;
    if (Camera* camera = WorldCamera()) {
        // Facing the camera: the canvas plane parallel to the view, read upright.
        const Transform& view = camera->GetTransform();
        GetTransform().SetRotation(Quaternion::LookRotation(view.Forward(), view.Up()));
    }
}

Canvas* Canvas::ParentCanvas() const {
    const uint64_t version = GetEngine().HierarchyVersion();
    // The stored version starts at the highest value, so the first call looks the parent up. The
    // search begins at the parent object, which keeps the canvas from finding itself.
    if (m_parentVersion != version) {
        m_parentVersion = version;
        const Transform* p = GetTransform().Parent();
        m_parentCanvas = p ? p->GetObject().GetComponentInParent<Canvas>(true) : nullptr;
    }
    return m_parentCanvas.Get();
}

bool Canvas::IsRootCanvas() const { return !ParentCanvas(); }

Canvas* Canvas::RootCanvas() {
    Canvas* c = this;
    while (Canvas* parent = c->ParentCanvas()) c = parent;
    return c;
}

// The climb ends at the first canvas that overrides sorting: under a root of order 0, a canvas
// overriding with 5 gives 5 to the plain canvases nested in it.
int Canvas::EffectiveSortOrder() const {
    Canvas* parent = ParentCanvas();
    if (!parent || m_overrideSorting) return m_sortOrder;
    return parent->EffectiveSortOrder();
}

RectTransform& Canvas::GetRectTransform() const {
    if (!m_rect) m_rect = GetObject().GetComponent<RectTransform>();
    if (!m_rect) {
        // Only an element added here is stretched; one that came with the object keeps its own
        // layout.
        m_rect = &GetObject().AddComponent<RectTransform>();
        m_rect->Stretch();
    }
    return *m_rect;
}

void Canvas::OnCreated() { GetRectTransform(); }

void Canvas::OnEnabled() {
    GetEngine().GetSubsystem<EventSystem>().RegisterCanvas(*this);
    // Taken before the notification, so the next UpdateLayout does not announce the same tree a
    // second time.
    m_signature = TreeSignature();
    NotifyHierarchyChanged();
}

void Canvas::OnDisabled() {
    if (auto* events = GetEngine().FindSubsystem<EventSystem>()) events->UnregisterCanvas(*this);
}

// Covers each transform's identity, its own active flag and its child count, inactive branches
// included. The child count tells nesting apart: A holding B and A followed by B visit the same
// transforms in the same order. Moving an element or adding a component to it leaves the signature
// as it was.
uint64_t Canvas::TreeSignature() const {
    uint64_t h = 1469598103934665603ull;
    std::function<void(const Transform&)> walk = [&](const Transform& t) {
        h = Mix(h, reinterpret_cast<uintptr_t>(&t));
        h = Mix(h, t.GetObject().ActiveSelf() ? 1 : 2);
        h = Mix(h, t.ChildCount());
        for (const Transform* c : t.Children()) walk(*c);
    };
    walk(GetTransform());
    return h;
}

void Canvas::UpdateLayout() {
    if (!IsActiveAndEnabled()) return;
    LayoutTree(GetObject());
    const uint64_t sig = TreeSignature();
    if (sig != m_signature) {
        // Stored before the hooks run, so a change to the tree made by a hook shows up as a
        // difference at the next layout.
        m_signature = sig;
        NotifyHierarchyChanged();
    }
}

namespace {
// The components of the active part of the tree, self first, depth first.
void CollectActive(const SceneObject& object, std::vector<Ref<Component>>& out) {
    if (!object.ActiveInHierarchy()) return;
    for (const auto& c : object.Components()) out.emplace_back(c.get());
    for (const Transform* child : object.GetTransform().Children()) CollectActive(child->GetObject(), out);
}
}  // namespace

void Canvas::NotifyHierarchyChanged() {
    // The listeners as they are now, in a list the canvas keeps (a UI element
    // shown or hidden then costs no allocation); a hook that changes the
    // tree again and notifies from inside gets a list of its own.
    std::vector<Ref<Component>> nested;
    std::vector<Ref<Component>>& targets = m_notifying ? nested : m_notifyTargets;
    const bool outermost = !m_notifying;
    m_notifying = true;
    targets.clear();
    CollectActive(GetObject(), targets);
    // Each listener is checked again at its turn, since an earlier hook may have destroyed or
    // disabled it.
    for (auto& c : targets)
        if (c && c->IsActiveAndEnabled()) c->OnCanvasHierarchyChanged();
    targets.clear();
    // Only the outermost call lowers the flag. If a nested call did, a second one from the same
    // hook would clear the list the outer loop is still walking.
    if (outermost) m_notifying = false;
}

}  // namespace engine
