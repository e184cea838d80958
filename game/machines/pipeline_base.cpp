/*
 * Moves a hose's handle between its machine, the player's hand and a zone, and drives the rope
 * simulation, the pulse and the report along with it. Grab and Connect both hang the handle under
 * a new parent and start MovementLocal, which eases it to that parent's origin; only Connect
 * passes a zone and a callback, so only its glide pins the rope and ends in Connected. The flags
 * m_canGrab, m_isConnecting and m_isConnected decide whether a grab is accepted, and
 * m_movementRoutine holds the current glide. The rope end, pulse and report classes do their own
 * setup on first frame or grab and are driven from the hose.
 */
#include "game/machines/pipeline_base.h"

#include <cmath>

#include "core_framework/facades/brelvo.h"
#include "engine/content/fields.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/rope/rope.h"
#include "engine/rope/rope_attachment.h"
#include "engine/rope/rope_cursor.h"
#include "engine/rope/rope_solver.h"
#include "game/analytics/generic_analytics.h"
#include "game/events/hybrid_save_manager.h"
#include "game/machines/machine_animator.h"
#include "game/machines/machine_resource_producer_base.h"
#include "game/machines/pipe_analytics.h"
#include "game/machines/pipeline_oil.h"
#include "game/machines/pipeline_windmill.h"
#include "game/machines/rope_dragging_controller.h"
#include "game/machines/rope_size_pulser.h"

