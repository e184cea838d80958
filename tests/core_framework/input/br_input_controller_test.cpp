// The input controller: one sample per frame ahead of every reader, frame
// flags gone once the frame's updates are over, finger bounds, and pop-up
// blocking by exact class, counted per showing.

#include "core_framework/input/br_input_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core_framework/input/core_input_interface.h"
#include "engine/content/template.h"
#include "engine/input/pointer_input.h"
#include "tests/core_framework/ui/ui_test_scene.h"

using BRCore::Input::BRInputController;
using BRCore::Input::CoreInputInterface;
using BRCore::UI::PopUpBase;

namespace {

// DerivedPopUp adds no code to BlockingPopUp, so the two differ by type alone. A check that
// accepted subclasses would block on both, which is what the tests at the end tell apart.
struct BlockingPopUp : PopUpBase {};
struct DerivedPopUp : BlockingPopUp {};

// Reads the controller in its update (at a chosen slot) and late update.
struct Reader : engine::Component {
    int order = engine::UpdateSlot::DEFAULT;
    BRInputController* controller = nullptr;
    std::vector<std::string>* log = nullptr;
    std::string name;
    int UpdateOrder() const override { return order; }
    // Writes one entry per call: name, phase, then three places for down, held and up, with a dash
    // where the answer is no. "early.update:dh-" means finger 0 went down in this frame and is
    // held.
    void Note(const char* phase) {
        // A reader made before the controller has a null pointer until the test fills it in, and
        // logs nothing until then.
        if (!controller) return;
        log->push_back(name + "." + phase + ":" + (controller->GetMouseButtonDown(0) ? "d" : "-") +
                       (controller->GetMouseButton(0) ? "h" : "-") + (controller->GetMouseButtonUp(0) ? "u" : "-"));
    }
    void OnUpdate() override { Note("update"); }
    void OnLateUpdate() override { Note("late"); }
};

struct InputController : test::UIScene {
    engine::PointerInput& input = engine.GetSubsystem<engine::PointerInput>();
    BRInputController* controller = nullptr;
    std::shared_ptr<const engine::Template> blocking, derived;

    InputController() {
        // The fixture is built anew for each test, so these registrations run once per test. The
        // names must match the "type" strings in the templates below.
        auto& registry = engine::TypeRegistry::Instance();
        registry.RegisterComponent<BlockingPopUp>("TestBlockingPopUp");
        registry.RegisterComponent<DerivedPopUp>("TestDerivedPopUp");
        blocking = engine::Template::FromJson({{"name", "Blocking"}, {"components", {{{"type", "TestBlockingPopUp"}}}}});
        derived = engine::Template::FromJson({{"name", "Derived"}, {"components", {{{"type", "TestDerivedPopUp"}}}}});
    }

    // The controller as start-up makes it, with these settings.
    void MakeController(int fingers, bool block = true) {
        // The settings are filled in before Initialise receives them. Only the blocking template
        // is listed; the derived one is left out so that it can show whether a subclass counts.
        auto& object = engine.CreateObject("BRInputController");
        auto& settings = object.AddComponent<CoreInputInterface>();
        settings.SetMaxFingerCount(fingers);
        if (block) settings.SetPopUpsToStopInput({engine::ResourceRef<engine::Template>(blocking)});
        controller = &object.AddComponent<BRInputController>();
        controller->Initialise(settings);
    }
    // The log is kept by pointer, so the engine must not step once the caller's vector is gone.
    Reader& AddReader(std::string name, int order, std::vector<std::string>& log) {
        auto& r = engine.CreateObject(name).AddComponent<Reader>();
        r.name = std::move(name);
        r.order = order;
        r.controller = controller;
        r.log = &log;
        return r;
    }
};

TEST_F(InputController, EveryReaderOfTheFrameSeesOneSampleAndTheFlagsEndWithTheFrame) {
    std::vector<std::string> log;
    // Readers made before the controller, at an early and the default slot.
    auto& early = AddReader("early", engine::UpdateSlot::EARLY, log);
    auto& plain = AddReader("plain", engine::UpdateSlot::DEFAULT, log);
    MakeController(1);
    early.controller = plain.controller = controller;
    engine.Step();  // first frames
    log.clear();

    input.Press(0, {10, 10});
    engine.Step();
    // Both updates come before both late updates, and the early slot comes first within updates.
    // Equal flags in all four entries show that the sample was ready before the earliest reader
    // and lasted through the late updates.
    EXPECT_EQ(log, (std::vector<std::string>{"early.update:dh-", "plain.update:dh-", "early.late:dh-", "plain.late:dh-"}));
    EXPECT_FALSE(controller->GetMouseButtonDown(0)) << "cleared once the frame's updates are over";
    EXPECT_TRUE(controller->GetMouseButton(0));

    log.clear();
    input.Release(0);
    engine.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"early.update:--u", "plain.update:--u", "early.late:--u", "plain.late:--u"}));
    EXPECT_FALSE(controller->GetMouseButtonUp(0));
}

