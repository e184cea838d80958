#pragma once
// BRInput: per-finger press questions for gameplay code, answered by the
// core facade's input controller (false while a blocking pop-up shows, and
// false when start-up made no input controller).

#include "core_framework/facades/umbrella.h"

namespace BRGameplay {

class BRInput {
public:
    static bool GetMouseButtonDown(int fingerIndex) {
        auto* core = BRCore::Umbrella::Core();
        return core && core->GetMouseButtonDown(fingerIndex);
    }
    static bool GetMouseButton(int fingerIndex) {
        auto* core = BRCore::Umbrella::Core();
        return core && core->GetMouseButton(fingerIndex);
    }
    static bool GetMouseButtonUp(int fingerIndex) {
        auto* core = BRCore::Umbrella::Core();
        return core && core->GetMouseButtonUp(fingerIndex);
    }
};

}  // namespace BRGameplay
