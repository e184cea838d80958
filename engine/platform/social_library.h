#pragma once
// SocialLibrary: the social-network client library as the app sees it —
// initialise with a completion callback, is-initialised, activate app.
// The in-process stand-in completes the initialisation on the next frame
// and records each call (Calls(), for tests).

#include <functional>
#include <string>
#include <vector>

#include "engine/core/subsystem.h"

namespace engine {

class Engine;

class SocialLibrary final : public Subsystem {
public:
    explicit SocialLibrary(Engine&) {}

    void Init(std::function<void()> onInitComplete);
    bool IsInitialized() const { return m_initialised; }
    void ActivateApp();

    const std::vector<std::string>& Calls() const { return m_calls; }
    void OnInput(Engine&) override;

private:
    bool m_initialised = false;
    std::vector<std::function<void()>> m_pending;
    std::vector<std::string> m_calls;
};

}  // namespace engine
