/*
 * Follows pop-ups from being shown on the core canvas to being destroyed, by way of the close
 * call, the outro, the back button, a real tap or the loss of the whole scene. The tests watch
 * three things together: the static count of live pop-ups, the fixture's event list and its
 * counter of closed callbacks. Time moves only through engine.Step, and a closed pop-up is
 * destroyed during a step, so checks made before and after one tell closing apart from
 * destruction.
 */
#include "core_framework/ui/pop_up_base.h"

#include "core_framework/ui/pop_up_force_connection.h"
#include "core_framework/ui/pop_up_info.h"
#include "engine/animation/animator.h"
#include "engine/content/template.h"
#include "engine/ui/text_label.h"
#include "ui_test_scene.h"

using BRCore::UI::PopUpBase;
using BRCore::UI::PopUpForceConnection;
using BRCore::UI::PopUpInfo;
using Events = std::vector<std::string>;

namespace {

constexpr const char* INFO = "Prefabs/Popups/PopUpInfo";

// A pop-up with no animator at all.
std::shared_ptr<const engine::Template> PlainInfo() {
    // Having no animator means having no outro to wait for, so Close calls back before it returns.
    // The back-button test relies on this to count closes without stepping through an animation.
    return engine::Template::FromJson(
        {{"name", "PlainInfo"}, {"components", {{{"type", "RectTransform"}}, {{"type", "PopUpInfo"}}}}}, "PlainInfo");
}

struct PopUps : test::UIScene {
    int closed = 0;
    // All callbacks made here add to the same counter, so it holds the total over every pop-up in
    // a test, not a state per pop-up.
    PopUpBase::Callback CountClose() {
        return [this] { ++closed; };
    }
};

TEST_F(PopUps, ShowGoesOnTopOfTheCoreCanvasAndIsCounted) {
    // Gives the canvas a child beforehand, so being on top means index 1 of 2 and cannot be met by
    // index 0.
    engine.CreateObject("Hud", &canvas->GetTransform());
    PopUpInfo* popup = PopUpBase::ShowPopup<PopUpInfo>(INFO, CountClose());
    ASSERT_NE(popup, nullptr);
    engine::Transform& t = popup->GetTransform();
    EXPECT_EQ(t.Parent(), &canvas->GetTransform());
    EXPECT_EQ(t.SiblingIndex(), static_cast<int>(canvas->GetTransform().ChildCount()) - 1);
    EXPECT_EQ(PopUpBase::NumPopupsActive(), 1);
    EXPECT_TRUE(PopUpBase::IsTherePopupActive());
    // The pop-up is announced before the count changes, and the number in the count event is the
    // value after the change.
    EXPECT_EQ(events, (Events{"shown:PopUpInfo", "count+1"}));
    EXPECT_NE(popup->GetUIAnimator(), nullptr);

    // A second one goes above the first.
    PopUpInfo* second = PopUpBase::ShowPopup<PopUpInfo>(INFO);
    ASSERT_NE(second, nullptr);
    EXPECT_GT(second->GetTransform().SiblingIndex(), t.SiblingIndex());
    EXPECT_EQ(PopUpBase::NumPopupsActive(), 2);
}

TEST_F(PopUps, CloseWaitsForTheOutroThenCallsBackAndDestroys) {
    PopUpInfo* popup = PopUpBase::ShowPopup<PopUpInfo>(INFO, CountClose());
    ASSERT_NE(popup, nullptr);
    // The reference turns false once the object is destroyed, which the raw pointer cannot show.
    // After that point the raw pointer must not be used.
    engine::Ref<PopUpInfo> ref(popup);
    engine.Step(30);  // intro played, idling
    // Drops the events of showing, so the list compared at the end holds those of closing only.
    events.clear();

    popup->Close();
    popup->Close();  // a second tap during the outro changes nothing
    EXPECT_EQ(audio.played, (std::vector<std::string>{"ButtonNegative/2"}));
    engine.Step(2);
    EXPECT_EQ(popup->GetUIAnimator()->GetCurrentAnim(), "Outro");
    EXPECT_EQ(closed, 0) << "the closed callback waits for the outro";
    EXPECT_TRUE(ref);
    EXPECT_EQ(PopUpBase::NumPopupsActive(), 1) << "counted until destroyed";

    engine.Step(20);  // 0.25 s of outro
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(PopUpBase::NumPopupsActive(), 0);
    // The closed event comes before the count event, the same order as when showing, and the count
    // has then fallen to 0.
    EXPECT_EQ(events, (Events{"closed:PopUpInfo", "count-0"}));
    // A destroyed pop-up must no longer listen to the back button; a second callback would raise
    // the counter to 2.
    BRCore::CoreEvents::SendSystemBackPressedEvent();
    EXPECT_EQ(closed, 1);
}

// Both rows must end alike: the callback runs inside Close, while the object lives on until the
// next step. Code that calls Close can therefore still touch the pop-up in the same frame.
TEST_F(PopUps, WithoutAPlayableOutroCloseIsImmediate) {
    struct Case {
        const char* name;
        bool fromPlainTemplate;
        bool animatorOff;
    } cases[] = {
        {"no animator", true, false},
        {"outro cannot play: animator switched off", false, true},
    };
    for (const Case& c : cases) {
        closed = 0;
        PopUpInfo* popup = c.fromPlainTemplate ? PopUpBase::ShowPopup<PopUpInfo>(PlainInfo(), CountClose())
                                               : PopUpBase::ShowPopup<PopUpInfo>(INFO, CountClose());
        ASSERT_NE(popup, nullptr) << c.name;
        engine::Ref<PopUpInfo> ref(popup);
        if (c.animatorOff) popup->GetComponent<engine::Animator>()->SetEnabled(false);
        popup->Close();
        EXPECT_EQ(closed, 1) << c.name;
        EXPECT_TRUE(ref) << c.name << ": destroyed at the end of the frame, not inside Close";
        engine.Step();
        EXPECT_FALSE(ref) << c.name;
        EXPECT_EQ(PopUpBase::NumPopupsActive(), 0) << c.name;
    }
}

// The missing canvas comes last on purpose: with it gone earlier, the other two shows would fail
// for that reason and prove nothing about their own.
TEST_F(PopUps, FailedShowsLeaveNothingCountedBehind) {
    // A template without the asked-for component: made, then discarded.
    EXPECT_EQ(PopUpBase::ShowPopup<PopUpForceConnection>(INFO), nullptr);
    // A path that loads nothing.
    EXPECT_EQ(PopUpBase::ShowPopup<PopUpInfo>("Prefabs/Popups/NoSuchPopUp"), nullptr);
    // No core canvas.
    coreInterface->SetCanvas(nullptr);
    EXPECT_EQ(PopUpBase::ShowPopup<PopUpInfo>(INFO), nullptr);
    // A discarded pop-up leaves the canvas only when the frame runs, so the children are counted
    // after a step.
    engine.Step();
    EXPECT_EQ(canvas->GetTransform().ChildCount(), 0u);
    EXPECT_EQ(PopUpBase::NumPopupsActive(), 0);
    // The message is built only when the expectation fails, so front() is not reached on an empty
    // list.
    EXPECT_TRUE(events.empty()) << events.front();
}

// The counter goes 0, 1, 2. With two alive the button does nothing, and closing b by hand gives 1.
// b still counts as alive, so the next press is ignored too. After the step only a is left, and
// the press closes it.
TEST_F(PopUps, BackButtonActsOnlyOnTheOneLivePopUp) {
    PopUpInfo* a = PopUpBase::ShowPopup<PopUpInfo>(PlainInfo(), CountClose());
    PopUpInfo* b = PopUpBase::ShowPopup<PopUpInfo>(PlainInfo(), CountClose());
    ASSERT_TRUE(a && b);
    BRCore::CoreEvents::SendSystemBackPressedEvent();
    EXPECT_EQ(closed, 0) << "two live pop-ups: nothing closes";

    b->Close();
    BRCore::CoreEvents::SendSystemBackPressedEvent();
    EXPECT_EQ(closed, 1) << "the closed one still counts until it is destroyed";
    engine.Step();
    BRCore::CoreEvents::SendSystemBackPressedEvent();
    EXPECT_EQ(closed, 2);
    engine.Step();

    // The force-connection pop-up refuses the back button.
    online = false;
    auto* force = PopUpBase::ShowPopup<PopUpForceConnection>("Prefabs/Popups/PopUpForceConnection", CountClose());
    ASSERT_NE(force, nullptr);
    BRCore::CoreEvents::SendSystemBackPressedEvent();
    engine.Step();
    EXPECT_EQ(closed, 2);
    EXPECT_EQ(PopUpBase::NumPopupsActive(), 1);

    // It closes itself at its next once-a-second check after the device is online.
    online = true;
    // One batch of steps has to cover both the wait for the check and the removal that follows,
    // since the callback and the count are tested straight after it.
    engine.Step(61);
    EXPECT_EQ(closed, 3);
    EXPECT_EQ(PopUpBase::NumPopupsActive(), 0);
}

// No pop-up is closed here; the canvas is destroyed under them. The count and the closed events
// must therefore come from destruction as well as from Close, or the count would stay at 3 after
// the scene is gone.
TEST_F(PopUps, ShownAndClosedStayBalancedThroughSceneTeardown) {
    for (int i = 0; i < 3; ++i) ASSERT_NE(PopUpBase::ShowPopup<PopUpInfo>(INFO), nullptr);
    engine.DestroyImmediate(canvas->GetObject());
    EXPECT_EQ(PopUpBase::NumPopupsActive(), 0);
    int shown = 0, closedEvents = 0;
    for (const auto& e : events) {
        // rfind with position 0 matches only at the start of the text, and the comparison adds 1
        // or 0.
        shown += e.rfind("shown:", 0) == 0;
        closedEvents += e.rfind("closed:", 0) == 0;
    }
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(closedEvents, 3);
}

TEST_F(PopUps, InfoPopUpTakesAnOverrideText) {
    coreUI.ShowInfoPopUp({}, "Check your connection");
    auto* info = engine.FindFirst<PopUpInfo>();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->BodyText()->Text(), "Check your connection");
    // The first pop-up is still open, so two are found. The second showing its own text proves
    // that an override stays with the pop-up it was given to.
    coreUI.ShowInfoPopUp({});
    auto all = engine.FindAll<PopUpInfo>();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1]->BodyText()->Text(), "Something went wrong. Please try again later.");
}

}  // namespace

