/*
 * Keeps the parent and child lists consistent and converts between local and world placement. Only
 * local values are stored; each world getter recurses up through the parents, and each world
 * setter converts back into the parent's space. A transform sits in exactly one list while
 * attached: its parent's children or, without a parent, its scene's roots. SiblingList picks that
 * list, so Detach and AttachTo depend on when m_parent and the object's m_scene change.
 */
#include "engine/core/transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"

namespace engine {

namespace {
// A zero scale has no inverse; answering 0 keeps infinities and NaN out of the inverse transforms.
float SafeInverse(float v) { return std::fabs(v) < 1e-12f ? 0.0f : 1.0f / v; }
Vector3 InverseScale(const Vector3& v, const Vector3& s) {
    return {v.x * SafeInverse(s.x), v.y * SafeInverse(s.y), v.z * SafeInverse(s.z)};
}
Vector3 MulScale(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
}  // namespace

// ---- hierarchy -----------------------------------------------------------------

std::vector<Transform*>& Transform::SiblingList() {
    if (m_parent) return m_parent->m_children;
    return m_object->m_scene->m_roots;
}

void Transform::Detach() {
    // With neither parent nor scene it is in no list, and SiblingList would dereference a null
    // scene.
    if (!m_parent && !m_object->m_scene) return;
    m_object->GetEngine().NoteHierarchyChange();
    auto& list = SiblingList();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    // Cleared only after the erase, since SiblingList needs the old parent to find the list.
    m_parent = nullptr;
}

void Transform::AttachTo(Transform* parent, int index) {
    m_object->GetEngine().NoteHierarchyChange();
    // Set before SiblingList is asked, so that it answers the new list. For a null parent the
    // object's m_scene must already be set.
    m_parent = parent;
    auto& list = SiblingList();
    if (index < 0 || index >= static_cast<int>(list.size())) list.push_back(this);
    else list.insert(list.begin() + index, this);
}

bool Transform::SetParent(Transform* parent, bool keepWorld) {
    if (parent == m_parent) return true;
    // IsChildOf is true for the transform itself too, so this refuses both self-parenting and
    // cycles, which would make the upward walks endless.
    if (parent && parent->IsChildOf(*this)) return false;
    if (parent && &parent->GetObject().GetEngine() != &m_object->GetEngine()) return false;

    // World values and scene are read while the old parent is still linked; after Detach they
    // could no longer be worked out.
    const Vector3 worldPos = Position();
    const Quaternion worldRot = Rotation();
    const Vector3 worldScale = LossyScale();
    Scene* scene = m_object->GetScene();

    Detach();
    // Only a root carries its own scene pointer. It must be in place before AttachTo, which
    // reaches the root list through it.
    m_object->m_scene = parent ? nullptr : scene;
    AttachTo(parent);

    if (keepWorld) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        // Divides axis by axis: world scale 2 under a parent of scale 4 becomes local 0.5. An axis
        // the parent scales to 0 becomes 0.
        m_localScale = parent ? InverseScale(worldScale, parent->LossyScale()) : worldScale;
    }
    m_object->RefreshActiveInHierarchy();
    return true;
}

int Transform::SiblingIndex() const {
    auto& list = const_cast<Transform*>(this)->SiblingList();
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

void Transform::SetSiblingIndex(int index) {
    m_object->GetEngine().NoteHierarchyChange();
    auto& list = SiblingList();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    // The index counts positions after removal: in A, B, C, moving A to 1 gives B, A, C, and 3 is
    // clamped to 2, the end.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(static_cast<int>(SiblingList().size())); }

Transform& Transform::Root() {
    Transform* t = this;
    while (t->m_parent) t = t->m_parent;
    return *t;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->m_parent)
        if (t == &ancestor) return true;
    return false;
}

// Each path segment is matched against direct children only, and the first match in sibling order
// is taken without backtracking. "Panel/Button" finds Panel, then looks for Button among its
// children. An empty path answers null.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* child : current->m_children)
            if (child->GetObject().Name() == name) {
                next = child;
                break;
            }
        if (!next) return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return current == this ? nullptr : const_cast<Transform*>(current);
}

// ---- placement ------------------------------------------------------------------

Vector3 Transform::Position() const { return m_parent ? m_parent->TransformPoint(m_localPosition) : m_localPosition; }

void Transform::SetPosition(const Vector3& p) {
    m_localPosition = m_parent ? m_parent->InverseTransformPoint(p) : p;
}

Quaternion Transform::Rotation() const {
    // Normalising at each level keeps rounding errors from growing along deep chains.
    return m_parent ? (m_parent->Rotation() * m_localRotation).Normalised() : m_localRotation;
}

void Transform::SetRotation(const Quaternion& q) {
    // World rotation is parent * local, so local is the parent's inverse * q.
    m_localRotation = (m_parent ? m_parent->Rotation().Inverse() * q : q).Normalised();
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}

// Multiplies scales per axis and ignores the rotations between levels, so it is only approximate
// when a rotated child sits under a non-uniform scale.
Vector3 Transform::LossyScale() const {
    return m_parent ? MulScale(m_parent->LossyScale(), m_localScale) : m_localScale;
}

Matrix4x4 Transform::LocalToWorld() const {
    return m_parent ? m_parent->LocalToWorld() * LocalMatrix() : LocalMatrix();
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
    // Scale, then rotate, then translate; InverseTransformPoint undoes these in reverse, starting
    // from the outermost parent.
    const Vector3 local = m_localRotation * MulScale(p, m_localScale) + m_localPosition;
    return m_parent ? m_parent->TransformPoint(local) : local;
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    const Vector3 inParent = m_parent ? m_parent->InverseTransformPoint(p) : p;
    return InverseScale(m_localRotation.Inverse() * (inParent - m_localPosition), m_localScale);
}

Vector3 Transform::TransformVector(const Vector3& v) const {
    const Vector3 local = m_localRotation * MulScale(v, m_localScale);
    return m_parent ? m_parent->TransformVector(local) : local;
}

Vector3 Transform::InverseTransformVector(const Vector3& v) const {
    const Vector3 inParent = m_parent ? m_parent->InverseTransformVector(v) : v;
    return InverseScale(m_localRotation.Inverse() * inParent, m_localScale);
}

void Transform::Translate(const Vector3& delta, Space space) {
    if (space == Space::World) SetPosition(Position() + delta);
    else SetPosition(Position() + TransformDirection(delta));
}

void Transform::Rotate(const Vector3& eulerDegrees, Space space) {
    const Quaternion r = Quaternion::Euler(eulerDegrees);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self) SetLocalRotation(m_localRotation * r);
    else SetRotation(r * Rotation());
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    const Quaternion r = Quaternion::AngleAxis(degrees, axis);
    // Turns the offset from the pivot: at (3,0,0) around (1,0,0), 180 degrees about y takes offset
    // (2,0,0) to (-2,0,0), so the position becomes (-1,0,0).
    SetPosition(point + r * (Position() - point));
    SetRotation(r * Rotation());
}

void Transform::LookAt(const Vector3& target, const Vector3& up) {
    const Vector3 forward = target - Position();
    // A target closer than about 1e-6 units gives no usable direction, so the rotation stays as it
    // is.
    if (forward.SqrLength() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(forward, up));
}

}  // namespace engine
