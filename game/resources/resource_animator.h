#pragma once
// ResourceAnimator: the animation states of a resource item ("Idle" on the
// ground or in the back-pack, "Air" in flight, "Land" when it lands, then
// "Idle" again), each played through the AnimatorHelper on its object with
// a 0.1 s cross-fade.

#include <string_view>

#include "engine/core/component.h"

namespace BRGameplay {
class AnimatorHelper;
}

namespace OilField {

class ResourceAnimator : public engine::Component {
public:
    static constexpr std::string_view ANIM_IDLE = "Idle";
    static constexpr std::string_view ANIM_AIR = "Air";
    static constexpr std::string_view ANIM_LAND = "Land";
    static constexpr float CROSS_FADE_IDLE = 0.1f;
    static constexpr float CROSS_FADE_AIR = 0.1f;
    static constexpr float CROSS_FADE_LAND = 0.1f;

    void PlayIdle();
    void PlayAir();
    // "Land", then "Idle" once it has finished.
    void PlayLand();

    void OnCreated() override;

private:
    BRGameplay::AnimatorHelper* m_animator = nullptr;
};

}  // namespace OilField
