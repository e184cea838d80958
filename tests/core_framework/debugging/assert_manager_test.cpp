#include "core_framework/debugging/assert_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core_framework/debugging/assert_dialog.h"
#include "core_framework/utilities/encryption.h"
#include "engine/core/engine.h"
#include "engine/input/pointer_input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_label.h"

using BRCore::Debugging::AssertDialog;
using BRCore::Debugging::AssertManager;

namespace {

struct Asserts : ::testing::Test {
    engine::Engine engine;
    AssertManager* manager = nullptr;

    Asserts() {
        manager = &engine.CreateObject("Debug").AddComponent<AssertManager>();
        engine.GetTime().SetScale(0.75f);
        engine.Step();
    }

    // What is on screen: the shown text (lines joined by '|'), or "-".
    std::string Showing() {
        engine::SceneObject* object = engine.FindObject("Assert");
        if (!manager->IsShowing() || !object || !object->ActiveInHierarchy()) return "-";
        std::string text = manager->Dialog()->TextLabel()->Text();
        for (char& c : text)
            if (c == '\n') c = '|';
        return text;
    }

    // Taps the button as a finger would: down one frame, up the next.
    void Tap(engine::Button& button) {
        engine.Step();  // laid out
        auto& canvas = *button.GetObject().GetComponentInParent<engine::Canvas>();
        const engine::Rect r = button.GetObject().GetComponent<engine::RectTransform>()->CanvasRect();
        const engine::Vector2 at = canvas.CanvasToScreenPoint({r.x + r.width / 2, r.y + r.height / 2});
        auto& input = engine.GetSubsystem<engine::PointerInput>();
        input.Press(0, at);
        engine.Step();
        input.Release(0);
        engine.Step();
    }
};

TEST_F(Asserts, ShowsOneErrorAtATimeAndRemembersWhatWasIgnored) {
    manager->HandleError("SAVE_DATA", "bucket unreadable");
    manager->HandleError("SERVER", "reply without code");
    EXPECT_EQ(Showing(), "SAVE_DATA|bucket unreadable");
    EXPECT_EQ(engine.GetTime().Scale(), 0.0f);
    EXPECT_EQ(manager->QueuedCount(), 1u);
    engine::SceneObject* dialogObject = engine.FindObject("Assert");
    ASSERT_NE(dialogObject, nullptr);

    // The dialog as drawn: the title, the text and the two buttons, inside
    // a box of 90% x 85% of the screen.
    AssertDialog& dialog = *manager->Dialog();
    std::vector<std::string> labels;
    for (auto* label : dialogObject->GetComponentsInChildren<engine::TextLabel>()) labels.push_back(label->Text());
    EXPECT_EQ(labels, (std::vector<std::string>{"ASSERT", "SAVE_DATA\nbucket unreadable", "IGNORE", "CLOSE"}));
    engine.Step();
    auto& canvas = *dialogObject->GetComponent<engine::Canvas>();
    const engine::Rect box = dialogObject->GetTransform().Find("Box")->GetObject().GetComponent<engine::RectTransform>()->CanvasRect();
    EXPECT_NEAR(box.width / canvas.Size().x, 0.90f, 1e-4f);
    EXPECT_NEAR(box.height / canvas.Size().y, 0.85f, 1e-4f);

    // IGNORE: the first is ignored for good, the second comes up, play stays paused.
    Tap(*dialog.IgnoreButton());
    EXPECT_EQ(Showing(), "SERVER|reply without code");
    EXPECT_EQ(engine.GetTime().Scale(), 0.0f);
    EXPECT_EQ(manager->IgnoredHashes(),
              (std::set<std::string, std::less<>>{BRCore::Encryption::CalculateMD5Hash("SAVE_DATA\nbucket unreadable")}));

    // CLOSE: nothing is left, play runs at the scale it had.
    Tap(*dialog.CloseButton());
    EXPECT_EQ(Showing(), "-");
    EXPECT_EQ(engine.GetTime().Scale(), 0.75f);

    // The ignored text again shows nothing; the closed one shows again, in
    // the same dialog object, and pauses play again.
    manager->HandleError("SAVE_DATA", "bucket unreadable");
    EXPECT_EQ(Showing(), "-");
    EXPECT_EQ(manager->QueuedCount(), 0u);
    manager->HandleError("SERVER", "reply without code");
    EXPECT_EQ(Showing(), "SERVER|reply without code");
    EXPECT_EQ(engine.FindObject("Assert"), dialogObject);
    EXPECT_EQ(engine.GetTime().Scale(), 0.0f);
    dialog.Close();
    EXPECT_EQ(engine.GetTime().Scale(), 0.75f);
}

TEST_F(Asserts, QueuedCopiesOfAnIgnoredErrorAreSkipped) {
    // Three reports of one error and one other, all queued behind the first.
    manager->HandleError("GDPR", "no record");
    manager->HandleError("GDPR", "no record");
    manager->HandleError("AUDIO", "no clip");
    manager->HandleError("GDPR", "no record");
    manager->Dialog()->Ignore();
    EXPECT_EQ(Showing(), "AUDIO|no clip");
    manager->Dialog()->Close();
    EXPECT_EQ(Showing(), "-");
    EXPECT_EQ(manager->QueuedCount(), 0u);

    // With nothing queued the check does nothing, and a late button press
    // after the dialog went away changes nothing.
    manager->CheckForNextAssert();
    manager->AssertClosedCallback();
    EXPECT_EQ(Showing(), "-");
    EXPECT_EQ(engine.GetTime().Scale(), 0.75f);
}

TEST_F(Asserts, ShowingAnotherWhileOneIsUpQueuesItAndKeepsTheScaleToRestore) {
    manager->HandleError("CORE", "first");
    manager->ShowAssert({"CORE\nsecond", "hash-of-second"});
    EXPECT_EQ(Showing(), "CORE|first");
    EXPECT_EQ(manager->QueuedCount(), 1u);
    manager->Dialog()->Close();
    EXPECT_EQ(Showing(), "CORE|second");
    manager->Dialog()->Close();
    EXPECT_EQ(engine.GetTime().Scale(), 0.75f);  // not the 0 the first dialog set
}

TEST_F(Asserts, DestroyingTheManagerWhileShowingLetsPlayRunAgain) {
    manager->HandleError("CORE", "shown");
    engine.Destroy(manager->GetObject());
    engine.Step(2);
    EXPECT_EQ(engine.GetTime().Scale(), 0.75f);
    EXPECT_EQ(engine.FindObject("Assert"), nullptr);
}

}  // namespace

namespace {

TEST_F(Asserts, TheDialogLivesInTheManagersSceneAndOutlastsAStageUnload) {
    engine.KeepAcrossSceneLoads(manager->GetObject());
    engine::Scene& stage = engine.CreateScene("Stage");
    engine.SetActiveScene(stage);
    manager->HandleError("LOADING", "stage missing");
    EXPECT_EQ(engine.FindObject("Assert")->GetScene(), manager->GetObject().GetScene());
    engine.UnloadScene(stage);
    engine.Step();
    EXPECT_EQ(Showing(), "LOADING|stage missing");
    manager->Dialog()->Close();
    EXPECT_EQ(engine.GetTime().Scale(), 0.75f);
}

}  // namespace
