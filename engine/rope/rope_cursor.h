#pragma once
// RopeCursor: changes the length of a rope. The rope keeps its particle
// count; the spacing its constraints hold grows or shrinks with the
// length, so the rope pays out or reels in evenly along its whole span.

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {

class Rope;

class RopeCursor : public Component {
public:
    // The rope on the same object unless one was set.
    Rope* GetRope() const;
    void SetRope(Rope* rope);
    // Answers whether the length was taken (finite and at least
    // Rope::MIN_LENGTH, and a rope to take it).
    bool ChangeLength(float length);

    void Reflect(Fields& fields) override;

private:
    Ref<Rope> m_rope;
};

}  // namespace engine
