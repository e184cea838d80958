#pragma once
// CameraController: the stage's views. It owns one entry per view (start,
// follow, end, focus, drill; several entries may share a kind), each a
// virtual camera of the engine's rig with a high and a low priority, and
// switches views by swapping priorities: ChangeCamera(type) gives every
// entry of that kind its high priority and every other entry its low one,
// and the brain on the main camera blends to the winner.
//
// Every switch raises StartedCameraBlendingEvent(type), then, no sooner
// than CAMERA_BLENDING_MIN seconds (scaled) later and once the brain no
// longer blends, FinishedCameraBlendingEvent(type). Switches do not cancel
// each other's watches.
//
//   first frame     in a later level, with the tutorial done or not about
//                   to focus: FOLLOW when the player's intro is done, else
//                   START; otherwise (first level, a step about to focus)
//                   FOCUS
//   truck full      END
//   focus request   (target, before, after): the focus cameras follow the
//                   target; after `before` seconds FOCUS, `after` seconds
//                   later FOLLOW, whatever was in force before. Requests
//                   overlap freely; the later FOLLOW wins at its time.
//
// The stage's controller is GetLevelCameraController (null once its stage
// is unloaded).

#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/content/fields.h"
#include "engine/routines/routine.h"
#include "game/events/game_types.h"

namespace engine {
class CameraBrain;
class VirtualCamera;
}  // namespace engine

namespace OilField {

class CameraController : public engine::Component {
public:
    using VirtualCameraType = OilField::VirtualCameraType;
    static constexpr float CAMERA_BLENDING_MIN = 0.05f;

    class VirtualCamera {
    public:
        void SwapToMaxPriority();
        void SwapToMinPriority();
        void SetFollowTarget(engine::Transform* target);
        engine::VirtualCamera* GetCamera() const { return m_camera.Get(); }
        void Reflect(engine::Fields& fields);

        engine::Ref<engine::VirtualCamera> m_camera;
        int32_t m_maxPriority = 10;
        int32_t m_minPriority = 0;
    };

    class VirtualCameraData {
    public:
        VirtualCamera& GetVirtualCamera() { return m_camera; }
        VirtualCameraType GetVirtualCameraType() const { return m_type; }
        void Reflect(engine::Fields& fields);

        VirtualCamera m_camera;
        VirtualCameraType m_type = VirtualCameraType::START;
    };

    static CameraController* GetLevelCameraController();

    void ChangeCamera(VirtualCameraType cameraType);
    void SetFocusCameraTarget(engine::Transform* newTarget);

    engine::CameraBrain* GetBrain() const { return m_cameraBrain.Get(); }
    void SetBrain(engine::CameraBrain* brain);
    std::vector<VirtualCameraData>& Cameras() { return m_cameras; }

    void OnCreated() override;
    void OnFirstFrame() override;
    void OnDestroyed() override;
    void Reflect(engine::Fields& fields) override;

private:
    engine::Routine WatchBlend(VirtualCameraType cameraType);
    engine::Routine Focus(engine::Ref<engine::Transform> target, float delayBefore, float delayAfter);

    engine::Ref<engine::CameraBrain> m_cameraBrain;
    std::vector<VirtualCameraData> m_cameras;

    engine::EventToken m_truckFullToken;
    engine::EventToken m_focusToken;
    static inline engine::Ref<CameraController> s_levelController;
};

}  // namespace OilField

template <>
struct engine::EnumNames<OilField::VirtualCameraType> {
    using Type = OilField::VirtualCameraType;
    static constexpr std::pair<Type, std::string_view> VALUES[] = {
        {Type::START, "START"}, {Type::FOLLOW, "FOLLOW"}, {Type::END, "END"}, {Type::FOCUS, "FOCUS"},
        {Type::DRILL, "DRILL"}};
};
