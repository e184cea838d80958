#include "engine/physics/collider.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/content/fields.h"
#include "engine/core/scene_object.h"
#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/physics/physics_world.h"

namespace engine {

namespace {

Vector3 Abs(const Vector3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
float MaxComponent(const Vector3& v) { return std::max(v.x, std::max(v.y, v.z)); }

// The direction scaled to unit length; an arbitrary unit vector for zero.
Vector3 Unit(const Vector3& d) {
    const float len = d.Length();
    return len > 1e-20f ? d / len : Vector3::Right();
}

}  // namespace

// ---- shapes ------------------------------------------------------------------

Vector3 Collider::Scale() const { return GetTransform().LossyScale(); }

Vector3 Collider::WorldCentre(const Vector3& position, const Quaternion& rotation) const {
    return position + rotation * Vector3::Scale(m_centre, Scale());
}

Bounds Collider::WorldBounds() const {
    const Vector3 p = GetTransform().Position();
    const Quaternion q = GetTransform().Rotation();
    const Vector3 lo{Support(Vector3::Left(), p, q).x, Support(Vector3::Down(), p, q).y, Support(Vector3::Back(), p, q).z};
    const Vector3 hi{Support(Vector3::Right(), p, q).x, Support(Vector3::Up(), p, q).y,
                     Support(Vector3::Forward(), p, q).z};
    return Bounds::FromMinMax(lo, hi);
}

void Collider::OnEnabled() { GetEngine().GetSubsystem<PhysicsWorld>().Add(*this); }

void Collider::OnDisabled() {
    if (auto* world = GetEngine().FindSubsystem<PhysicsWorld>()) world->Remove(*this);
}

void Collider::Reflect(Fields& f) {
    f("m_centre", m_centre);
    f("m_isTrigger", m_isTrigger);
}

Vector3 BoxCollider::Support(const Vector3& direction, const Vector3& position, const Quaternion& rotation) const {
    const Vector3 half = Vector3::Scale(Abs(m_size), Abs(Scale())) * 0.5f;
    const Vector3 local = rotation.Inverse() * direction;
    const Vector3 corner{local.x >= 0 ? half.x : -half.x, local.y >= 0 ? half.y : -half.y,
                         local.z >= 0 ? half.z : -half.z};
    return WorldCentre(position, rotation) + rotation * corner;
}

void BoxCollider::Reflect(Fields& f) {
    Collider::Reflect(f);
    f("m_size", m_size);
}

float SphereCollider::WorldRadius() const { return std::fabs(m_radius) * MaxComponent(Abs(Scale())); }

Vector3 SphereCollider::Support(const Vector3& direction, const Vector3& position, const Quaternion& rotation) const {
    return WorldCentre(position, rotation) + Unit(direction) * WorldRadius();
}

void SphereCollider::Reflect(Fields& f) {
    Collider::Reflect(f);
    f("m_radius", m_radius);
}

Vector3 CapsuleCollider::Support(const Vector3& direction, const Vector3& position, const Quaternion& rotation) const {
    const Vector3 scale = Abs(Scale());
    float axisScale = scale.y, sideScale = std::max(scale.x, scale.z);
    Vector3 axis = Vector3::Up();
    if (m_direction == X) {
        axisScale = scale.x;
        sideScale = std::max(scale.y, scale.z);
        axis = Vector3::Right();
    } else if (m_direction == Z) {
        axisScale = scale.z;
        sideScale = std::max(scale.x, scale.y);
        axis = Vector3::Forward();
    }
    const float radius = std::fabs(m_radius) * sideScale;
    const float halfSegment = std::max(0.0f, std::fabs(m_height) * axisScale * 0.5f - radius);
    const Vector3 worldAxis = rotation * axis;
    const float side = Vector3::Dot(direction, worldAxis) >= 0 ? 1.0f : -1.0f;
    return WorldCentre(position, rotation) + worldAxis * (side * halfSegment) + Unit(direction) * radius;
}

void CapsuleCollider::Reflect(Fields& f) {
    Collider::Reflect(f);
    f("m_radius", m_radius);
    f("m_height", m_height);
    f("m_direction", m_direction);
}

Vector3 MeshCollider::Support(const Vector3& direction, const Vector3& position, const Quaternion& rotation) const {
    const Vector3 scale = Scale();
    Vector3 best = WorldCentre(position, rotation);
    float bestDot = -INFINITY;
    for (const Vector3& v : m_vertices) {
        const Vector3 w = position + rotation * Vector3::Scale(v + m_centre, scale);
        const float d = Vector3::Dot(w, direction);
        if (d > bestDot) {
            bestDot = d;
            best = w;
        }
    }
    return best;
}

void MeshCollider::Reflect(Fields& f) {
    Collider::Reflect(f);
    f("m_vertices", m_vertices);
    f("m_convex", m_convex);
}

// ---- overlap (GJK on the Minkowski difference) ---------------------------------

namespace {

struct Simplex {
    std::array<Vector3, 4> p;  // p[0] is the newest point
    int n = 0;
    void PushFront(const Vector3& v) {
        for (int i = std::min(n, 3); i > 0; --i) p[i] = p[i - 1];
        p[0] = v;
        n = std::min(n + 1, 4);
    }
    void Set(std::initializer_list<Vector3> points) {
        n = 0;
        for (const Vector3& v : points) p[n++] = v;
    }
};

Vector3 TripleCross(const Vector3& a, const Vector3& b, const Vector3& c) { return Vector3::Cross(Vector3::Cross(a, b), c); }

bool SameDirection(const Vector3& a, const Vector3& b) { return Vector3::Dot(a, b) > 0; }

Vector3 AnyPerpendicular(const Vector3& v) {
    const Vector3 other = std::fabs(v.x) < 0.9f * v.Length() ? Vector3::Right() : Vector3::Up();
    return Vector3::Cross(v, other);
}

// Each step reduces the simplex to the feature nearest the origin and
// points `d` at the origin from it; true once the simplex encloses the
// origin. When the origin lies on the feature itself, `d` turns off it so
// that the next support point decides between touching (nothing beyond)
// and overlapping.
bool Line(Simplex& s, Vector3& d) {
    const Vector3 a = s.p[0], b = s.p[1];
    const Vector3 ab = b - a, ao = -a;
    if (SameDirection(ab, ao)) {
        d = TripleCross(ab, ao, ab);
        if (d.SqrLength() <= 1e-12f * ab.SqrLength() * ab.SqrLength() * ao.SqrLength()) d = AnyPerpendicular(ab);
    } else {
        s.Set({a});
        d = ao;
    }
    return false;
}

bool Triangle(Simplex& s, Vector3& d) {
    const Vector3 a = s.p[0], b = s.p[1], c = s.p[2];
    const Vector3 ab = b - a, ac = c - a, ao = -a;
    const Vector3 abc = Vector3::Cross(ab, ac);
    if (abc.SqrLength() < 1e-24f) {  // the three points are in a line
        s.Set({a, b});
        return Line(s, d);
    }
    if (SameDirection(Vector3::Cross(abc, ac), ao)) {
        if (SameDirection(ac, ao)) {
            s.Set({a, c});
            d = TripleCross(ac, ao, ac);
            if (d.SqrLength() <= 1e-12f * ac.SqrLength() * ac.SqrLength() * ao.SqrLength()) d = AnyPerpendicular(ac);
            return false;
        }
        s.Set({a, b});
        return Line(s, d);
    }
    if (SameDirection(Vector3::Cross(ab, abc), ao)) {
        s.Set({a, b});
        return Line(s, d);
    }
    if (Vector3::Dot(abc, ao) >= 0) {
        d = abc;  // also when the origin lies in the triangle's plane
    } else {
        s.Set({a, c, b});
        d = -abc;
    }
    return false;
}

// An origin exactly on a face counts as inside: the closed tetrahedron
// holds it, and treating it as outside can cycle for ever on symmetric
// shapes (two equal shapes at one place).
bool Outside(const Vector3& normal, const Vector3& ao) { return SameDirection(normal, ao); }

bool Tetrahedron(Simplex& s, Vector3& d) {
    const Vector3 a = s.p[0], b = s.p[1], c = s.p[2], e = s.p[3];
    const Vector3 ab = b - a, ac = c - a, ae = e - a, ao = -a;
    const Vector3 abc = Vector3::Cross(ab, ac);
    const Vector3 ace = Vector3::Cross(ac, ae);
    const Vector3 aeb = Vector3::Cross(ae, ab);
    if (Outside(abc, ao)) {
        s.Set({a, b, c});
        return Triangle(s, d);
    }
    if (Outside(ace, ao)) {
        s.Set({a, c, e});
        return Triangle(s, d);
    }
    if (Outside(aeb, ao)) {
        s.Set({a, e, b});
        return Triangle(s, d);
    }
    return true;
}

}  // namespace

bool Physics::ComputePenetration(const Collider& a, const Vector3& positionA, const Quaternion& rotationA,
                                 const Collider& b, const Vector3& positionB, const Quaternion& rotationB) {
    if (!a.IsConvex() || !b.IsConvex()) return false;
    if (auto* m = dynamic_cast<const MeshCollider*>(&a); m && m->Vertices().empty()) return false;
    if (auto* m = dynamic_cast<const MeshCollider*>(&b); m && m->Vertices().empty()) return false;
    const Quaternion qa = rotationA.Normalised(), qb = rotationB.Normalised();
    auto support = [&](const Vector3& dir) { return a.Support(dir, positionA, qa) - b.Support(-dir, positionB, qb); };

    Vector3 d = positionB - positionA;
    if (d.SqrLength() < 1e-12f) d = Vector3::Right();
    Simplex s;
    s.PushFront(support(d));
    // The farthest point along d being the origin itself means nothing lies
    // beyond it: touching at best.
    if (Vector3::Dot(s.p[0], Unit(d)) <= 1e-5f) return false;
    d = -s.p[0];
    for (int iteration = 0; iteration < 64; ++iteration) {
        if (d.SqrLength() < 1e-18f) return false;
        const Vector3 p = support(d);
        // No support point beyond the origin: a separating plane exists.
        // Touching shapes reach the origin only up to rounding, so a small
        // margin keeps them apart.
        if (Vector3::Dot(p, Unit(d)) <= 1e-5f) return false;
        s.PushFront(p);
        bool enclosed = false;
        switch (s.n) {
            case 2: enclosed = Line(s, d); break;
            case 3: enclosed = Triangle(s, d); break;
            default: enclosed = Tetrahedron(s, d); break;
        }
        if (enclosed) return true;
    }
    // Not settled after many refinements: the origin sits on the boundary
    // within rounding, which is touching.
    return false;
}

}  // namespace engine
