#pragma once
// AnimatedPropertyTarget: implemented by components whose values clips may
// drive beyond the ones the Animator knows itself (Transform position and
// scale, Graphic colour, CanvasGroup alpha): a material value, a fill
// amount. The Animator offers every curve value of another property name to
// each component of the curve's target object that implements this.

#include <string_view>

namespace engine {

class AnimatedPropertyTarget {
public:
    virtual ~AnimatedPropertyTarget() = default;
    // Answers whether the property name is one this component owns.
    virtual bool SetAnimatedProperty(std::string_view property, float value) = 0;
};

}  // namespace engine
