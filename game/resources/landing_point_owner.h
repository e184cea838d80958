#pragma once
// ILandingPointOwner: a machine that lands its products on points of its
// output grid. An item picked up from such a point tells the machine the
// point is free again.

namespace OilField {

class ILandingPointOwner {
public:
    virtual ~ILandingPointOwner() = default;
    virtual void PickedLandPoint(int landID) = 0;
};

}  // namespace OilField
