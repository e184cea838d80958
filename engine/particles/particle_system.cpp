/*
 * Simulates particles on the CPU and starts or stops a whole hierarchy of systems together. Play
 * reseeds the random source, resets the clock and emits the burst; OnUpdate then turns elapsed
 * time into further particles, moves and ages the living ones and drops the expired. Emission and
 * playing are separate states: a system may have ceased emitting while its last particles live on.
 * Both OnUpdate and Stop end in Finished, which applies the stop action once no particles remain.
 */
#include "engine/particles/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/content/fields.h"
#include "engine/core/engine.h"

namespace engine {

void ParticleSystem::Reflect(Fields& f) {
    f("m_duration", m_duration);
    f("m_looping", m_looping);
    f("m_playOnAwake", m_playOnAwake);
    f("m_startLifetime", m_startLifetime);
    f("m_startSpeed", m_startSpeed);
    f("m_startSize", m_startSize);
    f("m_startColour", m_startColour);
    f("m_gravityModifier", m_gravityModifier);
    f("m_emissionRate", m_emissionRate);
    f("m_burstCount", m_burstCount);
    f("m_maxParticles", m_maxParticles);
    f("m_stopAction", m_stopAction);
    f("m_randomSeed", m_randomSeed);
    // Once the settings are read: room for what they keep alive at once (a
    // burst and a lifetime's emission), so emitting in play does not grow
    // the list.
    if (!f.IsReading()) return;
    // With a burst of 0, a rate of 10 and a lifetime of 1 this gives 0 + 10 + 1 = 11 places.
    const double alive = static_cast<double>(std::max(0, m_burstCount)) +
                         std::ceil(std::max(0.0f, m_emissionRate) * std::max(0.0f, m_startLifetime)) + 1.0;
    // An infinite or NaN estimate has no valid conversion to size_t, so it reserves nothing and
    // the list grows on demand.
    if (std::isfinite(alive))
        m_particles.reserve(static_cast<size_t>(std::min(alive, static_cast<double>(std::max(0, m_maxParticles)))));
}

void ParticleSystem::OnEnabled() {
    if (m_playOnAwake && !m_playing) Play(false);
}

namespace {

// The systems under an object, collected into a list kept per thread (a
// nested collection, should one happen, gets its own), so playing and
// stopping a machine's effects allocates nothing once the list has grown.
class ChildSystems {
public:
    ChildSystems(const SceneObject& root, bool includeInactive) {
        static thread_local std::vector<ParticleSystem*> s_kept;
        static thread_local bool s_inUse = false;
        if (!s_inUse) {
            s_inUse = true;
            m_usesKept = true;
            m_list = &s_kept;
            m_inUse = &s_inUse;
        } else {
            m_list = &m_own;
        }
        m_list->clear();
        Collect(root, includeInactive);
    }
    ~ChildSystems() {
        if (m_usesKept) {
            // Clearing keeps the capacity for the next user, and the pointers are gone before the
            // list is released.
            m_list->clear();
            *m_inUse = false;
        }
    }
    // A copy would release the same in-use flag twice, or point into another object's own list.
    ChildSystems(const ChildSystems&) = delete;
    ChildSystems& operator=(const ChildSystems&) = delete;

    const std::vector<ParticleSystem*>& List() const { return *m_list; }

private:
    // Self first, then the children depth first (GetComponentsInChildren's order).
    void Collect(const SceneObject& object, bool includeInactive) {
        // An inactive object cuts off its whole subtree, not just itself.
        if (!includeInactive && !object.ActiveInHierarchy()) return;
        for (const auto& c : object.Components())
            if (auto* system = dynamic_cast<ParticleSystem*>(c.get())) m_list->push_back(system);
        for (Transform* child : object.GetTransform().Children()) Collect(child->GetObject(), includeInactive);
    }

