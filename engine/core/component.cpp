/*
 * Passes a component's queries on to its object, and its enabled changes and routine requests to
 * the engine owning that object.
 */
#include "engine/core/component.h"

#include "engine/core/engine.h"
#include "engine/platform/log.h"

namespace engine {

Component::~Component() = default;

Transform& Component::GetTransform() const { return m_object->GetTransform(); }
Engine& Component::GetEngine() const { return m_object->GetEngine(); }
const std::string& Component::Name() const { return m_object->Name(); }

void Component::SetEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    // The flag is kept even when no hook can run yet; ActivateComponent reads it later.
    if (!m_object || m_doomed || !m_object->ActiveInHierarchy()) return;
    if (enabled) m_object->GetEngine().ActivateComponent(*this);
    else m_object->GetEngine().DeactivateComponent(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    // Live is set just before OnEnabled and cleared just before OnDisabled, so OnEnabled may start
    // routines and OnDisabled may not.
    if (!m_live) {
        Log::Warning("a routine was not started: \"" + (m_object ? m_object->Name() : std::string()) +
                     "\" is not active and enabled");
        return {};
    }
    return GetEngine().Routines().Start(std::move(routine), this, LifeToken());
}

void Component::StopRoutine(RoutineHandle& handle) {
    if (m_object) GetEngine().Routines().Stop(handle);
}

void Component::StopAllRoutines() {
    if (m_object) GetEngine().Routines().StopAll(this);
}

}  // namespace engine
