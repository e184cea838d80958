/*
 * Keeps a UI indicator for each tracked target, at its screen point or held at the canvas edge
 * when that point lies outside. AddTarget and RemoveTarget work on the current instance, which
 * OnCreated sets, and do nothing without one. m_targets and m_targetData are matched by index, so
 * entries are added and erased in both together. Each late update sends the targets that still
 * exist through Place, which fires the callbacks, decides whether the indicator shows, then moves,
 * turns and scales it.
 */
#include "gameplay_toolkit/widgets/on_screen_indicators.h"

#include <algorithm>
#include <cmath>

#include "engine/content/fields.h"
#include "engine/content/instantiate.h"
#include "engine/content/resources.h"
#include "engine/core/engine.h"
#include "engine/math/quaternion.h"
#include "engine/render/camera.h"
#include "engine/ui/display.h"
#include "engine/ui/rect_transform.h"

namespace BRGameplay {

namespace {
// The viewport runs from 0 to 1 on both axes; a point exactly on an edge counts as on screen.
bool OffScreen(const engine::Vector3& viewport) {
    return viewport.x < 0 || viewport.x > 1 || viewport.y < 0 || viewport.y > 1;
}
}  // namespace

void OnScreenIndicators::SetOptions(bool rotate, bool forceShowOnScreen, bool clearOnScreenExit, bool projectDirection,
                                    bool scaleWithDistance) {
    m_rotate = rotate;
    m_forceShowOnScreen = forceShowOnScreen;
    m_clearOnScreenExit = clearOnScreenExit;
    m_projectDirection = projectDirection;
    m_scaleWithDistance = scaleWithDistance;
}

void OnScreenIndicators::OnCreated() {
    const engine::Display& d = GetEngine().GetSubsystem<engine::Display>();
    // The largest indicator move per update is a share of the screen diagonal, about 2203 pixels
    // for 1080 x 1920. It is worked out once, here.
    m_moveSpeedScaled = engine::Vector2{static_cast<float>(d.Width()), static_cast<float>(d.Height())}.Length() * MOVE_SPEED;
    s_currentInstance = engine::Ref<OnScreenIndicators>(this);
    // A model that was set directly wins over the one from the content fields.
    if (!m_indicatorModel && m_indicatorModelRef) m_indicatorModel = m_indicatorModelRef.Get();
}

void OnScreenIndicators::OnDestroyed() {
    // Another instance may have taken over since; its registration must stay.
    if (s_currentInstance.Get() == this) s_currentInstance.Reset();
    BaseBehaviour::OnDestroyed();
}

void OnScreenIndicators::AddTarget(engine::SceneObject* target, Callback enterScreenCallback,
                                   Callback exitScreenCallback) {
    OnScreenIndicators* self = s_currentInstance.Get();
    if (!self || !target || !self->m_indicatorModel) return;
    engine::SceneObject* indicator = engine::Instantiate(*self->m_indicatorModel, &self->GetTransform(), false);
    // Nothing has been stored yet, so a failed copy leaves both lists the same length.
    if (!indicator) return;
    TargetData data;
    data.indicator = engine::Ref<engine::SceneObject>(indicator);
    data.enterScreenCallback = std::move(enterScreenCallback);
    data.exitScreenCallback = std::move(exitScreenCallback);
    self->m_targets.emplace_back(target);
    self->m_targetData.push_back(std::move(data));
}

void OnScreenIndicators::RemoveTarget(engine::SceneObject* target) {
    OnScreenIndicators* self = s_currentInstance.Get();
    if (!self || !target) return;
    // Removes the first match only; a target added twice has two entries and needs two calls.
    for (size_t i = 0; i < self->m_targets.size(); ++i) {
        if (self->m_targets[i].Get() != target) continue;
        if (engine::SceneObject* indicator = self->m_targetData[i].indicator.Get()) self->GetEngine().Destroy(*indicator);
        self->m_targets.erase(self->m_targets.begin() + static_cast<long>(i));
        self->m_targetData.erase(self->m_targetData.begin() + static_cast<long>(i));
        return;
    }
}

engine::SceneObject* OnScreenIndicators::IndicatorOf(const engine::SceneObject* target) const {
    for (size_t i = 0; i < m_targets.size(); ++i)
        if (m_targets[i].Get() == target) return m_targetData[i].indicator.Get();
    return nullptr;
}

void OnScreenIndicators::OnLateUpdate() {
    // While showing is off, Place is not reached, so no enter or exit callback fires either.
    if (!s_showing) {
        for (auto& data : m_targetData)
            if (engine::SceneObject* indicator = data.indicator.Get()) indicator->SetActive(false);
        return;
    }
    for (size_t i = 0; i < m_targets.size(); ++i) {
        engine::SceneObject* target = m_targets[i].Get();
        if (!target) continue;  // destroyed target: its indicator waits for RemoveTarget
        Place(*target, m_targetData[i]);
    }
}

void OnScreenIndicators::Place(engine::SceneObject& target, TargetData& data) {
    engine::SceneObject* indicator = data.indicator.Get();
    engine::Camera* camera = engine::Camera::Main(GetEngine());
    if (!indicator || !camera) return;

    engine::Vector3 position = target.GetTransform().Position();
    const bool offScreen = OffScreen(camera->WorldToViewportPoint(position));
    if (offScreen) {
        if (m_projectDirection) {
            // A point found earlier is reused until the target comes on screen, which saves the
            // search on each update.
            if (data.projectionCalculated) {
                position = data.projectedPosition;
            } else {
                const engine::Vector3 forward = target.GetTransform().Forward();
                engine::Vector3 point = position;
                // Walks along the target's forward to the first point on screen: with a step of 2,
                // the third try is 6 units ahead. If none is found, the farthest point is used and
                // the search runs again next update.
                for (int step = 1; step <= MAX_ITERATIONS; ++step) {
                    point = position + forward * (m_projectionStep * static_cast<float>(step));
                    if (!OffScreen(camera->WorldToViewportPoint(point))) {
                        if (step < MAX_ITERATIONS) {
                            data.projectionCalculated = true;
                            data.projectedPosition = point;
                        }
                        break;
                    }
                }
                position = point;
            }
        }
        // Exit is reported only after an enter. Place does not clear either flag, so each callback
        // fires at most once per entry, however often the target crosses the edge.
        if (data.onScreenNotified && !data.outOfScreenNotified) {
            data.outOfScreenNotified = true;
            if (data.exitScreenCallback) data.exitScreenCallback();
        }
    } else {
        data.projectionCalculated = false;
        // Makes the placement below jump to its goal in this same call; otherwise the indicator
        // glides there.
        m_wasOnScreen = true;
        data.onceOnScreen = true;
        if (!data.onScreenNotified) {
            data.onScreenNotified = true;
            if (data.enterScreenCallback) data.enterScreenCallback();
        }
    }

    // With both options off, the indicator shows only while its target is off screen. With
    // m_clearOnScreenExit it shows from the start, also on screen, and hides once a target that
    // has been seen is off screen.
    const bool hidden = offScreen ? (m_clearOnScreenExit && data.onceOnScreen)
                                  : !(m_forceShowOnScreen || m_clearOnScreenExit);
    if (hidden) {
        indicator->SetActive(false);
        m_wasOnScreen = false;
        return;
    }

    const engine::Display& d = GetEngine().GetSubsystem<engine::Display>();
    const float screenW = static_cast<float>(d.Width()), screenH = static_cast<float>(d.Height());
    if (screenW <= 0 || screenH <= 0) return;
    auto* parentRect = GetComponent<engine::RectTransform>();
    const engine::Vector2 canvas = parentRect ? parentRect->Size() : engine::Vector2{screenW, screenH};
    const engine::Vector3 s = camera->WorldToScreenPoint(position);
    // std::clamp is undefined when hi is below lo, which happens on a canvas smaller than two edge
    // buffers; lo is used then.
    auto clamp = [](float v, float lo, float hi) { return hi < lo ? lo : std::clamp(v, lo, hi); };
    // Screen pixels become canvas units measured from the centre. With a 1080 screen, a 540 canvas
    // and a buffer of 20, s.x = 1200 gives 600, is held to 520 and ends as 250.
    const float x = clamp(s.x * canvas.x / screenW, m_edgeBuffer, canvas.x - m_edgeBuffer) - canvas.x / 2;
    const float y = clamp(s.y * canvas.y / screenH, m_edgeBuffer, canvas.y - m_edgeBuffer) - canvas.y / 2;

    engine::Transform& t = indicator->GetTransform();
    const engine::Vector3 goal{x, y, 0};
    t.SetLocalPosition(m_wasOnScreen ? goal : engine::Vector3::MoveTowards(t.LocalPosition(), goal, m_moveSpeedScaled));
    if (m_rotate) {
        // The arrow's up points from the canvas centre towards the target
        // (a counter-clockwise angle on screen is a turn about forward here).
        const float angle = engine::Vector2::SignedAngle(engine::Vector2::Up(), {x, y});
        t.SetLocalRotation(engine::Quaternion::AngleAxis(angle, engine::Vector3::Forward()));
    }
    if (m_scaleWithDistance) {
        // Offsets are fractions of the screen, so the scale does not depend on the resolution.
        const float dx = (s.x - screenW / 2) / screenW, dy = (s.y - screenH / 2) / screenH;
        const float dist = engine::Vector2{dx, dy}.Length();
        const float c = std::clamp((m_maxScale - m_minScale) * DOUBLE_SCREEN_SIZE * dist, m_minScale, m_maxScale);
        // Turns the range round: at the screen centre c is m_minScale and the goal is m_maxScale;
        // far out c is m_maxScale and the goal m_minScale. The clamp above needs m_minScale to be
        // no larger than m_maxScale.
        const float goalScale = m_maxScale - c + m_minScale;
        const float current = t.LocalScale().x;
        // Off screen the scale changes by at most SCALE_SPEED per update.
        const float next = m_wasOnScreen ? goalScale
                                         : current + std::clamp(goalScale - current, -SCALE_SPEED, SCALE_SPEED);
        t.SetLocalScale({next, next, next});
    }
    indicator->SetActive(true);
    // The flag is shared by all targets, so it is cleared before the next one is placed.
    m_wasOnScreen = false;
}

void OnScreenIndicators::Reflect(engine::Fields& f) {
    // Fills the reference, not m_indicatorModel itself; OnCreated resolves one into the other.
    f("m_indicatorModel", m_indicatorModelRef);
    f("m_rotate", m_rotate);
    f("m_forceShowOnScreen", m_forceShowOnScreen);
    f("m_clearOnScreenExit", m_clearOnScreenExit);
    f("m_projectDirection", m_projectDirection);
    f("m_scaleWithDistance", m_scaleWithDistance);
    f("m_edgeBuffer", m_edgeBuffer);
    f("m_projectionStep", m_projectionStep);
    f("m_maxScale", m_maxScale);
    f("m_minScale", m_minScale);
}

}  // namespace BRGameplay