namespace OilField {

// ---- hose ---------------------------------------------------------------------------

void PipelineBase::SetParts(PipelineConnectorType type, engine::RopeSolver* solver, RopeDraggingController* controller,
                            RopeSizePulser* pulser, engine::Collider* trigger, float reduction, float grabTimer,
                            float connectTimer, float stretchingConnect) {
    m_type = type;
    m_solver = solver;
    m_controller = controller;
    m_pulser = pulser;
    m_trigger = trigger;
    m_processTimeReductionWhenConnected = reduction;
    m_grabTimer = grabTimer;
    m_connectTimer = connectTimer;
    m_stretchingConnect = stretchingConnect;
}

void PipelineBase::OnCreated() {
    MachineBase::OnCreated();
    m_analytics = GetComponent<PipeAnalytics>();
    // The trigger stays off until OnAppearedFinished, so the player cannot walk into the handle
    // while the machine is still appearing.
    SetTriggerEnabled(false);
}

void PipelineBase::OnFirstFrame() {
    MachineBase::OnFirstFrame();
    m_canGrab = false;
    EnableRopeCollision(true);
    // The key is the hose id plus the CONNECTED suffix, the same one RegisterConnectedToMachineID
    // writes. An empty value means there is nothing to restore.
    const std::string saved = HybridSaveManager::GetString(m_machineID + std::string(HybridSaveManager::CONNECTED));
    if (saved.empty()) return;
    // Only a machine of the stage now loaded answers (the registry skips
    // destroyed ones); anything else leaves the hose lying, grabbable.
    if (auto* producer = HybridSaveManager::GetMachineFromID<MachineResourceProducerBase>(saved))
        producer->TryConnect(*this);
}

void PipelineBase::OnAppearedFinished() {
    MachineBase::OnAppearedFinished();
    // RopeDraggingController switched the solver off on its first frame. It comes back on before
    // the early return below, so the rope of a restored hose is simulated too.
    if (engine::RopeSolver* solver = m_solver.Get()) solver->SetEnabled(true);
    if (m_isConnecting || m_isConnected) return;  // restored: already on its way into its zone
    m_canGrab = true;
    SetTriggerEnabled(true);
}

void PipelineBase::SetTriggerEnabled(bool on) {
    if (engine::Collider* trigger = m_trigger.Get()) trigger->SetEnabled(on);
}

// Gravity and collisions are switched as a pair: -100 with collisions for a loose hose, 0 without
// them for a connected one.
void PipelineBase::EnableRopeCollision(bool on) {
    engine::RopeSolver* solver = m_solver.Get();
    if (!solver) return;
    solver->SetGravity({0, on ? ROPE_SOLVER_GRAVITY_Y : ROPE_SOLVER_NON_GRAVITY_Y, 0});
    solver->SetCollisionsEnabled(on);
}

// Null without a controller or a rope end, so each caller has to test the result.
engine::Transform* PipelineBase::GetAttachment() const {
    RopeDraggingController* c = m_controller.Get();
    return c ? c->GetRopeEnd() : nullptr;
}

engine::Vector3 PipelineBase::GetAttachmentPoint() const {
    engine::Transform* handle = GetAttachment();
    return handle ? handle->Position() : GetTransform().Position();
}

engine::Vector3 PipelineBase::OwnerMachinePosition() const { return GetTransform().Position(); }

float PipelineBase::GetMaxLength() const {
    RopeDraggingController* c = m_controller.Get();
    return c ? c->MaxMoveRadius() : 0.0f;
}

float PipelineBase::GetProcessTimeReduction() const {
    // The added 1 lets level 0 still give the full base value: with a base of 0.2, level 0 gives
    // 0.2 and level 2 gives 0.6.
    return m_processTimeReductionWhenConnected * static_cast<float>(MachineUpgradeData::GetUpgradeLevel(m_machineID) + 1);
}

void PipelineBase::StopMovementRoutine() { StopRoutine(m_movementRoutine); }

bool PipelineBase::Grab(engine::Transform& parent) {
    // A refused grab returns before anything is changed, so the handle, the trigger and the report
    // clock stay as they were.
    if (m_isConnected || m_isConnecting || !m_canGrab) return false;
    engine::Transform* handle = GetAttachment();
    if (!handle) return false;
    SetTriggerEnabled(false);
    // The parent changes before the glide starts, because MovementLocal takes its start from the
    // handle's local position under the new parent and eases that to zero.
    handle->SetParent(&parent, true);
    StopMovementRoutine();
    // With no zone and no callback, this glide only moves the handle: nothing is pinned and
    // Connected is not reached.
    m_movementRoutine = StartRoutine(MovementLocal(m_grabTimer, {}, {}, {}));
    if (PipeAnalytics* analytics = m_analytics.Get()) analytics->Grabbed();
    return true;
}

void PipelineBase::Connect(MachineBase& connectedTo, engine::Transform& parent, std::function<void()> callBack) {
    engine::Transform* handle = GetAttachment();
    m_canGrab = false;
    // Set for the whole glide, so Grab refuses the hose and OnAppearedFinished does not make it
    // grabbable again before Connected has run.
    m_isConnecting = true;
    SetTriggerEnabled(false);
    StopMovementRoutine();
    engine::Ref<PipelineBase> self = this;
    engine::Ref<MachineBase> target = &connectedTo;
    // The glide lasts several frames, in which the hose or the machine may be destroyed. Both are
    // therefore held as Refs and looked up at the end; if either is gone, the connection is
    // dropped.
    auto done = [self, target, callBack] {
        PipelineBase* me = self.Get();
        MachineBase* to = target.Get();
        if (me && to) me->Connected(*to, callBack);
    };
    // Without a handle there is nothing to glide, so the connection is made at once.
    if (!handle) {
        done();
        return;
    }
    handle->SetParent(&parent, true);
    m_movementRoutine = StartRoutine(MovementLocal(m_connectTimer, {}, {&parent, parent.GetObject()}, done));
    // A hose restored before its first update has not started routines yet
    // (inactive): finish the glide at once.
    if (!m_movementRoutine.IsRunning() && !m_isConnected) {
        // The m_isConnected test above matters because a glide that has already finished is not
        // running either, and done() must not connect the hose twice.
        handle->SetLocalPosition({});
        done();
    }
}

engine::Routine PipelineBase::MovementLocal(float duration, engine::Vector3 end, engine::Ref<engine::Transform> zone,
                                            std::function<void()> callback) {
    engine::Transform* handle = GetAttachment();
    if (handle) {
        const engine::Vector3 start = handle->LocalPosition();
        float elapsed = 0;
        // Each pass places the handle first and adds the frame time after. With a duration of 0.2
        // and frames of 0.08 seconds, the fractions are 0, 0.4 and 0.8; elapsed is then 0.24 and
        // the loop ends. A duration of 0 skips the loop, and with it the division.
        while (elapsed < duration) {
            if (engine::Transform* h = GetAttachment())
                h->SetLocalPosition(engine::Vector3::Lerp(start, end, elapsed / duration));
            elapsed += engine::Time::Delta();
            co_await engine::NextFrame{};
        }
        // The loop stops short of fraction 1, so the exact end position is set here.
        if (engine::Transform* h = GetAttachment()) h->SetLocalPosition(end);
    }
    if (engine::Transform* z = zone.Get()) {
        // The point is a child of the zone, half a unit along its local up axis, and serves as the
        // target for the rope's extended end.
        engine::SceneObject& point = GetEngine().CreateObject("ExtendedPoint", z);
        point.GetTransform().SetLocalPosition(engine::Vector3::Up() * ATTACHMENT_EXTEND_OFFSET);
        StartRoutine(PinExtendedEnd({&point.GetTransform(), point}));
    }
    // Cleared before the callback, so code run from Connected no longer finds this glide recorded.
    m_movementRoutine = {};
    if (callback) callback();
}

engine::Routine PipelineBase::PinExtendedEnd(engine::Ref<engine::Transform> point) {
    RopeDraggingController* c = m_controller.Get();
    engine::RopeAttachment* extended = c ? c->GetExtendedEndAttachment() : nullptr;
    engine::Rope* rope = extended ? extended->GetRope() : nullptr;
    engine::RopeSolver* solver = rope ? rope->Solver() : nullptr;
    engine::Transform* p = point.Get();
    // The group must hold a particle, since front() on an empty list is undefined.
    if (!extended || !solver || !p || extended->ParticleGroupIndices().empty()) co_return;
    const int particle = extended->ParticleGroupIndices().front();
    // The solver's arrays are not indexed by the rope's own particle numbers, so the number is
    // translated first.
    const size_t index = static_cast<size_t>(rope->SolverIndex(particle));
    rope->TeleportParticle(particle, p->Position());
    // An inverse mass of 0 makes the particle immovable for the solver. It is first moved to the
    // point, then frozen, and a frame later the attachment takes the point as its target.
    solver->InverseMasses()[index] = 0;
    co_await engine::NextFrame{};
    if (engine::Transform* still = point.Get(); still && extended == (c ? c->GetExtendedEndAttachment() : nullptr))
        extended->SetTarget(still);
}

void PipelineBase::Connected(MachineBase& connectedTo, std::function<void()> callback) {
    // Runs before the flags change, so the callback still sees IsConnected() as false.
    if (callback) callback();
    RopeDraggingController* c = m_controller.Get();
    if (engine::Rope* rope = c ? c->GetRope() : nullptr) rope->SetStretchingScale(m_stretchingConnect);
    if (RopeSizePulser* pulser = m_pulser.Get()) pulser->EnablePulse();
    m_isConnected = true;
    m_isConnecting = false;
    EnableRopeCollision(false);
    if (PipeAnalytics* analytics = m_analytics.Get()) analytics->Connected(m_machineID, connectedTo.GetMachineID());
}

void PipelineBase::RegisterConnectedToMachineID(const std::string& machineID) {
    // The hose id forms the key and the machine id is the value, which is how OnFirstFrame looks
    // the machine up again.
    HybridSaveManager::SaveString(m_machineID + std::string(HybridSaveManager::CONNECTED), machineID);
    Brelvo::Save();
}

void PipelineBase::Reflect(engine::Fields& f) {
    MachineBase::Reflect(f);
    f("m_solver", m_solver);
    f("m_controller", m_controller);
    f("m_pulser", m_pulser);
    f("m_stretchingConnect", m_stretchingConnect);
    f("m_grabTimer", m_grabTimer);
    f("m_connectTimer", m_connectTimer);
    f("m_type", m_type);
    f("m_trigger", m_trigger);
    f("m_processTimeReductionWhenConnected", m_processTimeReductionWhenConnected);
}

// ---- oil and windmill ---------------------------------------------------------------

void PipelineOil::SpawnUpgrade(const MachineUpgradeData::MachineUpgradeLevel& level) {
    MachineBase::SpawnUpgrade(level);
    // The pulse gains 2 for target level 0, 4 for level 1 and 6 for level 2.
    if (RopeSizePulser* pulser = m_pulser.Get())
        pulser->AddSpeed(static_cast<float>(HybridSaveManager::GetPurchaseUpgradeTargetLevel(m_machineID) + 1) * 2.0f);
}

void PipelineWindmill::Connected(MachineBase& connectedTo, std::function<void()> callback) {
    PipelineBase::Connected(connectedTo, std::move(callback));
    if (MachineAnimator* driver = m_animator.Get()) driver->PlayProcess();
    if (engine::ParticleSystem* wind = m_particleWind.Get()) wind->Play();
    // Comes last, so the machine improves only after the connector's callback has run and the hose
    // counts as connected.
    connectedTo.TryImprove();
}

void PipelineWindmill::Reflect(engine::Fields& f) {
    PipelineBase::Reflect(f);
    f("m_particleWind", m_particleWind);
}

// ---- end handling -------------------------------------------------------------------

engine::RopeSolver* RopeDraggingController::GetSolver() const {
    engine::Rope* rope = m_rope.Get();
    return rope ? rope->Solver() : nullptr;
}

void RopeDraggingController::SetParts(engine::Transform* handle, engine::RopeAttachment* end,
                                      engine::RopeAttachment* extended) {
    // The Ref is built from the transform and its owning object. A null handle has no object to
    // ask, so it gets an empty Ref.
    m_ropeEndTransform = handle ? engine::Ref<engine::Transform>(handle, handle->GetObject()) : engine::Ref<engine::Transform>();
    m_endAttachment = end;
    m_extendedEndAttachment = extended;
}

void RopeDraggingController::OnFirstFrame() {
    m_rope = GetComponentInChildren<engine::Rope>(true);
    m_cursor = GetComponentInChildren<engine::RopeCursor>(true);
    m_pulser = GetComponentInChildren<RopeSizePulser>(true);
    if (engine::RopeCursor* cursor = m_cursor.Get()) cursor->ChangeLength(m_maxRopeLength);
    engine::Transform* handle = m_ropeEndTransform.Get();
    engine::RopeAttachment* end = m_endAttachment.Get();
    // The handle is moved to the rope's end particle before it becomes the attachment's target;
    // otherwise the rope's end would be pulled to wherever the handle happened to stand.
    if (handle && end && end->GetRope() && !end->ParticleGroupIndices().empty())
        handle->SetPosition(end->GetRope()->GetParticlePosition(end->ParticleGroupIndices().front()));
    if (end && handle) end->SetTarget(handle);
    // Off until PipelineBase::OnAppearedFinished, so the rope is not simulated while the machine
    // appears.
    if (engine::RopeSolver* solver = GetSolver()) solver->SetEnabled(false);
}

void RopeDraggingController::Reflect(engine::Fields& f) {
    f("m_ropeEndTransform", m_ropeEndTransform);
    f("m_endAttachment", m_endAttachment);
    f("m_extendedEndAttachment", m_extendedEndAttachment);
    f("m_maxRopeLength", m_maxRopeLength);
    f("m_maxMovementRadius", m_maxMovementRadius);
}

// ---- pulse --------------------------------------------------------------------------

engine::Rope* RopeSizePulser::FindRope() {
    // Children are searched before parents. A rope once found is kept, while a failed search is
    // repeated on the next call.
    if (!m_rope) m_rope = GetComponentInChildren<engine::Rope>(true);
    if (!m_rope) m_rope = GetComponentInParent<engine::Rope>(true);
    return m_rope.Get();
}

void RopeSizePulser::OnFirstFrame() {
    engine::Rope* rope = FindRope();
    engine::RopeSolver* solver = rope ? rope->Solver() : nullptr;
    if (!solver || rope->ParticleCount() == 0) return;
    // The resting size has to be read before OnUpdate starts overwriting the radii. Particle 0
    // stands for the whole rope.
    const engine::Vector4 r = solver->PrincipalRadii()[static_cast<size_t>(rope->SolverIndex(0))];
    m_minRadii = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w);
    for (int i = 0; i < rope->ParticleCount(); ++i) solver->Colours()[static_cast<size_t>(rope->SolverIndex(i))] = m_normalColor;
}

