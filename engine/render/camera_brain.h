#pragma once
// CameraBrain sits on the main camera and makes it show the rig: every
// frame (late, after whatever the cameras follow has moved) it updates the
// live virtual cameras, picks the best one (CameraRig::Best) and writes its
// pose and field of view into its own Transform and Camera. The Camera stays
// the one thing the renderer reads.
//
// When the best camera changes the brain blends from what was on screen to
// the new camera over the blend chosen for that pair: the first rule of
// m_customBlends naming both cameras (by object name), else one naming the
// new camera with any source (""), else one naming the old camera with any
// destination, else m_defaultBlend. A CUT style or a zero time switches at
// once. The first camera the brain ever shows is a cut. A blend that is
// interrupted starts the next one from the blended pose on screen.
//
// IsBlending answers true from the moment the best camera differs from the
// one shown (before the brain's next frame has run) until the blend ends, so
// a caller that changes priorities and asks a moment later sees the blend.
// When no camera is live the main camera keeps its last pose.

#include <string>
#include <vector>

#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/render/virtual_camera.h"

namespace engine {

class Camera;

enum class CameraBlendStyle { CUT, LINEAR, EASE_IN, EASE_OUT, EASE_IN_OUT };

template <>
struct EnumNames<CameraBlendStyle> {
    static constexpr std::pair<CameraBlendStyle, std::string_view> VALUES[] = {
        {CameraBlendStyle::CUT, "CUT"},
        {CameraBlendStyle::LINEAR, "LINEAR"},
        {CameraBlendStyle::EASE_IN, "EASE_IN"},
        {CameraBlendStyle::EASE_OUT, "EASE_OUT"},
        {CameraBlendStyle::EASE_IN_OUT, "EASE_IN_OUT"},
    };
};

struct CameraBlend {
    CameraBlendStyle m_style = CameraBlendStyle::EASE_IN_OUT;
    float m_time = 1.0f;  // seconds

    bool IsCut() const { return m_style == CameraBlendStyle::CUT || !(m_time > 0); }
    // The eased weight of the new camera at `t` in [0, 1].
    float Weight(float t) const;
    void Reflect(Fields& f) {
        f("m_style", m_style);
        f("m_time", m_time);
    }
};

// A blend for switches from camera `m_from` to camera `m_to` (object names;
// "" matches any camera).
struct CameraBlendRule {
    std::string m_from;
    std::string m_to;
    CameraBlend m_blend;
    void Reflect(Fields& f) {
        f("m_from", m_from);
        f("m_to", m_to);
        f("m_blend", m_blend);
    }
};

class CameraBrain : public Component {
public:
    // The camera last shown (or blended towards); null before the first live
    // camera. It may be disabled while no camera is live.
    VirtualCamera* ActiveCamera() const { return m_active.Get(); }
    bool IsBlending() const;
    // Progress of the blend in force, 0..1 (1 when not blending).
    float BlendProgress() const;
    // What the brain last wrote to the main camera.
    const CameraPose& Output() const { return m_output; }

    const CameraBlend& DefaultBlend() const { return m_defaultBlend; }
    void SetDefaultBlend(const CameraBlend& blend) { m_defaultBlend = blend; }
    std::vector<CameraBlendRule>& CustomBlends() { return m_customBlends; }
    // The blend a switch between these two cameras would use.
    CameraBlend BlendBetween(const VirtualCamera* from, const VirtualCamera* to) const;
    // Blends follow scaled time unless set.
    bool IgnoresTimeScale() const { return m_ignoreTimeScale; }
    void SetIgnoreTimeScale(bool on) { m_ignoreTimeScale = on; }

    // Runs the brain's frame now (tests and tools); the engine runs it in
    // the late update.
    void ManualUpdate(float dt);

    // (new camera, previous camera or null), when the shown camera changes.
    Event<VirtualCamera*, VirtualCamera*> cameraActivated;

    int UpdateOrder() const override { return UpdateSlot::LATE; }
    void OnLateUpdate() override;
    void Reflect(Fields& fields) override;

private:
    void Apply();

    CameraBlend m_defaultBlend;
    std::vector<CameraBlendRule> m_customBlends;
    bool m_ignoreTimeScale = false;

    Ref<VirtualCamera> m_active;
    bool m_shownAny = false;
    CameraPose m_output;
    // The blend in force: from a source camera (kept as its last pose once
    // it is gone) or from a snapshot of the screen.
    bool m_blending = false;
    CameraBlend m_blend;
    float m_blendElapsed = 0;
    Ref<VirtualCamera> m_blendFrom;
    CameraPose m_blendFromPose;
};

}  // namespace engine
