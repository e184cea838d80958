#pragma once
// Rope: one chain of particles simulated by the RopeSolver above it (on the
// same object or a parent). When it is created it takes ParticleCount()
// particles from the solver, laid out in a straight line from its object
// along its object's forward axis, each RestLength() / (count - 1) apart,
// with its radius and colour; neighbours are held at that spacing times
// StretchingScale() (below 1 a connected hose pulls tight).
//
// Particle numbers. A rope's own particles are numbered 0 to
// ParticleCount() - 1 from its start; SolverIndex(i) maps one to the
// solver's lists. Particle groups name sets of them for attachments: group
// 0 is the first particle and group 1 the last, unless content lists its
// own groups (each a list of particle numbers, out-of-range ones dropped).
//
// A rope that finds no solver when created (none above it) simulates
// nothing and answers empty lists; it logs the problem once.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/colour.h"
#include "engine/math/vector.h"

namespace engine {

class RopeSolver;

struct RopeParticleGroup {
    std::vector<int> particles;

    void Reflect(Fields& fields);
};

class Rope : public Component {
public:
    static constexpr int MIN_PARTICLES = 2;
    static constexpr int MAX_PARTICLES = 1024;
    static constexpr float MIN_LENGTH = 0.01f;

    ~Rope() override;

    RopeSolver* Solver() const { return m_solver; }
    int ParticleCount() const { return m_solver ? m_particleCount : 0; }
    int SolverIndex(int particle) const { return m_firstIndex + particle; }
    // Before creation: how many particles to take (clamped to the bounds above).
    void SetParticleCount(int count);

    float RestLength() const { return m_restLength; }
    // Sets the length held between the first and the last particle (at a
    // stretching scale of 1); non-finite or tiny values are refused.
    void SetRestLength(float length);
    float StretchingScale() const { return m_stretchingScale; }
    // Above 0 and finite; others are refused.
    void SetStretchingScale(float scale);
    // The spacing the constraints hold between neighbours.
    float SegmentLength() const;

    float Radius() const { return m_radius; }
    void SetRadius(float radius) { m_radius = radius; }
    const Colour& GetColour() const { return m_colour; }
    void SetColour(const Colour& colour) { m_colour = colour; }

    const std::vector<RopeParticleGroup>& Groups() const { return m_groups; }
    void SetGroups(std::vector<RopeParticleGroup> groups);

    // World position of particle `particle`; the rope's own position when
    // the number is out of range.
    Vector3 GetParticlePosition(int particle) const;
    // Moves the particle to a world position at once, at rest. Out-of-range
    // numbers and non-finite positions are ignored.
    void TeleportParticle(int particle, const Vector3& worldPosition);
    // The rope's length as it lies now (sum of the segment lengths).
    float CurrentLength() const;

    void Reflect(Fields& fields) override;
    void OnCreated() override;
    void OnDestroyed() override;

private:
    friend class RopeSolver;
    void DefaultGroups();

    RopeSolver* m_solver = nullptr;
    int m_firstIndex = 0;
    int m_particleCount = 32;
    float m_restLength = 10.0f;
    float m_stretchingScale = 1.0f;
    float m_radius = 0.1f;
    float m_inverseMass = 1.0f;
    Colour m_colour = Colour::White();
    std::vector<RopeParticleGroup> m_groups;
};

}  // namespace engine
