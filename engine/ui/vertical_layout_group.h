#pragma once
// VerticalLayoutGroup stacks its children from the top down.

#include "engine/ui/layout_group.h"

namespace engine {

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    void Arrange() override { ArrangeAlong(true); }
};

}  // namespace engine
