#pragma once
// Display is the device screen one engine run draws to: its size in pixels,
// density and safe area (the part not covered by notches and rounded
// corners). Headless runs and tests pick a DisplayProfile; canvases scale
// and fit themselves to it, and hear when it changes.

#include <string>

#include "engine/core/event.h"
#include "engine/core/subsystem.h"
#include "engine/math/rect.h"

namespace engine {

class Engine;

struct DisplayProfile {
    std::string name = "phone";
    int width = 1080;
    int height = 1920;
    float dpi = 420.0f;
    // In pixels, origin at the bottom left. An empty (zero-size) area means
    // the whole screen.
    Rect safeArea{};

    // The safe area to use: the whole screen when none was set.
    Rect EffectiveSafeArea() const;

    // A plain 1080 x 1920 phone, and the same with a 132 px notch on top and
    // a 102 px home indicator at the bottom.
    static DisplayProfile Phone();
    static DisplayProfile NotchedPhone();
};

class Display : public Subsystem {
public:
    SubsystemSlot Slot() const override { return SubsystemSlot::UI; }
    explicit Display(Engine& engine) {}

    const DisplayProfile& Profile() const { return m_profile; }
    // Sizes below 0 are taken as 0. Raises `changed`.
    void SetProfile(const DisplayProfile& profile);

    int Width() const { return m_profile.width; }
    int Height() const { return m_profile.height; }
    float Dpi() const { return m_profile.dpi; }
    Rect SafeArea() const { return m_profile.EffectiveSafeArea(); }

    Event<> changed;

    // The display of the bound engine (Engine::Current), for static calls
    // that name no engine; null without one. Code that has an engine asks
    // engine.GetSubsystem<Display>().
    static Display* Current();

private:
    DisplayProfile m_profile = DisplayProfile::Phone();
};

}  // namespace engine
