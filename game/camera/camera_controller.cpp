/*
 * Chooses the level's view by raising the priority of one type of virtual camera and lowering the
 * others, and announces when the blend this causes starts and ends. The first frame, the
 * truck-full event and the focus event lead to ChangeCamera, which starts WatchBlend to send the
 * two announcements. Focus is a routine over several seconds that shows a target and then goes
 * back to the follow camera. The controller created last is the one the static getter returns.
 */
#include "game/camera/camera_controller.h"

#include "engine/core/transform.h"
#include "engine/render/camera_brain.h"
#include "engine/render/virtual_camera.h"
#include "game/events/gameplay_events.h"
#include "game/events/hybrid_save_manager.h"
#include "game/tutorial/ftue_controller.h"

namespace OilField {

void CameraController::VirtualCamera::SwapToMaxPriority() {
    if (engine::VirtualCamera* c = m_camera.Get()) c->SetPriority(m_maxPriority);
}

void CameraController::VirtualCamera::SwapToMinPriority() {
    if (engine::VirtualCamera* c = m_camera.Get()) c->SetPriority(m_minPriority);
}

void CameraController::VirtualCamera::SetFollowTarget(engine::Transform* target) {
    if (engine::VirtualCamera* c = m_camera.Get()) c->SetFollowTarget(target);
}

void CameraController::VirtualCamera::Reflect(engine::Fields& f) {
    f("m_camera", m_camera);
    f("m_maxPriority", m_maxPriority);
    f("m_minPriority", m_minPriority);
}

void CameraController::VirtualCameraData::Reflect(engine::Fields& f) {
    f("m_camera", m_camera);
    f("m_type", m_type);
}

CameraController* CameraController::GetLevelCameraController() { return s_levelController.Get(); }

void CameraController::SetBrain(engine::CameraBrain* brain) { m_cameraBrain = brain; }

void CameraController::OnCreated() {
    s_levelController = this;
    m_truckFullToken = GameplayEvents::TruckFullEvent.Add([this] { ChangeCamera(VirtualCameraType::END); }, *this);
    m_focusToken = GameplayEvents::FocusCameraTargetEvent.Add(
        [this](engine::Transform* target, float before, float after) {
            engine::Ref<engine::Transform> held;
            // Focus goes on after the event call has returned, so it gets a reference instead of a
            // bare pointer. A null target leaves that empty, and both camera changes still take
            // place.
            if (target) held = engine::Ref<engine::Transform>(target, target->GetObject());
            StartRoutine(Focus(held, before, after));
        },
        *this);
}

void CameraController::OnDestroyed() {
    GameplayEvents::TruckFullEvent.Remove(m_truckFullToken);
    GameplayEvents::FocusCameraTargetEvent.Remove(m_focusToken);
    // Cleared only if it still points here: when the next level's controller is created before
    // this one is destroyed, the newer entry must stay.
    if (s_levelController.Get() == this) s_levelController.Reset();
}

void CameraController::OnFirstFrame() {
    const FTUEController* tutorial = FTUEController::GetLevelController();
    // A stage without a tutorial counts as one whose steps are all done.
    const bool tutorialFocusing = tutorial && !tutorial->AreAllStepsComplete() && tutorial->IsFocusing();
    // The focus camera opens only level 0, counted from 0, and only while its tutorial is
    // focusing. Otherwise the saved intro flag decides, and a missing flag counts as not done,
    // giving the start camera.
    if (HybridSaveManager::CurrentLevel() != 0 || !tutorialFocusing) {
        const bool introDone = HybridSaveManager::GetBool(HybridSaveManager::INTRO_COMPLETED, false);
        ChangeCamera(introDone ? VirtualCameraType::FOLLOW : VirtualCameraType::START);
    } else {
        ChangeCamera(VirtualCameraType::FOCUS);
    }
}

void CameraController::ChangeCamera(VirtualCameraType cameraType) {
    for (VirtualCameraData& entry : m_cameras) {
        if (entry.m_type == cameraType) entry.m_camera.SwapToMaxPriority();
        else entry.m_camera.SwapToMinPriority();
    }
    StartRoutine(WatchBlend(cameraType));
}

engine::Routine CameraController::WatchBlend(VirtualCameraType cameraType) {
    GameplayEvents::SendStartedCameraBlendingEvent(cameraType);
    // Gives the brain time to notice the new priorities; without this wait the loop could find no
    // blend yet and announce the end at once.
    co_await engine::Seconds{CAMERA_BLENDING_MIN};
    while (true) {
        engine::CameraBrain* brain = m_cameraBrain.Get();
        // The brain is fetched anew on each pass as it may go away during the wait; a missing one
        // ends the loop, so the finished event is still sent.
        if (!brain || !brain->IsBlending()) break;
        co_await engine::NextFrame{};
    }
    GameplayEvents::SendFinishedCameraBlendingEvent(cameraType);
}

void CameraController::SetFocusCameraTarget(engine::Transform* newTarget) {
    for (VirtualCameraData& entry : m_cameras)
        if (entry.m_type == VirtualCameraType::FOCUS) entry.m_camera.SetFollowTarget(newTarget);
}

engine::Routine CameraController::Focus(engine::Ref<engine::Transform> target, float delayBefore, float delayAfter) {
    // Set before the switch, so the camera has its target by the time it takes over. The second
    // delay runs from the switch and not from the end of the blend: with 0.5 and 2, focus starts
    // at 0.5 s and follow returns at 2.5 s.
    SetFocusCameraTarget(target.Get());
    co_await engine::Seconds{delayBefore};
    ChangeCamera(VirtualCameraType::FOCUS);
    co_await engine::Seconds{delayAfter};
    ChangeCamera(VirtualCameraType::FOLLOW);
}

void CameraController::Reflect(engine::Fields& f) {
    f("m_cameraBrain", m_cameraBrain);
    f("m_cameras", m_cameras);
}

}  // namespace OilField
