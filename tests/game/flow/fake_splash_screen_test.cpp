/*
 * Follows the splash screen from activation to removal: it becomes opaque, fills its label with
 * localised text, and waits for the level-generated event, after which it stops listening and its
 * object is destroyed.
 */
#include <gtest/gtest.h>

#include "core_framework/facades/umbrella.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text_label.h"
#include "game/events/gameplay_events.h"
#include "game/flow/fake_splash_screen.h"

namespace {

struct Texts : BRCore::ITextManager {
    std::string GetLocalisedString(const std::string& key) const override {
        // Knows a single key, so the label can show "Loading..." only if the splash asked for that
        // key.
        return key == "LoadingScreen.Loading" ? "Loading..." : "-KEY NOT FOUND-";
    }
};

TEST(FakeSplashScreen, CoversUntilTheLevelIsGeneratedThenGoes) {
    engine::Engine engine;
    engine::Engine::Scope scope{engine};
    Texts texts;
    BRCore::Umbrella::Reset();
    BRCore::Umbrella::InitialiseLocalisationUmbrella(&texts);
    auto& object = engine.CreateObject("FakeSplash");
    // Kept inactive until the group, label and splash are in place, so the splash wakes on a
    // complete object.
    object.SetActive(false);
    auto& group = object.AddComponent<engine::CanvasGroup>();
    group.SetAlpha(0);
    auto& label = engine.CreateObject("Label", &object.GetTransform()).AddComponent<engine::TextLabel>();
    object.AddComponent<BRGameplay::FakeSplashScreen>();
    object.SetActive(true);
    // Checked before any step: activation alone must already cover the screen.
    EXPECT_EQ(group.Alpha(), 1);
    engine.Step();
    EXPECT_EQ(label.Text(), "Loading...");
    EXPECT_TRUE(OilField::GameplayEvents::LevelGeneratedEvent.HasListeners());
    OilField::GameplayEvents::SendLevelGeneratedEvent();
    EXPECT_FALSE(OilField::GameplayEvents::LevelGeneratedEvent.HasListeners());
    engine.Step();
    EXPECT_EQ(engine.FindObject("FakeSplash"), nullptr);
    BRCore::Umbrella::Reset();
}

}  // namespace
