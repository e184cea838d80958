#pragma once
// NonDrawingGraphic: a graphic that catches pointers but draws nothing, for
// invisible touch surfaces without the cost of a transparent image.

#include <vector>

#include "engine/ui/graphic.h"

namespace BRCore::UI {

class NonDrawingGraphic : public engine::Graphic {
public:
    void PopulateMesh(std::vector<engine::UIVertex>& out) const override { out.clear(); }
    void SetVerticesDirty() override {}
    void SetMaterialDirty() override {}
};

}  // namespace BRCore::UI
