#pragma once
// Colliders: the solid or trigger shapes of scene objects. Each shape is
// given in its object's space (a centre offset and its own size) and
// follows the object's position, rotation and scale:
//   BoxCollider      a box of `size`
//   SphereCollider   a sphere of `radius` (scaled by the largest axis scale)
//   CapsuleCollider  a capsule of `radius` and total `height` along one axis
//   MeshCollider     a mesh's vertices; convex ones are their hull, others
//                    cannot take part in overlap tests
//
// Enabled colliders take part in the PhysicsWorld (physics_world.h), as
// solid shapes or, with IsTrigger, as trigger volumes.
//
// Physics::ComputePenetration tells whether two colliders overlap when
// placed at given poses. Every collider shape is convex, so one
// support-function test (GJK) serves every pair. Shapes that only touch
// may count either way, as rounding decides.

#include <vector>

#include "engine/core/component.h"
#include "engine/math/bounds.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace engine {

class Collider : public Component {
public:
    const Vector3& Centre() const { return m_centre; }
    void SetCentre(const Vector3& centre) { m_centre = centre; }
    bool IsTrigger() const { return m_isTrigger; }
    void SetTrigger(bool trigger) { m_isTrigger = trigger; }

    // Whether overlap tests can use it (a non-convex mesh cannot).
    virtual bool IsConvex() const { return true; }
    // The world point of the shape farthest along `direction` when the
    // object stands at `position` and `rotation` (with its current scale).
    virtual Vector3 Support(const Vector3& direction, const Vector3& position, const Quaternion& rotation) const = 0;
    // The world-space box around the shape at the object's current pose.
    Bounds WorldBounds() const;

    void Reflect(Fields& fields) override;
    // An enabled collider on an active object takes part in its engine's
    // PhysicsWorld; disabling it takes it out (and ends its trigger pairs).
    void OnEnabled() override;
    void OnDisabled() override;

protected:
    Vector3 Scale() const;
    // The shape's centre in world space at the given pose.
    Vector3 WorldCentre(const Vector3& position, const Quaternion& rotation) const;

    Vector3 m_centre{};
    bool m_isTrigger = false;
};

class BoxCollider : public Collider {
public:
    const Vector3& Size() const { return m_size; }
    void SetSize(const Vector3& size) { m_size = size; }
    Vector3 Support(const Vector3& direction, const Vector3& position, const Quaternion& rotation) const override;
    void Reflect(Fields& fields) override;

private:
    Vector3 m_size{1, 1, 1};
};

class SphereCollider : public Collider {
public:
    float Radius() const { return m_radius; }
    void SetRadius(float radius) { m_radius = radius; }
    // The radius in world units (times the largest absolute axis scale).
    float WorldRadius() const;
    Vector3 Support(const Vector3& direction, const Vector3& position, const Quaternion& rotation) const override;
    void Reflect(Fields& fields) override;

private:
    float m_radius = 0.5f;
};

class CapsuleCollider : public Collider {
public:
    enum Axis { X = 0, Y = 1, Z = 2 };
    float Radius() const { return m_radius; }
    void SetRadius(float radius) { m_radius = radius; }
    // End to end, caps included; below twice the radius it is a sphere.
    float Height() const { return m_height; }
    void SetHeight(float height) { m_height = height; }
    int Direction() const { return m_direction; }
    void SetDirection(int axis) { m_direction = axis < 0 || axis > 2 ? 1 : axis; }
    Vector3 Support(const Vector3& direction, const Vector3& position, const Quaternion& rotation) const override;
    void Reflect(Fields& fields) override;

private:
    float m_radius = 0.5f;
    float m_height = 2.0f;
    int m_direction = Y;
};

class MeshCollider : public Collider {
public:
    const std::vector<Vector3>& Vertices() const { return m_vertices; }
    void SetVertices(std::vector<Vector3> vertices) { m_vertices = std::move(vertices); }
    bool Convex() const { return m_convex; }
    void SetConvex(bool convex) { m_convex = convex; }
    bool IsConvex() const override { return m_convex; }
    Vector3 Support(const Vector3& direction, const Vector3& position, const Quaternion& rotation) const override;
    void Reflect(Fields& fields) override;

private:
    std::vector<Vector3> m_vertices;
    bool m_convex = false;
};

class Physics {
public:
    // True when the two shapes, placed at the given poses, overlap. A
    // non-convex mesh (or an empty one) never does.
    static bool ComputePenetration(const Collider& a, const Vector3& positionA, const Quaternion& rotationA,
                                   const Collider& b, const Vector3& positionB, const Quaternion& rotationB);
};

}  // namespace engine
