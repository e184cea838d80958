#pragma once
// HorizontalLayoutGroup lines its children up from the left.

#include "engine/ui/layout_group.h"

namespace engine {

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    void Arrange() override { ArrangeAlong(false); }
};

}  // namespace engine
