/*
 * Checks when the haptics manager makes the device pulse: by memory size, by the saved switch, in
 * bursts and on taps of a control. Start builds the manager on the fixture's engine, and the
 * device records the feedback it performs, so the tests count those records. Time passes only
 * through Frames, at 60 to the second, which lets burst gaps be measured in frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core_framework/save_data/core_buckets.h"
#include "engine/core/scene_object.h"
#include "engine/input/pointer_input.h"
#include "engine/platform/haptics_device.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/display.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "player_services/haptics/haptics_manager.h"
#include "tests/player_services/support/services_fixture.h"

using BRCore::HapticType;
using BRHaptics::HapticsManager;

namespace {

struct HapticsTest : test::ServicesTest {
    engine::HapticsDevice& device = engine.GetSubsystem<engine::HapticsDevice>();
    // Null until Start has run, so a test that uses it must call Start first.
    HapticsManager* haptics = nullptr;

    // The manager on its object, as start-up makes it, on a device of `memoryMB`.
    HapticsManager& Start(int64_t memoryMB = 4096) {
        // Set before Initialise, so that the manager meets this memory size from the beginning.
        device.SetSystemMemoryMBForTesting(memoryMB);
        haptics = &engine.CreateObject("Haptics").AddComponent<HapticsManager>();
        haptics->Initialise();
        BRCore::Umbrella::InitialiseHapticsUmbrella(haptics);
        return *haptics;
    }
    size_t Pulses() const { return device.Performed().size(); }
};

TEST_F(HapticsTest, SupportNeedsAGigabyteOfMemory) {
    // The pair 1024 and 1023 pins the limit: exactly 1024 MB is still enough, one less is not.
    for (auto [memory, supported] : {std::pair{1024, true}, {1023, false}, {0, false}}) {
        device.SetSystemMemoryMBForTesting(memory);
        auto& h = engine.CreateObject("Haptics").AddComponent<HapticsManager>();
        h.Initialise();
        EXPECT_EQ(h.GetSupported(), supported) << memory;
        device.ClearPerformed();
        // Even the strongest kind yields the plain key-press code, and an unsupported device
        // ignores the call without failing.
        h.Trigger(HapticType::HEAVY);
        const std::vector<int32_t> expected =
            supported ? std::vector<int32_t>{engine::HapticsDevice::VIRTUAL_KEY} : std::vector<int32_t>{};
        EXPECT_EQ(device.Performed(), expected) << memory << ": every kind is the key-press feedback";
    }
}

TEST_F(HapticsTest, SwitchedOffNothingPulsesAndTheChangeIsLoggedOnce) {
    Start();
    EXPECT_TRUE(haptics->GetEnabled()) << "on when never saved";
    haptics->SetEnabled(false);
    // Reading with a default of true proves that false was really written.
    EXPECT_FALSE(store->GetBool(BRCore::BucketHaptic::HAPTIC_ENABLED, true));
    haptics->Trigger(HapticType::LIGHT);
    haptics->TriggerBurst(5, 0.1f, HapticType::MEDIUM, false);
    // A second is far longer than the 0.1 s burst needs, so late pulses would be caught as well.
    Frames(60);
    EXPECT_EQ(Pulses(), 0u);
    EXPECT_EQ(analytics.events, (std::vector<std::string>{"Haptics TOGGLED 0"}));
    // Writes to the store behind the manager's back; the next pulse shows that no copy of the
    // switch is kept.
    store->SetBool(BRCore::BucketHaptic::HAPTIC_ENABLED, true);
    haptics->Trigger(HapticType::LIGHT);
    EXPECT_EQ(Pulses(), 1u) << "the switch is read on every use";
}

TEST_F(HapticsTest, ABurstSpacesItsPulsesWithinTheInterval) {
    Start();
    for (bool realTime : {false, true}) {
        device.ClearPerformed();
        haptics->TriggerBurst(3, 0.1f, HapticType::MEDIUM, realTime);
        std::vector<int> frames{0};  // the first pulse is at once
        EXPECT_EQ(Pulses(), 1u);
        // Advances one frame at a time and notes where the count rises. The limit of 60 keeps a
        // burst that never completes from looping for ever.
        for (int f = 1; f <= 60 && Pulses() < 3; ++f) {
            const size_t before = Pulses();
            Frames(1);
            if (Pulses() > before) frames.push_back(f);
        }
        ASSERT_EQ(Pulses(), 3u) << realTime;
        // Pulses at frames 0, 4 and 10 would pass with gaps of 4 and 6, while a gap of 8 would
        // fail.
        for (size_t i = 1; i < frames.size(); ++i)
            EXPECT_LE(frames[i] - frames[i - 1], 7) << "a gap of at most 0.1 s (6 frames, plus the frame it wakes in)";
        // Waits well beyond the burst to show that no fourth pulse follows.
        Frames(30);
        EXPECT_EQ(Pulses(), 3u);
    }
}

TEST_F(HapticsTest, ATappedControlPulsesUnlessTaggedOff) {
    Start();
    engine::DisplayProfile profile;
    profile.width = 400;
    profile.height = 400;
    engine.GetSubsystem<engine::Display>().SetProfile(profile);
    auto& canvasObject = engine.CreateObject("Canvas");
    canvasObject.AddComponent<engine::Canvas>().SetScaleMode(engine::CanvasScaleMode::ConstantPixelSize);
    auto& buttonObject = engine.CreateObject("Button", &canvasObject.GetTransform());
    auto& rect = buttonObject.AddComponent<engine::RectTransform>();
    // Anchors at opposite corners with no size delta stretch the button over the whole canvas, so
    // the press at (100, 100) lands on it.
    rect.SetAnchors({0, 0}, {1, 1});
    rect.SetSizeDelta({0, 0});
    buttonObject.AddComponent<engine::Image>();
    buttonObject.AddComponent<engine::Button>();
    auto& input = engine.GetSubsystem<engine::PointerInput>();
    // The tag changes on one and the same button, so it has to be looked up at the tap and not
    // when the button is made. An empty or unrelated tag still pulses.
    for (auto [tag, pulses] : {std::pair{"", 1u}, {HapticsManager::DONT_TRIGGER_TAG, 0u}, {"Untagged", 1u}}) {
        buttonObject.SetTag(tag);
        device.ClearPerformed();
        input.Press(0, {100, 100});
        Frames(1);
        input.Release(0);
        Frames(2);
        // Counted over press and release together, so a tap gives one pulse and not two.
        EXPECT_EQ(Pulses(), pulses) << tag;
    }
}

}  // namespace
