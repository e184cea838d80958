#pragma once
// IFTUEArea: what the tutorial asks of an interaction area (a construction
// site, an oil deposit, the truck's loading area). Interaction areas
// implement it; the tutorial's steps and items hold areas through it, so
// the tutorial does not depend on how areas take payment or build.
//
//   InteractionID         the area's id, key of its saved values and of the
//                         tutorial steps that point at it
//   ListenForBuild        runs `callback` once the area's current stage is
//                         fully paid (then forgets it)
//   ShowNextUpgrade       sets up the area's next stage, when there is one
//   InitializeContainers  sets up the current stage's rows
//   TryAppear             shows what the area still needs, when anything
//
// Switching an area "on" or "off" is its scene object's active flag.

#include <functional>
#include <string>

namespace engine {
class Component;
}

namespace OilField {

class IFTUEArea {
public:
    virtual ~IFTUEArea() = default;
    virtual const std::string& InteractionID() const = 0;
    virtual void ListenForBuild(std::function<void()> callback) = 0;
    virtual void ShowNextUpgrade() = 0;
    virtual void InitializeContainers() = 0;
    virtual void TryAppear() = 0;
};

// The component behind an area (null when the area is not one).
engine::Component* AsComponent(IFTUEArea* area);
// Switches the area's scene object on or off; nothing without an area.
void SetAreaActive(IFTUEArea* area, bool active);

}  // namespace OilField
