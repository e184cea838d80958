/*
 * Drives the event system with scripted fingers and ray queries and checks who receives what.
 * Tests queue presses, moves and releases on the pointer input, then step the engine, which turns
 * them into handler calls. Probe components write those calls to one log held by the fixture, so
 * both the order of events and the finger ids can be compared as plain strings. The other tests
 * ask for the topmost element directly, or count button clicks and read the current selection.
 */
#include "engine/ui/event_system.h"

#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/pointer_events.h"
#include "ui_fixture.h"

using engine::Rect;
using engine::Vector2;

namespace {

// Records every pointer notification it gets, with the finger.
struct Probe : engine::Component,
               engine::IPointerDownHandler,
               engine::IPointerUpHandler,
               engine::IPointerClickHandler,
               engine::IDragHandler {
    // Points at the fixture's log and has to be set before the first pointer event, because Write
    // uses it without a null check. AddProbe does this right after adding the component.
    std::vector<std::string>* log = nullptr;
    void Write(const char* what, const engine::PointerEventData& d) {
        // Entries read object:event:finger, for example "left:down:0", so one string comparison
        // checks target, kind and finger together.
        log->push_back(GetObject().Name() + ":" + what + ":" + std::to_string(d.pointerId));
    }
    void OnPointerDown(const engine::PointerEventData& d) override { Write("down", d); }
    void OnPointerUp(const engine::PointerEventData& d) override { Write("up", d); }
    void OnPointerClick(const engine::PointerEventData& d) override { Write("click", d); }
    void OnDrag(const engine::PointerEventData& d) override { Write("drag", d); }
};

struct EventSystemTest : test::UIScene {
    std::vector<std::string> log;
    // Probes share one log, so entries from different elements keep the order in which they were
    // delivered.
    Probe& AddProbe(engine::RectTransform& rt) {
        auto& p = rt.GetObject().AddComponent<Probe>();
        p.log = &log;
        return p;
    }
};

TEST_F(EventSystemTest, TopmostIsTheLastDrawnOnTheHighestCanvas) {
    auto& back = Element("back", Rect{0, 0, 500, 500});
    Element("front", Rect{100, 100, 100, 100});
    Element("child", back.GetTransform(), Rect{300, 300, 100, 100});  // drawn after back, before front
    EXPECT_EQ(TopmostAt(150, 150), "front");
    EXPECT_EQ(TopmostAt(350, 350), "child");
    EXPECT_EQ(TopmostAt(50, 50), "back");
    EXPECT_EQ(TopmostAt(700, 700), "");

    // Sibling order decides the drawing order, and a parent takes its children along when it
    // moves.
    back.GetTransform().SetAsLastSibling();  // now back and its child cover front
    EXPECT_EQ(TopmostAt(150, 150), "back");

    engine::Canvas* overlay = MakeCanvas("Overlay", 5);
    Element("over", overlay->GetTransform(), Rect{0, 0, 200, 200});
    engine::Canvas* under = MakeCanvas("Under", -1);  // enabled later, but sorts lower
    Element("under", under->GetTransform(), Rect{0, 0, 1000, 1000});
    EXPECT_EQ(TopmostAt(150, 150), "over");
    EXPECT_EQ(TopmostAt(600, 600), "under");  // nothing of the default canvas there
    // (450, 450) lies outside the overlay's 200 x 200 element and outside back's child, which ends
    // at 400. The lower canvas also covers the point, yet back wins because its canvas sorts at 0
    // against -1.
    EXPECT_EQ(TopmostAt(450, 450), "back");
}

TEST_F(EventSystemTest, WhatDoesNotCatchPointers) {
    auto& back = Element("back", Rect{0, 0, 500, 500});
    auto& hidden = Element("hidden", Rect{0, 0, 100, 100});
    auto& ghost = Element("ghost", Rect{100, 0, 100, 100});
    auto& disabled = Element("disabled", Rect{200, 0, 100, 100});
    auto& group = Element("group", Rect{300, 0, 100, 100});
    Element("inGroup", group.GetTransform(), Rect{0, 0, 100, 100});
    auto& faded = Element("faded", Rect{0, 200, 100, 100});

    hidden.GetObject().SetActive(false);
    ghost.GetObject().GetComponent<engine::Image>()->SetRaycastTarget(false);
    disabled.GetObject().GetComponent<engine::Image>()->SetEnabled(false);
    group.GetObject().AddComponent<engine::CanvasGroup>().SetBlocksRaycasts(false);
    // Alpha affects only what is seen; blocking is a separate setting, so this group still takes
    // the pointer at (50, 250).
    faded.GetObject().AddComponent<engine::CanvasGroup>().SetAlpha(0);  // invisible still blocks

    // The four x values are the centres of the hidden, ghost, disabled and group columns. In each
    // the ray falls through to back, which lies underneath them all.
    for (float x : {50.0f, 150.0f, 250.0f, 350.0f}) EXPECT_EQ(TopmostAt(x, 50), "back") << x;
    EXPECT_EQ(TopmostAt(50, 250), "faded");
    (void)back;
}

TEST_F(EventSystemTest, CanvasGroupAlphaMultipliesAndInteractableGates) {
    auto& outer = Element("outer", Rect{0, 0, 500, 500});
    auto& inner = Element("inner", outer.GetTransform(), Rect{0, 0, 100, 100});
    auto& a = outer.GetObject().AddComponent<engine::CanvasGroup>();
    auto& b = inner.GetObject().AddComponent<engine::CanvasGroup>();
    a.SetAlpha(0.5f);
    b.SetAlpha(0.5f);
    auto* image = inner.GetObject().GetComponent<engine::Image>();
    image->SetColour({1, 1, 1, 0.8f});
    // Image alpha times both groups: 0.8 * 0.5 * 0.5 = 0.2.
    EXPECT_FLOAT_EQ(image->EffectiveAlpha(), 0.2f);
    b.SetIgnoreParentGroups(true);
    // With the parent group ignored, only the inner group counts: 0.8 * 0.5 = 0.4.
    EXPECT_FLOAT_EQ(image->EffectiveAlpha(), 0.4f);

    auto& button = inner.GetObject().AddComponent<engine::Button>();
    int clicks = 0;
    button.onClick.Add([&] { ++clicks; });
    b.SetIgnoreParentGroups(false);
    // The outer group is switched off while the button and the inner group stay interactable, so
    // the refusal has to come from the ancestor. The inner group must follow its parents again
    // first, otherwise the outer one would have no say.
    a.SetInteractable(false);
    EXPECT_FALSE(button.IsInteractable());
    EXPECT_FALSE(button.Press());
    a.SetInteractable(true);
    EXPECT_TRUE(button.Press());
    // One click in total shows that the refused press did not invoke the callback.
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, FingersGetTheirOwnDownUpAndClick) {
    auto& left = Element("left", Rect{0, 0, 400, 400});
    auto& right = Element("right", Rect{500, 0, 400, 400});
    AddProbe(left);
    AddProbe(right);

    Input().Press(0, {100, 100});
    Input().Press(1, {600, 100});
    engine.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"left:down:0", "right:down:1"}));
    log.clear();

    Input().MoveTo(1, {650, 150});
    engine.Step();
    // Finger 0 is still held but did not move, so it produces no drag entry.
    EXPECT_EQ(log, (std::vector<std::string>{"right:drag:1"}));
    log.clear();

    // Finger 0 lifts over the other element: up goes to the element it
    // pressed, and there is no click.
    Input().MoveTo(0, {700, 100});
    // The move and the lift fall in the same frame, and no drag is logged for finger 0 before its
    // up.
    Input().Release(0);
    Input().Release(1);
    engine.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"left:up:0", "right:up:1", "right:click:1"}));
    log.clear();

    // A tap inside one frame still goes down, up and clicks.
    Input().Press(3, {100, 100});
    Input().Release(3);
    // Press and release are both queued before this step, so the input has to keep them as
    // separate events rather than just the finger's final state.
    engine.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"left:down:3", "left:up:3", "left:click:3"}));
    log.clear();
    engine.Step();
    // A further step with no new input must not deliver the tap again.
    EXPECT_TRUE(log.empty());
}

