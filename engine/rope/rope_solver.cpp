/*
 * Steps the particles of its member ropes together, in flat lists where each rope holds one
 * contiguous block. A step repairs the lists, predicts positions, pins attached particles, looks
 * for a contact plane per free particle, then repeats distance, contact and pin passes over the
 * predictions before turning the net movement into velocity. The helpers share m_weights, the
 * matrices and the contact lists, which hold good only within the step that filled them, so their
 * order in Step matters.
 */
#include "engine/rope/rope_solver.h"

#include <algorithm>
#include <cmath>

#include "engine/content/fields.h"
#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/physics/physics_world.h"
#include "engine/rope/physics_rope_query.h"
#include "engine/rope/rope.h"
#include "engine/rope/rope_attachment.h"

namespace engine {

namespace {

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

RopeSolver::RopeSolver() = default;

RopeSolver::~RopeSolver() {
    // Ropes and attachments outliving their solver (a solver component
    // removed on its own) must not reach back into it.
    for (Rope* rope : m_ropes) rope->m_solver = nullptr;
    for (RopeAttachment* a : m_attachments) a->m_solver = nullptr;
}

void RopeSolver::SetGravity(const Vector3& gravity) {
    // A vector with one bad component is refused whole and the old gravity stays.
    if (Finite(gravity)) m_gravity = gravity;
}

void RopeSolver::SetIterations(int iterations) { m_iterations = std::clamp(iterations, 1, MAX_ITERATIONS); }

void RopeSolver::SetDamping(float damping) {
    if (std::isfinite(damping)) m_damping = std::clamp(damping, 0.0f, 1.0f);
}

void RopeSolver::SetMaxSpeed(float speed) {
    if (std::isfinite(speed) && speed > 0) m_maxSpeed = speed;
}

void RopeSolver::SetBoundsRadius(float radius) {
    if (std::isfinite(radius) && radius > 0) m_boundsRadius = radius;
}

// These use the live transform, not the step's matrices, so they also answer before any step has
// run.
Vector3 RopeSolver::ToSolverSpace(const Vector3& world) const { return GetTransform().InverseTransformPoint(world); }
Vector3 RopeSolver::ToWorldSpace(const Vector3& local) const { return GetTransform().TransformPoint(local); }

// ---- membership -------------------------------------------------------------------

int RopeSolver::AddParticles(Rope& rope, int count) {
    const int first = ParticleCount();
    // Growing at the end leaves the blocks of the ropes already here at their indices.
    const size_t n = static_cast<size_t>(first + count);
    m_positions.resize(n);
    m_velocities.resize(n);
    m_inverseMasses.resize(n, 1.0f);
    m_radii.resize(n);
    m_colours.resize(n, Colour::White());
    m_lastGood.resize(n);
    // A step's working lists get their room now, so the first step (or the
    // first with collisions on) allocates nothing in a running frame.
    m_predicted.reserve(n);
    m_weights.reserve(n);
    m_hasContact.reserve(n);
    m_contactPoints.reserve(n);
    m_contactNormals.reserve(n);
    m_ropes.push_back(&rope);
    return first;
}

void RopeSolver::RemoveRope(Rope& rope) {
    auto it = std::find(m_ropes.begin(), m_ropes.end(), &rope);
    if (it == m_ropes.end()) return;
    const auto first = static_cast<std::ptrdiff_t>(rope.m_firstIndex);
    const auto count = static_cast<std::ptrdiff_t>(rope.m_particleCount);
    auto cut = [&](auto& list) {
        // Callers hold these lists by reference and may have resized one; a list too short for the
        // block is left whole, as erasing past its end would be undefined.
        if (static_cast<std::ptrdiff_t>(list.size()) >= first + count)
            list.erase(list.begin() + first, list.begin() + first + count);
    };
    cut(m_positions);
    cut(m_velocities);
    cut(m_inverseMasses);
    cut(m_radii);
    cut(m_colours);
    cut(m_lastGood);
    // Blocks at 0, 10 and 25 with 10, 15 and 5 particles become 0 and 15 once the first is gone.
    for (Rope* other : m_ropes)
        if (other->m_firstIndex > rope.m_firstIndex) other->m_firstIndex -= rope.m_particleCount;
    m_ropes.erase(it);
}

void RopeSolver::AddAttachment(RopeAttachment& attachment) {
    if (std::find(m_attachments.begin(), m_attachments.end(), &attachment) == m_attachments.end())
        m_attachments.push_back(&attachment);
}

void RopeSolver::RemoveAttachment(RopeAttachment& attachment) {
    m_attachments.erase(std::remove(m_attachments.begin(), m_attachments.end(), &attachment), m_attachments.end());
}

// ---- stepping -----------------------------------------------------------------------

void RopeSolver::OnCreated() {
    // The flag tells a query set to null, which must stay null, from one that was not set.
    if (!m_querySet) {
        m_worldQuery = std::make_unique<PhysicsRopeQuery>(GetEngine().GetSubsystem<PhysicsWorld>());
        m_query = m_worldQuery.get();
    }
}

void RopeSolver::OnPhysicsStep() { Step(GetEngine().GetTime().FixedDelta()); }

void RopeSolver::Step(float dt) {
    if (!std::isfinite(dt) || dt <= 0 || m_positions.empty()) return;
    // The solver's placement holds still during a step: convert through
    // matrices taken once. A solver squashed flat has no inverse and does
    // not step.
    m_toWorld = GetTransform().LocalToWorld();
    if (!m_toWorld.TryInverse(m_toLocal)) return;
    Sanitise();
    const size_t n = m_positions.size();
    m_predicted.resize(n);
    // Pins zero this copy and not the inverse masses, so a released particle has its own mass
    // again in the next step.
    m_weights.assign(m_inverseMasses.begin(), m_inverseMasses.end());
    // Scales the yearly-style fraction down to dt: damping 0.1 at 0.02 s keeps about 0.9979 of the
    // speed, and fifty such steps keep 0.9.
    const float keep = std::pow(1.0f - m_damping, dt);
    for (size_t i = 0; i < n; ++i) {
        Vector3 v = m_velocities[i];
        if (m_inverseMasses[i] > 0) {
            // The inverse mass only decides whether a particle moves here; gravity accelerates
            // light and heavy ones alike.
            v = (v + m_gravity * dt) * keep;
            v = Vector3::ClampMagnitude(v, m_maxSpeed);
        } else {
            v = Vector3::Zero();
        }
        m_velocities[i] = v;
        m_predicted[i] = m_positions[i] + v * dt;
    }
    // Must come before FindContacts and the passes, which skip or hold particles by the zero
    // weights set here.
    Pin(m_predicted, true);
    if (m_collisions && m_query) FindContacts();
    for (int pass = 0; pass < m_iterations; ++pass) {
        SolveDistances(m_predicted);
        if (m_collisions && m_query) Collide(m_predicted);
        Pin(m_predicted, false);
    }
    for (size_t i = 0; i < n; ++i) {
        Vector3 p = m_predicted[i];
        // Sanitise has made the starting position finite and in bounds, so it is the fallback.
        if (!Finite(p)) p = m_positions[i];
        KeepInBounds(p);
        // Taking velocity from the net movement lets the corrections count: a particle stopped by
        // the ground loses its fall speed.
        Vector3 v = (p - m_positions[i]) / dt;
        // A pinned particle dragged across the field in one step would
        // otherwise fling its neighbours; what a particle may carry into the
        // next step is bounded like any other velocity.
        v = Finite(v) ? Vector3::ClampMagnitude(v, m_maxSpeed) : Vector3::Zero();
        // Held particles stay at rest, so one that is let go starts without the speed of its
        // target.
        m_velocities[i] = m_weights[i] > 0 ? v : Vector3::Zero();
        m_positions[i] = p;
        m_lastGood[i] = p;
    }
}

void RopeSolver::Sanitise() {
    for (size_t i = 0; i < m_positions.size(); ++i) {
        if (!Finite(m_positions[i])) {
            m_positions[i] = Finite(m_lastGood[i]) ? m_lastGood[i] : Vector3::Zero();
            m_velocities[i] = Vector3::Zero();
        }
        if (!Finite(m_velocities[i])) m_velocities[i] = Vector3::Zero();
        // A bad mass becomes 0 in the callers' own list, so the particle stays immovable until
        // someone writes a new value.
        if (!std::isfinite(m_inverseMasses[i]) || m_inverseMasses[i] < 0) m_inverseMasses[i] = 0;
        KeepInBounds(m_positions[i]);
    }
}

void RopeSolver::Pin(std::vector<Vector3>& predicted, bool markPinned) {
    for (RopeAttachment* a : m_attachments) {
        Transform* target = a->Target();
        Rope* rope = a->GetRope();
        // A rope under another solver has indices into that solver's lists, not these.
        if (!target || !rope || rope->Solver() != this) continue;
        Vector3 at = m_toLocal.MultiplyPoint3x4(target->Position());
        if (!Finite(at)) continue;
        // With a radius of 500, a target 800 away pins at 500 in the same direction.
        KeepInBounds(at);
        for (int particle : a->ParticleGroupIndices()) {
            const size_t i = static_cast<size_t>(rope->SolverIndex(particle));
            predicted[i] = at;
            if (markPinned) m_weights[i] = 0;  // immovable for the constraints of this step
        }
    }
}

void RopeSolver::SolveDistances(std::vector<Vector3>& predicted) const {
    for (const Rope* rope : m_ropes) {
        const float rest = rope->SegmentLength();
        const int first = rope->m_firstIndex;
        const int last = first + rope->m_particleCount - 1;
        // Corrections apply in place, so one pass can carry a pull from the first particle to the
        // last, but only one segment back the other way.
        for (int i = first; i < last; ++i) {
            Vector3& a = predicted[static_cast<size_t>(i)];
            Vector3& b = predicted[static_cast<size_t>(i + 1)];
            const float wa = m_weights[static_cast<size_t>(i)];
            const float wb = m_weights[static_cast<size_t>(i + 1)];
            const float w = wa + wb;
            // Both ends are immovable, and the division below would be by zero.
            if (w <= 0) continue;
            const Vector3 d = b - a;
            const float length = d.Length();
            // Two particles on the same spot have no direction to part in;
            // the next pass finds them moved by their other neighbours.
            if (!(length > 1e-6f) || !std::isfinite(length)) continue;
            // Length 3, rest 1 and weights 1 and 1 give d / 3, so each end moves 1 and the gap
            // becomes 1. With wa at 0, b moves the full 2.
            const Vector3 correction = d * ((length - rest) / (length * w));
            a += correction * wa;
            b -= correction * wb;
        }
    }
}

void RopeSolver::FindContacts() {
    const size_t n = m_positions.size();
    m_hasContact.assign(n, 0);
    m_contactPoints.resize(n);
    m_contactNormals.resize(n);
    for (size_t i = 0; i < n; ++i) {
        if (m_weights[i] <= 0) continue;
        const float radius = std::max({m_radii[i].x, m_radii[i].y, m_radii[i].z, 0.0f});
        Vector3 point, normal;
        if (!m_query->FindContact(m_toWorld.MultiplyPoint3x4(m_positions[i]), m_toWorld.MultiplyPoint3x4(m_predicted[i]),
                                  std::isfinite(radius) ? radius : 0.0f, point, normal))
            continue;
        const Vector3 localPoint = m_toLocal.MultiplyPoint3x4(point);
        // Subtracting two converted points drops the translation, and normalising removes the
        // solver's scale.
        const Vector3 localNormal = (m_toLocal.MultiplyPoint3x4(point + normal) - localPoint).Normalised();
        // A unit normal has squared length 1, so 0.5 only separates it from one that collapsed to
        // nothing.
        if (!Finite(localPoint) || !Finite(localNormal) || localNormal.SqrLength() < 0.5f) continue;
        m_hasContact[i] = 1;
        m_contactPoints[i] = localPoint;
        m_contactNormals[i] = localNormal;
    }
}

void RopeSolver::Collide(std::vector<Vector3>& predicted) const {
    for (size_t i = 0; i < predicted.size() && i < m_hasContact.size(); ++i) {
        if (!m_hasContact[i] || m_weights[i] <= 0) continue;
        const float radius = std::max({m_radii[i].x, m_radii[i].y, m_radii[i].z, 0.0f});
        // Signed distance from the plane: at radius 0.05, a depth of 0.02 pushes out by 0.03 and a
        // depth of -0.1 by 0.15. Particles further out are not pulled in.
        const float depth = Vector3::Dot(predicted[i] - m_contactPoints[i], m_contactNormals[i]);
        if (depth < radius) predicted[i] += m_contactNormals[i] * (radius - depth);
    }
}

void RopeSolver::KeepInBounds(Vector3& p) const {
    const float length = p.Length();
    // NaN fails this comparison and passes through unchanged, so callers test Finite first.
    if (length > m_boundsRadius) p = p * (m_boundsRadius / length);
}

// ---- content ----------------------------------------------------------------------

void RopeSolver::Reflect(Fields& f) {
    f("m_gravity", m_gravity);
    f("m_collisions", m_collisions);
    f("m_iterations", m_iterations);
    f("m_damping", m_damping);
    f("m_maxSpeed", m_maxSpeed);
    f("m_boundsRadius", m_boundsRadius);
    if (f.IsReading()) {
        // Content goes through the same checks as code.
        const Vector3 gravity = m_gravity;
        // Reading has already overwritten the members, and the setters ignore bad values, so
        // defaults go back first: a stored speed of -3 ends as 50.
        m_gravity = {0, -9.81f, 0};
        SetGravity(gravity);
        // Needs no default, since the clamp turns every integer into a valid count.
        SetIterations(m_iterations);
        const float damping = m_damping, speed = m_maxSpeed, bounds = m_boundsRadius;
        m_damping = 0.1f;
        m_maxSpeed = 50.0f;
        m_boundsRadius = 500.0f;
        SetDamping(damping);
        SetMaxSpeed(speed);
        SetBoundsRadius(bounds);
    }
}

}  // namespace engine
