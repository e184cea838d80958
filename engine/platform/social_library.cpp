/*
 * Queues completion callbacks from Init and runs them in the next OnInput.
 */
#include "engine/platform/social_library.h"

namespace engine {

void SocialLibrary::Init(std::function<void()> onInitComplete) {
    m_calls.push_back("init");
    m_pending.push_back(std::move(onInitComplete));
}

void SocialLibrary::ActivateApp() { m_calls.push_back("activate app"); }

void SocialLibrary::OnInput(Engine&) {
    if (m_pending.empty()) return;
    m_initialised = true;
    std::vector<std::function<void()>> done;
    // Emptied before the callbacks run, so one that calls Init again waits for the following
    // OnInput.
    done.swap(m_pending);
    for (auto& callback : done)
        if (callback) callback();
}

}  // namespace engine