TEST_F(EventSystemTest, ButtonUnderAnImageClicksAndBecomesTheSelection) {
    auto& panel = Element("panel", Rect{0, 0, 600, 600});
    auto& buttonRect = Element("button", panel.GetTransform(), Rect{0, 0, 300, 300});
    auto& label = Element("label", buttonRect.GetTransform(), Rect{0, 0, 300, 100});  // covers the bottom
    auto& button = buttonRect.GetObject().AddComponent<engine::Button>();
    buttonRect.GetObject().SetTag("DontTriggerHaptic");
    int clicks = 0;
    button.onClick.Add([&] { ++clicks; });
    (void)label;

    Input().Press(0, {50, 50});  // on the label: the click climbs to the button
    Input().Release(0);
    engine.Step();
    EXPECT_EQ(clicks, 1);
    // A fatal check, because the next line reads the name through this pointer.
    ASSERT_NE(Events().CurrentSelected(), nullptr);
    EXPECT_EQ(Events().CurrentSelected()->Name(), "button");
    EXPECT_TRUE(Events().IsCurrentSelectedSelectable());
    EXPECT_EQ(Events().CurrentSelectedTag(), "DontTriggerHaptic");

    // A press on plain panel clears the selection; a disabled button neither
    // clicks nor becomes selected.
    Input().Press(0, {500, 500});
    Input().Release(0);
    // The panel has no button on it or above it, so this click finds nothing selectable to climb
    // to.
    engine.Step();
    EXPECT_EQ(Events().CurrentSelected(), nullptr);
    button.SetInteractable(false);
    Input().Press(0, {50, 50});
    Input().Release(0);
    engine.Step();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Events().CurrentSelected(), nullptr);
}

TEST_F(EventSystemTest, HandlerDestroyingItsObjectMidClickIsSafe) {
    auto& b = Element("b", Rect{0, 0, 100, 100});
    auto& button = b.GetObject().AddComponent<engine::Button>();
    // The object that owns the button and this callback is destroyed while the click is still
    // being delivered. After the step the reference b must not be used, which is why the later
    // checks go by name and position.
    button.onClick.Add([&] { engine.Destroy(b.GetObject()); });
    Input().Press(0, {50, 50});
    Input().Release(0);
    engine.Step();
    EXPECT_EQ(engine.FindObject("b"), nullptr);
    // Pressing the same spot again shows that the event system holds on to nothing of the
    // destroyed element.
    Input().Press(0, {50, 50});
    engine.Step();
    EXPECT_EQ(TopmostAt(50, 50), "");
}

}  // namespace