void RopeSizePulser::EnablePulse() {
    m_isPulsing = true;
    // The wave is timed from this moment, so it starts at elapsed 0 however long the game has been
    // running.
    m_initialTime = engine::Time::SinceStart();
}

void RopeSizePulser::SetStretching(float scale) {
    if (engine::Rope* rope = FindRope()) rope->SetStretchingScale(scale);
}

void RopeSizePulser::OnUpdate() {
    if (!m_isPulsing) return;
    engine::Rope* rope = FindRope();
    engine::RopeSolver* solver = rope ? rope->Solver() : nullptr;
    if (!solver) return;
    const double elapsed = engine::Time::SinceStart() - m_initialTime;
    for (int i = 0; i < rope->ParticleCount(); ++i) {
        // The sine is mapped from -1..1 to 0..1 for the curve. Subtracting the time term moves the
        // crests towards higher particle numbers at speed / frequency particles a second: with
        // speed 2 and frequency 0.5, that is 4.
        const double phase =
            (std::sin(static_cast<double>(m_frequency) * i - static_cast<double>(m_speed) * elapsed) + 1) * 0.5;
        const float x = m_curve.Evaluate(static_cast<float>(phase));
        const size_t s = static_cast<size_t>(rope->SolverIndex(i));
        solver->Colours()[s] = engine::Colour::Lerp(m_normalColor, m_pulseColor, x);
        // A curve value of 0 gives the resting radius and normal colour, 1 the full swelling and
        // the pulse colour.
        const float radius = m_minRadii + x * m_swellingSize;
        solver->PrincipalRadii()[s] = {radius, radius, radius, radius};
    }
}

