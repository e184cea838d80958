#pragma once
// Transform places a SceneObject in the hierarchy and in space: its parent,
// its ordered children, and its local position, rotation and scale.
// World values are computed through the parents on demand.

#include <string_view>
#include <vector>

#include "engine/math/matrix4x4.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace engine {

class SceneObject;
class Scene;

enum class Space { Self, World };

class Transform {
public:
    explicit Transform(SceneObject& owner) : m_object(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& GetObject() const { return *m_object; }

    // Hierarchy ---------------------------------------------------------
    Transform* Parent() const { return m_parent; }
    // Re-parents (nullptr: to the root of the object's scene). With
    // keepWorld the world placement is kept, otherwise the local values are.
    // Refuses (and answers false) to parent under itself or a descendant.
    bool SetParent(Transform* parent, bool keepWorld = true);
    size_t ChildCount() const { return m_children.size(); }
    Transform* Child(size_t index) const { return index < m_children.size() ? m_children[index] : nullptr; }
    const std::vector<Transform*>& Children() const { return m_children; }
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    Transform& Root();
    bool IsChildOf(const Transform& ancestor) const;  // true for itself too
    // Finds a descendant by name or by a path of names ("Panel/Button").
    Transform* Find(std::string_view path) const;

    // Local placement -----------------------------------------------------
    const Vector3& LocalPosition() const { return m_localPosition; }
    void SetLocalPosition(const Vector3& p) { m_localPosition = p; }
    const Quaternion& LocalRotation() const { return m_localRotation; }
    void SetLocalRotation(const Quaternion& q) { m_localRotation = q.Normalised(); }
    Vector3 LocalEulerAngles() const { return m_localRotation.EulerAngles(); }
    void SetLocalEulerAngles(const Vector3& degrees) { m_localRotation = Quaternion::Euler(degrees); }
    const Vector3& LocalScale() const { return m_localScale; }
    void SetLocalScale(const Vector3& s) { m_localScale = s; }

    // World placement -----------------------------------------------------
    Vector3 Position() const;
    void SetPosition(const Vector3& p);
    Quaternion Rotation() const;
    void SetRotation(const Quaternion& q);
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(const Vector3& degrees) { SetRotation(Quaternion::Euler(degrees)); }
    Vector3 LossyScale() const;
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

    Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
    Vector3 Up() const { return Rotation() * Vector3::Up(); }
    Vector3 Right() const { return Rotation() * Vector3::Right(); }
    void SetForward(const Vector3& forward) { SetRotation(Quaternion::LookRotation(forward)); }

    Matrix4x4 LocalMatrix() const { return Matrix4x4::TRS(m_localPosition, m_localRotation, m_localScale); }
    Matrix4x4 LocalToWorld() const;
    Matrix4x4 WorldToLocal() const { return LocalToWorld().Inverse(); }

    // Point: position, rotation and scale. Direction: rotation only.
    // Vector: rotation and scale.
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const { return Rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const { return Rotation().Inverse() * d; }
    Vector3 TransformVector(const Vector3& v) const;
    Vector3 InverseTransformVector(const Vector3& v) const;

    void Translate(const Vector3& delta, Space space = Space::Self);
    void Rotate(const Vector3& eulerDegrees, Space space = Space::Self);
    void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
    void LookAt(const Vector3& target, const Vector3& up = Vector3::Up());

private:
    friend class SceneObject;
    friend class Engine;
    std::vector<Transform*>& SiblingList();
    void Detach();
    void AttachTo(Transform* parent, int index = -1);

    SceneObject* m_object;
    Transform* m_parent = nullptr;
    std::vector<Transform*> m_children;
    Vector3 m_localPosition{};
    Quaternion m_localRotation{};
    Vector3 m_localScale{1, 1, 1};
};

}  // namespace engine
