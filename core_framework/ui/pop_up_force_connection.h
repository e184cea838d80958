#pragma once
// PopUpForceConnection: stays up until the device is online again. Once a
// second (scaled time) it checks and closes itself when the device has
// left airplane mode. The back button never closes it.

#include "core_framework/ui/pop_up_base.h"

namespace BRCore::UI {

class PopUpForceConnection : public PopUpBase {
public:
    static constexpr float CHECK_TIME = 1.0f;

    bool AllowHardBackButtonPress() const override { return false; }
    void OnUpdate() override;
    void Reflect(engine::Fields& fields) override;

private:
    float m_timer = CHECK_TIME;
    bool m_autoCloseWhenConnection = true;  // scene-set; the check always closes
};

}  // namespace BRCore::UI