TEST_F(InputController, OnlyFingersInsideTheCountAnswer) {
    struct Case {
        int fingers;
        // Index i answers for finger i - 1. With a count of 3, fingers 0, 1 and 2 answer, while -1
        // and 3 read as not held.
        std::vector<bool> answers;  // for fingers -1 .. 3
    };
    const Case cases[] = {
        {1, {false, true, false, false, false}},
        {3, {false, true, true, true, false}},
        {0, {false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        MakeController(c.fingers);
        // Four fingers go down whatever the count, so a false for fingers 0 to 3 comes from the
        // limit and not from a missing press.
        for (int f = 0; f < 4; ++f) input.Press(f, {1, 1});
        engine.Step();
        std::vector<bool> held;
        for (int f = -1; f < 4; ++f) {
            held.push_back(controller->GetMouseButton(f));
            EXPECT_FALSE(controller->GetMouseButtonDown(f)) << "cleared after the frame";
        }
        EXPECT_EQ(held, c.answers) << c.fingers << " fingers";
        // The fingers are released and the controller destroyed before the next case, so that its
        // presses are new and it has the only controller.
        for (int f = 0; f < 4; ++f) input.Release(f);
        engine.DestroyImmediate(controller->GetObject());
        engine.Step();
    }
}

TEST_F(InputController, ABlockingPopUpHoldsInputUntilEachShowingIsClosed) {
    MakeController(1);
    input.Press(0, {1, 1});
    engine.Step();
    ASSERT_TRUE(controller->GetMouseButton(0));

    auto* first = PopUpBase::ShowPopup<PopUpBase>(*blocking);
    // The same template shown twice must count twice: one close leaves one showing that blocks.
    auto* second = PopUpBase::ShowPopup<PopUpBase>(*blocking);
    auto* other = PopUpBase::ShowPopup<PopUpBase>(*derived);
    ASSERT_TRUE(first && second && other);
    engine.Step();
    EXPECT_TRUE(controller->ShowingPopUp());
    EXPECT_FALSE(controller->GetMouseButton(0));

    first->Close();
    // Closing the derived pop-up must not lower the count. Two showings less one leaves 1; if this
    // close counted too, the count would be 0 and the finger would answer below.
    other->Close();
    engine.Step();
    EXPECT_FALSE(controller->GetMouseButton(0)) << "the second showing still blocks";
    second->Close();
    engine.Step();
    EXPECT_FALSE(controller->ShowingPopUp());
    // The finger was never released, so it answers again without a new press once the last
    // blocking showing is closed.
    EXPECT_TRUE(controller->GetMouseButton(0));
}

TEST_F(InputController, APopUpOfADerivedClassDoesNotBlock) {
    MakeController(1);
    input.Press(0, {1, 1});
    auto* popup = PopUpBase::ShowPopup<PopUpBase>(*derived);
    ASSERT_NE(popup, nullptr);
    engine.Step();
    EXPECT_FALSE(controller->ShowingPopUp());
    EXPECT_TRUE(controller->GetMouseButton(0));
}

}  // namespace
