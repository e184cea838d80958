/*
 * Takes a block of particles from a solver when the rope is created, lays them out in a line, and
 * from then on reads and moves them in the solver's arrays. Those hold solver-space positions, so
 * world positions are converted on the way in and out. The particle count is fixed once a solver
 * is set, while length and stretching scale can still change. Without a solver, position queries
 * give the object's own position.
 */
#include "engine/rope/rope.h"

#include <algorithm>
#include <cmath>

#include "engine/content/fields.h"
#include "engine/core/transform.h"
#include "engine/platform/log.h"
#include "engine/rope/rope_solver.h"

namespace engine {

void RopeParticleGroup::Reflect(Fields& f) { f("particles", particles); }

// Covers a rope that still holds its solver here; OnDestroyed clears the pointer, so removal is
// not repeated.
Rope::~Rope() {
    if (m_solver) m_solver->RemoveRope(*this);
}

void Rope::SetParticleCount(int count) {
    if (m_solver) return;  // the block is taken once
    m_particleCount = std::clamp(count, MIN_PARTICLES, MAX_PARTICLES);
}

void Rope::SetRestLength(float length) {
    if (std::isfinite(length) && length >= MIN_LENGTH) m_restLength = length;
}

void Rope::SetStretchingScale(float scale) {
    if (std::isfinite(scale) && scale > 0) m_stretchingScale = scale;
}

float Rope::SegmentLength() const {
    // Eleven particles have ten segments, so a rest length of 10 at scale 0.8 gives 0.8 per
    // segment.
    return m_restLength * m_stretchingScale / static_cast<float>(std::max(1, m_particleCount - 1));
}

void Rope::SetGroups(std::vector<RopeParticleGroup> groups) {
    m_groups = std::move(groups);
    // A group that loses all its particles stays in the list, so the numbers of the groups after
    // it do not shift.
    for (RopeParticleGroup& g : m_groups)
        g.particles.erase(std::remove_if(g.particles.begin(), g.particles.end(),
                                         [&](int p) { return p < 0 || p >= m_particleCount; }),
                          g.particles.end());
    if (m_groups.empty()) DefaultGroups();
}

void Rope::DefaultGroups() {
    m_groups.clear();
    m_groups.push_back({{0}});
    m_groups.push_back({{m_particleCount - 1}});
}

Vector3 Rope::GetParticlePosition(int particle) const {
    if (!m_solver || particle < 0 || particle >= m_particleCount) return GetTransform().Position();
    return m_solver->ToWorldSpace(m_solver->Positions()[static_cast<size_t>(SolverIndex(particle))]);
}

void Rope::TeleportParticle(int particle, const Vector3& worldPosition) {
    if (!m_solver || particle < 0 || particle >= m_particleCount) return;
    const Vector3 local = m_solver->ToSolverSpace(worldPosition);
    // Checked after the conversion, so a bad input and a bad conversion result are both refused
    // before anything is written.
    if (!std::isfinite(local.x) || !std::isfinite(local.y) || !std::isfinite(local.z)) return;
    const size_t i = static_cast<size_t>(SolverIndex(particle));
    m_solver->Positions()[i] = local;
    m_solver->Velocities()[i] = Vector3::Zero();
    // Moved along with the position, so it does not keep the place from before the teleport.
    m_solver->m_lastGood[i] = local;
}

float Rope::CurrentLength() const {
    float sum = 0;
    for (int i = 0; i + 1 < ParticleCount(); ++i)
        sum += Vector3::Distance(GetParticlePosition(i), GetParticlePosition(i + 1));
    return sum;
}

void Rope::Reflect(Fields& f) {
    f("m_particleCount", m_particleCount);
    f("m_restLength", m_restLength);
    f("m_stretchingScale", m_stretchingScale);
    f("m_radius", m_radius);
    f("m_inverseMass", m_inverseMass);
    f("m_colour", m_colour);
    f("m_groups", m_groups);
}

void Rope::OnCreated() {
    // Reflected values bypass the setters, so their limits are applied here. The count comes first
    // because the group filter and the spacing below depend on it.
    m_particleCount = std::clamp(m_particleCount, MIN_PARTICLES, MAX_PARTICLES);
    if (!std::isfinite(m_restLength) || m_restLength < MIN_LENGTH) m_restLength = MIN_LENGTH;
    if (!std::isfinite(m_stretchingScale) || m_stretchingScale <= 0) m_stretchingScale = 1;
    if (!std::isfinite(m_inverseMass) || m_inverseMass < 0) m_inverseMass = 1;
    SetGroups(std::move(m_groups));
    RopeSolver* solver = GetComponentInParent<RopeSolver>(true);
    if (!solver) {
        Log::Error("Rope \"" + Name() + "\": no RopeSolver on it or above it; it will not move");
        return;
    }
    m_solver = solver;
    // SolverIndex adds this offset, so it must be set before the loop fills the particle slots.
    m_firstIndex = solver->AddParticles(*this, m_particleCount);
    const Transform& t = GetTransform();
    const Vector3 start = t.Position();
    const Vector3 forward = t.Forward();
    // Leaves out the stretching scale: length 10 with 11 particles starts 1 apart, even when
    // SegmentLength gives 0.8.
    const float spacing = m_restLength / static_cast<float>(m_particleCount - 1);
    for (int i = 0; i < m_particleCount; ++i) {
        const size_t s = static_cast<size_t>(SolverIndex(i));
        const Vector3 local = solver->ToSolverSpace(start + forward * (spacing * static_cast<float>(i)));
        solver->m_positions[s] = local;
        solver->m_lastGood[s] = local;
        solver->m_velocities[s] = Vector3::Zero();
        solver->m_inverseMasses[s] = m_inverseMass;
        solver->m_radii[s] = {m_radius, m_radius, m_radius, m_radius};
        solver->m_colours[s] = m_colour;
    }
}

void Rope::OnDestroyed() {
    if (m_solver) m_solver->RemoveRope(*this);
    m_solver = nullptr;
}

}  // namespace engine
