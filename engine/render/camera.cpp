/*
 * Converts points between world, viewport and screen space for a camera, builds its matrices, and
 * finds an engine's main camera. Screen conversions are chained through viewport space, so the
 * projection arithmetic sits in one pair of methods and the pixel arithmetic in another. Nothing
 * derived is stored in the camera: pose, aspect and pixel rectangle are worked out on each call,
 * so a moved camera or resized display counts at once. Only the main camera lookup is cached, once
 * per engine, and switching a camera on or off makes that cache stale.
 */
#include "engine/render/camera.h"

#include <cmath>

#include "engine/content/fields.h"
#include "engine/core/engine.h"
#include "engine/core/subsystem.h"
#include "engine/ui/display.h"

namespace engine {

namespace {
constexpr float MIN_DEPTH = 1e-6f;

// Keeps the sign while holding the size at MIN_DEPTH or more, so the perspective divide never
// meets zero: 0 becomes 1e-6 and -1e-9 becomes -1e-6.
float SafeDepth(float z) { return std::abs(z) < MIN_DEPTH ? (z < 0 ? -MIN_DEPTH : MIN_DEPTH) : z; }

// The camera Main last answered and what the answer rests on: the
// hierarchy (order, tags, components, scenes becoming findable: the
// engine's hierarchy version) and which cameras are switched on (bumped
// here). Main is asked many times a frame (world canvases, hit tests,
// the player); while neither changes it answers without walking the scenes.
class MainCameraCache : public Subsystem {
public:
    explicit MainCameraCache(Engine&) {}
    // Read back through Get() on every use; a null there sends Main to a fresh walk even when both
    // counters still match.
    Ref<Camera> answer;
    uint64_t hierarchyVersion = 0;
    // The value enabledChanges had when the answer was found.
    uint64_t answeredAt = 0;
    uint64_t enabledChanges = 1;  // never equal to answeredAt before the first answer
};
}  // namespace

// Any camera counts, tagged or not: one more switched on may come earlier in the walk than the
// cached answer.
void Camera::OnEnabled() { ++GetEngine().GetSubsystem<MainCameraCache>().enabledChanges; }
void Camera::OnDisabled() { ++GetEngine().GetSubsystem<MainCameraCache>().enabledChanges; }

void Camera::SetFieldOfView(float degrees) {
    // Written as a negated comparison so that NaN also lands on the lower limit.
    if (!(degrees > 1e-3f)) degrees = 1e-3f;
    m_fieldOfView = degrees > 179.0f ? 179.0f : degrees;
}

void Camera::SetClipPlanes(float nearPlane, float farPlane) {
    m_near = nearPlane > 1e-4f ? nearPlane : 1e-4f;
    // A far plane at or before the near one is moved just beyond it, since equal planes would make
    // the projection divide by zero. It is compared with the already clamped m_near, so the near
    // plane must be set first.
    m_far = farPlane > m_near ? farPlane : m_near + 1e-3f;
}

Rect Camera::PixelRect() const {
    const Display& d = GetEngine().GetSubsystem<Display>();
    const float w = static_cast<float>(d.Width()), h = static_cast<float>(d.Height());
    // On a 1080x1920 display, a viewport of {0.5, 0, 0.5, 1} gives {540, 0, 540, 1920}.
    return Rect{m_viewport.x * w, m_viewport.y * h, m_viewport.width * w, m_viewport.height * h};
}

float Camera::Aspect() const {
    if (m_aspect > 0) return m_aspect;
    const Rect px = PixelRect();
    // An empty viewport or display answers 1, which keeps later divisions by the aspect finite.
    return px.height > 0 && px.width > 0 ? px.width / px.height : 1.0f;
}

Matrix4x4 Camera::WorldToCamera() const {
    const Transform& t = GetTransform();
    // Uses a scale of one, so scaling the camera's object does not stretch the view.
    return Matrix4x4::TRS(t.Position(), t.Rotation(), Vector3::One()).Inverse();
}

Matrix4x4 Camera::ProjectionMatrix() const {
    if (m_orthographic) {
        // The size is a half-height: 5 with an aspect of 0.5 shows a box 5 units wide and 10 high.
        const float h = m_orthographicSize, w = h * Aspect();
        return Matrix4x4::Ortho(-w, w, -h, h, m_near, m_far);
    }
    return Matrix4x4::Perspective(m_fieldOfView, Aspect(), m_near, m_far);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Vector3 v = WorldToCamera().MultiplyPoint3x4(world);
    float halfH = m_orthographicSize, halfW;
    float x = v.x, y = v.y;
    if (!m_orthographic) {
        // Half the view's height at distance 1. With 60 degrees it is about 0.577, so a point at y
        // 2.887 and z 5 divides to 0.577 and lands on viewport y 1, the top edge.
        halfH = std::tan(m_fieldOfView * Mathf::DEG2RAD * 0.5f);
        const float z = SafeDepth(v.z);
        x /= z;
        y /= z;
    }
    halfW = halfH * Aspect();
    // The depth goes out unclamped and signed. A negative z marks a point behind a perspective
    // camera, whose x and y come out mirrored by the divide.
    return {0.5f + 0.5f * x / halfW, 0.5f + 0.5f * y / halfH, v.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
    // Moves 0..1 to -1..1 around the view's centre, undoing the 0.5 + 0.5 step of
    // WorldToViewportPoint.
    const float nx = viewport.x * 2.0f - 1.0f, ny = viewport.y * 2.0f - 1.0f;
    Vector3 v;
    if (m_orthographic) {
        v = {nx * m_orthographicSize * Aspect(), ny * m_orthographicSize, viewport.z};
    } else {
        const float halfH = std::tan(m_fieldOfView * Mathf::DEG2RAD * 0.5f);
        // The view widens with distance, so the offsets scale by z; at z 0 every viewport point
        // falls on the camera's position.
        v = {nx * halfH * Aspect() * viewport.z, ny * halfH * viewport.z, viewport.z};
    }
    const Transform& t = GetTransform();
    return t.Position() + t.Rotation() * v;
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& viewport) const {
    const Rect px = PixelRect();
    return {px.x + viewport.x * px.width, px.y + viewport.y * px.height, viewport.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& screen) const {
    const Rect px = PixelRect();
    // A viewport without width or height answers 0 on that axis instead of dividing by zero.
    return {px.width != 0 ? (screen.x - px.x) / px.width : 0, px.height != 0 ? (screen.y - px.y) / px.height : 0,
            screen.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(const Vector3& viewport) const {
    const Vector3 nearPoint = ViewportToWorldPoint({viewport.x, viewport.y, m_near});
    // Orthographic rays are parallel, so they differ only in origin; perspective rays fan out from
    // the camera's position.
    if (m_orthographic) return Ray::Make(nearPoint, GetTransform().Forward());
    return Ray::Make(nearPoint, nearPoint - GetTransform().Position());
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

void Camera::Reflect(Fields& f) {
    // The strings are the field names; the values are bound directly, without passing through the
    // setters.
    f("m_fieldOfView", m_fieldOfView);
    f("m_near", m_near);
    f("m_far", m_far);
    f("m_orthographic", m_orthographic);
    f("m_orthographicSize", m_orthographicSize);
    f("m_aspect", m_aspect);
    f("m_viewport", m_viewport);
    f("m_backgroundColour", m_backgroundColour);
    f("m_depth", m_depth);
}

// The static form names no engine: the bound one (Engine::Current) answers.
Camera* Camera::Main() {
    Engine* e = Engine::Current();
    return e ? Main(*e) : nullptr;
}

Camera* Camera::Main(Engine& engine) {
    MainCameraCache& cache = engine.GetSubsystem<MainCameraCache>();
    // Both counters must match and the camera must still exist; otherwise the scenes are walked
    // again.
    if (cache.hierarchyVersion == engine.HierarchyVersion() && cache.answeredAt == cache.enabledChanges)
        if (Camera* c = cache.answer.Get()) return c;
    // "None" is not kept: a scene still loading holds cameras that finds
    // do not see yet.
    cache.answer.Reset();
    // The first match in FindAll's order wins; Depth plays no part in the choice.
    for (Camera* c : engine.FindAll<Camera>())
        if (c->IsActiveAndEnabled() && c->GetObject().CompareTag(MAIN_CAMERA_TAG)) {
            cache.answer = c;
            cache.hierarchyVersion = engine.HierarchyVersion();
            cache.answeredAt = cache.enabledChanges;
            return c;
        }
    return nullptr;
}

}  // namespace engine
