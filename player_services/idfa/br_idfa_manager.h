#pragma once
// BRIDFAManager: the service behind the facade's tracking-permission calls.
// This platform has no tracking permission to ask for, so every show call
// completes at once: the callback, when given, runs before the call
// returns. Start-up raises OnIDFACompleted right after making it, so
// whatever waits for the prompt goes on.

#include <functional>

#include "core_framework/facades/service_modules.h"

namespace BRCore::IDFA {

class BRIDFAManager final : public BRCore::IIDFAManager {
public:
    static constexpr int NUM_DAYS_TIME_DELAY = 3;

    // Raises OnIDFACompleted; keeps nothing. (Start-up raises the event
    // itself, so its factory does not call this.)
    void Initialise(BRCore::ICoreUI* coreUI, BRCore::IDeviceSettings* deviceSettings);

    void TryShowIDFAPopUp(BRCore::Callback callback) override { Done(callback); }
    void TryShowIDFASoftPopUp(BRCore::Callback callback) override { Done(callback); }
    void TryShowIDFAHardPopUp(BRCore::Callback callback) override { Done(callback); }
    void TryShowIDFAUsingTimeBomb(BRCore::Callback callback) override { Done(callback); }
    void SetExistingTrackingEnabled() {}

private:
    static void Done(const BRCore::Callback& callback) {
        if (callback) callback();
    }
};

}  // namespace BRCore::IDFA
