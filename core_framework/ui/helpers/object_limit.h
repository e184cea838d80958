#pragma once
// ObjectLimit: keeps the object's local position inside a box, axis by
// axis, every frame.

#include "core_framework/utilities/base_behaviour.h"

namespace BRCore::UI {

class ObjectLimit : public BRCore::BaseBehaviour {
public:
    float minX = 0, maxX = 1;
    float minY = 0, maxY = 1;
    float minZ = 0, maxZ = 1;

    void OnUpdate() override;
    void Reflect(engine::Fields& fields) override;
};

}  // namespace BRCore::UI