void RopeSizePulser::Reflect(engine::Fields& f) {
    f("m_frequency", m_frequency);
    f("m_speed", m_speed);
    f("m_curve", m_curve);
    f("m_normalColor", m_normalColor);
    f("m_pulseColor", m_pulseColor);
    f("m_swellingSize", m_swellingSize);
}

// ---- analytics ----------------------------------------------------------------------

void PipeAnalytics::Grabbed() {
    m_grabbedPipe = true;
    m_startTime = engine::Time::SinceStart();
    // The key is kept because Connected needs it to close this same record.
    m_key = GameAnalytics::Open(std::string(EVENT_NAME));
}

void PipeAnalytics::Connected(const std::string& machineFrom, const std::string& machineTo) {
    if (!m_grabbedPipe) return;
    m_last.level = HybridSaveManager::CurrentLevel();
    m_last.machineFrom = machineFrom;
    m_last.machineTo = machineTo;
    // The cast drops the fraction: 7.9 seconds are reported as 7.
    m_last.seconds = static_cast<int>(engine::Time::SinceStart() - m_startTime);
    ++m_reports;
    // Cleared so that one grab yields at most one report.
    m_grabbedPipe = false;
    // m_last is filled before this call because the lambda reads it. Integer slots 0 and 1 carry
    // level and seconds, string slots 0 and 1 the hose and the machine.
    GameAnalytics::Close(m_key, EVENT_NAME, [this](BRAnalytics::GenericEvent& e) {
        e.SetIntParam(0, m_last.level);
        e.SetStringParam(0, m_last.machineFrom);
        e.SetStringParam(1, m_last.machineTo);
        e.SetIntParam(1, m_last.seconds);
    });
}

}  // namespace OilField
