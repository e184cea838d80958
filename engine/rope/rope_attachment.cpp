#include "engine/rope/rope_attachment.h"

#include "engine/content/fields.h"
#include "engine/core/transform.h"
#include "engine/rope/rope.h"
#include "engine/rope/rope_solver.h"

namespace engine {

RopeAttachment::~RopeAttachment() {
    if (m_solver) m_solver->RemoveAttachment(*this);
}

void RopeAttachment::SetTarget(Transform* target) {
    m_target = target ? Ref<Transform>(target, target->GetObject()) : Ref<Transform>();
}

Rope* RopeAttachment::GetRope() const {
    if (Rope* rope = m_rope.Get()) return rope;
    return GetComponent<Rope>();
}

void RopeAttachment::SetRope(Rope* rope) {
    m_rope = rope;
    if (m_solver) m_solver->RemoveAttachment(*this);
    m_solver = nullptr;
    if (rope && rope->Solver()) {
        m_solver = rope->Solver();
        m_solver->AddAttachment(*this);
    }
}

const std::vector<int>& RopeAttachment::ParticleGroupIndices() const {
    static const std::vector<int> none;
    const Rope* rope = GetRope();
    if (!rope || m_group < 0 || m_group >= static_cast<int>(rope->Groups().size())) return none;
    return rope->Groups()[static_cast<size_t>(m_group)].particles;
}

void RopeAttachment::Reflect(Fields& f) {
    f("m_target", m_target);
    f("m_rope", m_rope);
    f("m_group", m_group);
}

void RopeAttachment::OnCreated() {
    // The rope on this object is created before this component when it was
    // added first; one named elsewhere may come later, so ask again when it
    // is needed (SetRope).
    SetRope(GetRope());
}

void RopeAttachment::OnDestroyed() {
    if (m_solver) m_solver->RemoveAttachment(*this);
    m_solver = nullptr;
}

}  // namespace engine
