/*
 * Shows the full-screen fade pop-up from its template and follows one run: cover the screen, do
 * the work, uncover, close. The fixture sets the content root, registers the types of all three
 * layers and puts a core UI into the umbrella before the pop-up is requested. The test then steps
 * the engine until the pop-up is gone and compares the order of the logged callbacks.
 */
#include "gameplay_toolkit/widgets/pop_up_full_screen_fade.h"

#include <gtest/gtest.h>

#include "core_framework/facades/umbrella.h"
#include "core_framework/register_types.h"
#include "core_framework/ui/core_ui.h"
#include "core_framework/ui/core_ui_interface.h"
#include "engine/content/resources.h"
#include "engine/content/type_registry.h"
#include "engine/core/engine.h"
#include "engine/register_types.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "gameplay_toolkit/register_types.h"

namespace {

struct FullScreenFade : ::testing::Test {
    // Declared before the engine, so it is destroyed after the engine and the canvas objects in
    // it.
    BRCore::UI::CoreUI coreUI;
    engine::Engine engine;
    FullScreenFade() {
        engine::Resources::SetRoot(WELLDRIVER_CONTENT_DIR);
        engine::RegisterEngineTypes(engine::TypeRegistry::Instance());
        BRCore::RegisterCoreTypes(engine::TypeRegistry::Instance());
        BRGameplay::RegisterToolkitTypes(engine::TypeRegistry::Instance());
        engine::SceneObject& root = engine.CreateObject("CoreCanvas");
        auto& canvas = root.AddComponent<engine::Canvas>();
        auto& ui = root.AddComponent<BRCore::UI::CoreUIInterface>();
        ui.SetCanvas(&canvas);
        coreUI.Initialise(&ui);
        BRCore::Umbrella::InitialiseCoreUmbrella(nullptr, nullptr, nullptr, nullptr, &coreUI, nullptr, nullptr, nullptr,
                                                 nullptr);
    }
    ~FullScreenFade() override { BRCore::Umbrella::Reset(); }
};

TEST_F(FullScreenFade, CoversRunsTheWorkUncoversThenCloses) {
    auto* fade = BRCore::UI::PopUpBase::ShowPopup<BRGameplay::PopUpFullScreenFade>(
        BRGameplay::PopUpFullScreenFade::TEMPLATE_NAME);
    ASSERT_NE(fade, nullptr);
    // Becomes false once the pop-up is destroyed. The plain pointer must not be used after that,
    // so the loop and the last checks go through this one.
    engine::Ref<BRGameplay::PopUpFullScreenFade> ref(fade);
    auto* group = fade->GetComponent<engine::CanvasGroup>();
    std::vector<std::string> log;
    // Starts at -1 so that work which never ran cannot pass the check for an alpha of 1.
    float alphaAtWork = -1;
    fade->DoFade([&] { log.push_back("covered"); alphaAtWork = group->Alpha(); }, [&] { log.push_back("finished"); });
    fade->DoFade([&] { log.push_back("second"); }, [&] { log.push_back("second finished"); });  // ignored
    EXPECT_TRUE(fade->IsFading());
    // Ends as soon as the pop-up closes; 90 frames (1.5 seconds) is the limit if it does not.
    for (int i = 0; i < 90 && ref; ++i) engine.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"covered", "finished"}));
    EXPECT_NEAR(alphaAtWork, 1, 1e-4f) << "the work runs while the screen is covered";
    EXPECT_FALSE(ref) << "closed after fading out";
    EXPECT_EQ(BRCore::UI::PopUpBase::NumPopupsActive(), 0);
}

}  // namespace
