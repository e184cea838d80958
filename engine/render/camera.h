#pragma once
// Camera looks along its Transform's forward (+z), y up. It maps between
// three spaces:
//   world     the scene's coordinates
//   viewport  (0,0) bottom-left to (1,1) top-right of the camera's own
//             viewport rectangle, z = distance in front of the camera
//   screen    pixels of the display, origin bottom-left, z = distance
// The viewport rectangle is a part of the display, in display fractions.
// Perspective cameras use a vertical field of view in degrees;
// orthographic ones a half-height (orthographic size) in world units. The
// aspect follows the viewport's pixel shape unless set.

#include "engine/core/component.h"
#include "engine/math/colour.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/rect.h"
#include "engine/math/vector.h"
#include "engine/math/ray.h"

namespace engine {

class Camera : public Component {
public:
    static constexpr const char* MAIN_CAMERA_TAG = "MainCamera";

    float FieldOfView() const { return m_fieldOfView; }
    // Clamped to (0, 179] degrees.
    void SetFieldOfView(float degrees);
    float NearClip() const { return m_near; }
    float FarClip() const { return m_far; }
    void SetClipPlanes(float nearPlane, float farPlane);
    bool Orthographic() const { return m_orthographic; }
    void SetOrthographic(bool on) { m_orthographic = on; }
    float OrthographicSize() const { return m_orthographicSize; }
    void SetOrthographicSize(float halfHeight) { m_orthographicSize = halfHeight; }

    // Width / height of the viewport in pixels, unless set.
    float Aspect() const;
    void SetAspect(float aspect) { m_aspect = aspect; }
    void ResetAspect() { m_aspect = 0; }

    // What the camera clears its viewport to before drawing (a soft sky).
    const Colour& BackgroundColour() const { return m_backgroundColour; }
    void SetBackgroundColour(const Colour& c) { m_backgroundColour = c; }
    // Cameras draw in depth order, lowest first; a later camera draws over
    // an earlier one without clearing when its background is clear.
    float Depth() const { return m_depth; }
    void SetDepth(float depth) { m_depth = depth; }

    Rect ViewportRect() const { return m_viewport; }
    void SetViewportRect(const Rect& r) { m_viewport = r; }
    // The viewport in display pixels.
    Rect PixelRect() const;

    Matrix4x4 WorldToCamera() const;
    Matrix4x4 ProjectionMatrix() const;

    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    // From the near plane through the point, away from the camera.
    Ray ViewportPointToRay(const Vector3& viewport) const;
    Ray ScreenPointToRay(const Vector3& screen) const;

    // The first enabled camera tagged "MainCamera" of the current engine;
    // null when there is none.
    static Camera* Main();
    static Camera* Main(Engine& engine);

    void OnEnabled() override;
    void OnDisabled() override;

    void Reflect(Fields& fields) override;

private:
    float m_fieldOfView = 60.0f;
    float m_near = 0.3f;
    float m_far = 1000.0f;
    bool m_orthographic = false;
    float m_orthographicSize = 5.0f;
    float m_aspect = 0;  // 0: from the viewport
    Rect m_viewport{0, 0, 1, 1};
    Colour m_backgroundColour{0.66f, 0.80f, 0.90f, 1.0f};
    float m_depth = 0;
};

}  // namespace engine
