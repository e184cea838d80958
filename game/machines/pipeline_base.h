#pragma once
// PipelineBase: a machine with a hose (the oil pump's hose, the windmill's
// cable). One end of the rope is fixed at the machine; the other is a
// handle the player picks up by walking into its trigger, drags to a
// station and plugs into a free zone of the matching type.
//
// appearing (solver off, not grabbable) -> lying (hanging under gravity,
// colliding, grabbable) -> carried (handle in the player's hand) -> gliding
// into a zone -> connected (pinned, tight, no gravity or collisions,
// pulsing). There is no way back from connected.
//
// A connection saved in an earlier visit ("_connected" under the hose id)
// is restored at the hose's first frame, without analytics. Such a hose is
// on its way into its zone from then on and cannot be picked up, also once
// its appear has ended: otherwise the player could take it mid-glide and
// plug it in a second time.
//
// Connected, in order: the connector's callback (the station counts the
// hose and speeds up, the zone's notification plays), the rope's
// stretching scale, the pulse, the connected flag, collisions and gravity
// off, the analytics report.

#include <functional>
#include <string>

#include "engine/core/object.h"
#include "engine/routines/routine.h"
#include "game/events/game_types.h"
#include "game/machines/machine_base.h"
#include "game/player/pipeline_handle.h"

namespace engine {
class Collider;
class RopeSolver;
}  // namespace engine

namespace OilField {

class PipeAnalytics;
class RopeDraggingController;
class RopeSizePulser;

class PipelineBase : public MachineBase, public IPipelineHandle {
public:
    using PipelineConnectorType = OilField::PipelineConnectorType;
    static constexpr float ROPE_SOLVER_GRAVITY_Y = -100.0f;
    static constexpr float ROPE_SOLVER_NON_GRAVITY_Y = 0.0f;
    static constexpr float ATTACHMENT_EXTEND_OFFSET = 0.5f;

    bool Grab(engine::Transform& parent) override;
    void Connect(MachineBase& connectedTo, engine::Transform& parent, std::function<void()> callBack);
    virtual void Connected(MachineBase& connectedTo, std::function<void()> callback);
    void RegisterConnectedToMachineID(const std::string& machineID) override;
    float GetProcessTimeReduction() const;
    engine::Vector3 GetAttachmentPoint() const;

    PipelineConnectorType GetPipelineConnectorType() const { return m_type; }
    bool IsConnected() const override { return m_isConnected; }
    // What the player asks of the hose it carries.
    PipelineConnectorType ConnectorType() const override { return m_type; }
    engine::Vector3 OwnerMachinePosition() const override;
    float MaxMovementRadius() const override { return GetMaxLength(); }
    bool CanGrab() const { return m_canGrab; }
    engine::Transform* GetAttachment() const;
    float GetMaxLength() const;
    void StopMovementRoutine();
    bool IsGliding() const { return m_movementRoutine.IsRunning(); }
    RopeDraggingController* GetController() const { return m_controller.Get(); }
    PipeAnalytics* GetAnalytics() const { return m_analytics.Get(); }

    void OnAppearedFinished() override;
    void ProcessSavedResources() override {}

    // For hoses put together in code (set before creation).
    void SetParts(PipelineConnectorType type, engine::RopeSolver* solver, RopeDraggingController* controller,
                  RopeSizePulser* pulser, engine::Collider* trigger, float reduction, float grabTimer,
                  float connectTimer, float stretchingConnect);

    void Reflect(engine::Fields& fields) override;
    void OnCreated() override;
    void OnFirstFrame() override;

protected:
    void EnableRopeCollision(bool on);

    engine::Ref<engine::RopeSolver> m_solver;
    engine::Ref<RopeDraggingController> m_controller;
    engine::Ref<RopeSizePulser> m_pulser;
    float m_stretchingConnect = 0.8f;
    float m_grabTimer = 0.2f;
    float m_connectTimer = 0.3f;
    PipelineConnectorType m_type = PipelineConnectorType::OIL;
    engine::Ref<engine::Collider> m_trigger;
    engine::RoutineHandle m_movementRoutine;
    float m_processTimeReductionWhenConnected = 0.2f;
    bool m_isConnected = false;
    bool m_canGrab = false;
    bool m_isConnecting = false;
    engine::Ref<PipeAnalytics> m_analytics;

private:
    engine::Routine MovementLocal(float duration, engine::Vector3 end, engine::Ref<engine::Transform> zone,
                                  std::function<void()> callback);
    engine::Routine PinExtendedEnd(engine::Ref<engine::Transform> point);
    void SetTriggerEnabled(bool on);
};

}  // namespace OilField
