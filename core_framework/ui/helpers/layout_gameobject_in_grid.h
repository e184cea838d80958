#pragma once
// LayoutGameobjectInGrid: lays its children out on the ground in a grid
// when it starts, in child order: along x within a row, and each further
// row a step back along -z. With fewer than one column every child goes in
// one row.

#include "core_framework/utilities/base_behaviour.h"
#include "engine/math/vector.h"

namespace BRCore::UI {

class LayoutGameobjectInGrid : public BRCore::BaseBehaviour {
public:
    engine::Vector2 scale{1, 1};  // cell width (x) and depth (z)
    int columns = 1;

    void Layout();
    void OnFirstFrame() override { Layout(); }
    void Reflect(engine::Fields& fields) override;
};

}  // namespace BRCore::UI