    std::vector<ParticleSystem*> m_own;
    std::vector<ParticleSystem*>* m_list = nullptr;
    bool* m_inUse = nullptr;
    bool m_usesKept = false;
};

}  // namespace

void ParticleSystem::Play(bool withChildren) {
    if (withChildren) {
        ChildSystems children(GetObject(), false);
        // The list already holds every active descendant and this system too, hence the skip and
        // the false that prevents a second descent.
        for (ParticleSystem* child : children.List())
            if (child != this) child->Play(false);
    }
    // A system that has ceased emitting but still has living particles does restart; those
    // particles stay and count towards the maximum.
    if (m_playing && m_emitting) return;  // already playing: carries on
    m_random.Seed(m_randomSeed);
    m_playing = true;
    m_emitting = true;
    m_time = 0;
    m_emitDebt = 0;
    Emit(m_burstCount);
}

void ParticleSystem::Stop(ParticleStopBehaviour behaviour, bool withChildren) {
    if (withChildren) {
        // Inactive objects are included here, unlike in Play, so a system switched off midway is
        // stopped as well.
        ChildSystems children(GetObject(), true);
        for (ParticleSystem* child : children.List())
            if (child != this) child->Stop(behaviour, false);
    }
    m_emitting = false;
    if (behaviour == ParticleStopBehaviour::STOP_EMITTING_AND_CLEAR) m_particles.clear();
    // The m_playing test keeps a repeated Stop from running the stop action again. With particles
    // still alive, OnUpdate finishes later.
    if (m_playing && m_particles.empty()) Finished();
}

void ParticleSystem::Emit(int count) {
    const Vector3 origin = GetTransform().Position();
    // A zero or negative count emits nothing, and whatever exceeds the maximum is dropped, not
    // postponed.
    for (int i = 0; i < count && static_cast<int>(m_particles.size()) < m_maxParticles; ++i) {
        Particle p;
        p.position = origin;
        p.velocity = m_random.OnUnitSphere() * m_startSpeed;
        p.lifetime = m_startLifetime;
        p.size = m_startSize;
        m_particles.push_back(p);
    }
}

void ParticleSystem::OnUpdate() {
    if (!m_playing) return;
    const float dt = GetEngine().GetTime().Delta();
    if (m_emitting) {
        float active = dt;
        // Only the part of the frame inside the duration emits: at time 0.95 of 1 with a 0.1 step,
        // that is 0.05 seconds.
        if (!m_looping && m_time + dt >= m_duration) active = std::max(0.0f, m_duration - m_time);
        m_time += dt;
        m_emitDebt += active * m_emissionRate;
        // The fraction carries over between frames: at rate 10 and 0.016 second steps the debt
        // grows by 0.16, so the seventh frame reaches 1.12, emits one and keeps 0.12.
        const int whole = static_cast<int>(std::floor(m_emitDebt));
        m_emitDebt -= static_cast<float>(whole);
        Emit(whole);
        if (!m_looping && m_time >= m_duration) m_emitting = false;
        // The guard avoids fmod by zero, which would turn the clock into NaN.
        if (m_looping && m_duration > 0) m_time = std::fmod(m_time, m_duration);
    }
    const Vector3 gravity = Vector3{0, -9.81f, 0} * m_gravityModifier;
    for (Particle& p : m_particles) {
        p.age += dt;
        // Velocity changes before position, so the step uses the new velocity. Particles emitted
        // this frame also take the full step.
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    m_particles.erase(std::remove_if(m_particles.begin(), m_particles.end(), [](const Particle& p) { return p.age >= p.lifetime; }),
                      m_particles.end());
    if (!m_emitting && m_particles.empty()) Finished();
}

void ParticleSystem::Finished() {
    // Cleared before the action, so a Stop reached from it cannot enter Finished again.
    m_playing = false;
    switch (m_stopAction) {
        case ParticleStopAction::NONE: break;
        case ParticleStopAction::DISABLE: GetObject().SetActive(false); break;
        case ParticleStopAction::DESTROY: GetEngine().Destroy(GetObject()); break;
    }
}

}  // namespace engine
