/*
 * Holds the screen profile of one engine run, supplies ready-made phone profiles and announces
 * each new profile to its listeners.
 */
#include "engine/ui/display.h"

#include "engine/core/engine.h"

namespace engine {

Rect DisplayProfile::EffectiveSafeArea() const {
    if (safeArea.width == 0 && safeArea.height == 0 && safeArea.x == 0 && safeArea.y == 0)
        return Rect{0, 0, static_cast<float>(width), static_cast<float>(height)};
    return safeArea;
}

DisplayProfile DisplayProfile::Phone() { return DisplayProfile{}; }

DisplayProfile DisplayProfile::NotchedPhone() {
    DisplayProfile p;
    p.name = "notched phone";
    // The area starts 102 px up and is 1920 - 102 - 132 = 1686 px high, so it ends at 1788.
    p.safeArea = Rect{0, 102, 1080, 1920 - 102 - 132};
    return p;
}

void Display::SetProfile(const DisplayProfile& profile) {
    m_profile = profile;
    if (m_profile.width < 0) m_profile.width = 0;
    if (m_profile.height < 0) m_profile.height = 0;
    // Sent after the sizes are clamped, so listeners read the final values.
    changed.Send();
}

Display* Display::Current() {
    Engine* e = Engine::Current();
    return e ? &e->GetSubsystem<Display>() : nullptr;
}

}  // namespace engine
