#pragma once
// AnimatedPropertyTarget: implemented by components whose values clips may
// drive beyond the Transform (a graphic's colour alpha, a canvas group's
// alpha). The Animator offers every curve value it does not handle itself to
// each component of the curve's target object that implements this.

#include <string_view>

namespace engine {

class AnimatedPropertyTarget {
public:
    virtual ~AnimatedPropertyTarget() = default;
    // Answers whether the property name is one this component owns.
    // Conventional names: "colour.a" (a graphic's tint alpha), "alpha" (a
    // group's alpha).
    virtual bool SetAnimatedProperty(std::string_view property, float value) = 0;
};

}  // namespace engine
