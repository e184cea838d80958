#pragma once
// PauseTimeScale: time stands still while any instance lives. The first one
// sets the time scale to 0; it returns to 1 only when the last one is gone,
// so nested pauses (a pop-up over a pause screen) keep time stopped.

#include "core_framework/utilities/base_behaviour.h"

namespace BRCore::UI {

class PauseTimeScale : public BRCore::BaseBehaviour {
public:
    static int PauseCount() { return m_pauseCount; }

    void OnCreated() override;
    void OnDestroyed() override;

private:
    static inline int m_pauseCount = 0;
};

}  // namespace BRCore::UI
