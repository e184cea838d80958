#pragma once
// AnimatedPropertyTarget: implemented by components whose values clips may
// drive (a graphic's or sprite's colour channels, a canvas group's alpha, a
// fill amount). The Animator moves Transform position and scale itself and
// offers every other curve value, by property name, to each component of the
// curve's target object that implements this.

#include <string_view>

namespace engine {

class AnimatedPropertyTarget {
public:
    virtual ~AnimatedPropertyTarget() = default;
    // Answers whether the property name is one this component owns.
    virtual bool SetAnimatedProperty(std::string_view property, float value) = 0;
};

}  // namespace engine