#include "engine/input/pointer_input.h"
#include "engine/ui/rect_transform.h"

namespace {

TEST_F(PopUps, TappingTheCloseButtonClosesThroughTheOutro) {
    PopUpInfo* popup = PopUpBase::ShowPopup<PopUpInfo>(INFO, CountClose());
    ASSERT_NE(popup, nullptr);
    engine::Ref<PopUpInfo> ref(popup);
    engine.Step(30);  // intro over
    engine::Transform* close = popup->GetTransform().Find("Panel/Close");
    ASSERT_NE(close, nullptr);
    // The rectangle is in canvas units while pointer input takes screen positions, hence the
    // conversion at each press.
    const engine::Vector2 centre = close->GetObject().GetComponent<engine::RectTransform>()->CanvasRect().Centre();
    auto& input = engine.GetSubsystem<engine::PointerInput>();

    input.Press(0, canvas->CanvasToScreenPoint({centre.x, centre.y + 200}));  // on the panel, not the button
    input.Release(0);
    engine.Step();
    EXPECT_FALSE(popup->IsClosing());

    input.Press(0, canvas->CanvasToScreenPoint(centre));
    input.Release(0);
    engine.Step();
    EXPECT_TRUE(popup->IsClosing());
    engine.Step(25);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(ref);
}

}  // namespace
