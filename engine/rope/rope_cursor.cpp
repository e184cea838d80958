/*
 * Resolves a rope on each call, the set one first, and hands it lengths that pass a check.
 */
#include "engine/rope/rope_cursor.h"

#include <cmath>

#include "engine/content/fields.h"
#include "engine/rope/rope.h"

namespace engine {

Rope* RopeCursor::GetRope() const {
    if (Rope* rope = m_rope.Get()) return rope;
    return GetComponent<Rope>();
}

void RopeCursor::SetRope(Rope* rope) { m_rope = rope; }

bool RopeCursor::ChangeLength(float length) {
    Rope* rope = GetRope();
    // NaN compares false with MIN_LENGTH, so only the isfinite test stops it.
    if (!rope || !std::isfinite(length) || length < Rope::MIN_LENGTH) return false;
    rope->SetRestLength(length);
    return true;
}

void RopeCursor::Reflect(Fields& f) { f("m_rope", m_rope); }

}  // namespace engine
