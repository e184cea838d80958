#pragma once
// CameraAutoFit: letterboxes the camera on its object to the design's
// shape (width / height 0.56097174) when it starts: a screen narrower than
// that gets bars above and below, a wider one bars left and right.

#include "core_framework/utilities/base_behaviour.h"

namespace BRGameplay {

class CameraAutoFit : public BRCore::BaseBehaviour {
public:
    static constexpr float DESIGN_ASPECT = 0.56097174f;
    void Fit();
    void OnFirstFrame() override { Fit(); }
};

}  // namespace BRGameplay
