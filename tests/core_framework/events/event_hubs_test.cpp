/*
 * Exercises the static event hubs through their Send functions: which event a send raises, with
 * what argument and in what order, and what happens when listeners are added, removed or lose
 * their owner during a send. The hubs are shared by the whole process, so the fixture empties all
 * four after each test. That lets the tests leave lambdas attached that capture their locals,
 * provided nothing is sent between the end of a test body and the teardown.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core_framework/events/br_load_events.h"
#include "core_framework/events/core_events.h"
#include "core_framework/events/game_core_events.h"
#include "core_framework/events/ui_events.h"
#include "core_framework/ui/pop_up_base.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"

using BRCore::CoreEvents;
using BRCore::UIEvents;
using BRGameCore::BRLoadEvents;
using BRGameCore::GameCoreEvents;

namespace {

class HubTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The locals that the listeners captured are already destroyed at this point, so the
        // listeners may be dropped here but not called.
        CoreEvents::RemoveAllListenersForTesting();
        UIEvents::RemoveAllListenersForTesting();
        GameCoreEvents::RemoveAllListenersForTesting();
        BRLoadEvents::RemoveAllListenersForTesting();
    }
};

// Stands in for a listening component.
struct Listener : engine::Object {
    // Borrowed from the test, which declares the vector before its listeners so that it outlives
    // them.
    std::vector<std::string>* log;
    std::string name;
    Listener(std::vector<std::string>* l, std::string n) : log(l), name(std::move(n)) {}
    void OnEvent() { log->push_back(name); }
};

}  // namespace

TEST_F(HubTest, EachSendRaisesItsOwnEventWithItsArgument) {
    std::vector<std::string> calls;  // outlives the engine, whose teardown might still send
    engine::Engine engine;
    auto& popUp = engine.CreateObject("popup").AddComponent<BRCore::UI::PopUpBase>();
    // Makes a listener that logs a fixed word. The word is copied into the lambda, because the
    // parameter is gone by the time the event fires.
    auto record = [&calls](std::string what) { return [&calls, what] { calls.push_back(what); }; };
    CoreEvents::SystemBackPressed.Add(record("back"));
    // Comparing addresses shows that the event passes on the very pop-up that was sent and not a
    // copy; any other object would log "?".
    CoreEvents::PopupShown.Add([&](BRCore::UI::PopUpBase& p) { calls.push_back(&p == &popUp ? "shown" : "?"); });
    CoreEvents::PopupClosed.Add([&](BRCore::UI::PopUpBase& p) { calls.push_back(&p == &popUp ? "closed" : "?"); });
    CoreEvents::highPriorityOnApplicationPause.Add([&](bool p) { calls.push_back(p ? "hiPause" : "hiResume"); });
    CoreEvents::lowPriorityOnApplicationPause.Add([&](bool p) { calls.push_back(p ? "loPause" : "loResume"); });
    CoreEvents::highPriorityOnApplicationQuit.Add(record("hiQuit"));
    CoreEvents::lowPriorityOnApplicationQuit.Add(record("loQuit"));
    CoreEvents::newPlayRecorded.Add(record("play"));
    CoreEvents::OnIDFACompleted.Add(record("idfa"));
    CoreEvents::OnSplashScreenCompleted.Add(record("splash"));
    CoreEvents::OnCanvasChanged.Add(record("canvas"));
    UIEvents::PopUpShown.Add([&](int32_t n) { calls.push_back("uiShown" + std::to_string(n)); });
    UIEvents::PopUpClosed.Add([&](int32_t n) { calls.push_back("uiClosed" + std::to_string(n)); });
    GameCoreEvents::LevelCompleted.Add(record("level"));
    BRLoadEvents::LoadScreenClosedEvent.Add(record("load"));

    struct Case {
        std::function<void()> send;
        std::string expected;
    };
    const Case cases[] = {
        {CoreEvents::SendSystemBackPressedEvent, "back"},
        {[&] { CoreEvents::SendPopupShownEvent(popUp); }, "shown"},
        {[&] { CoreEvents::SendPopupClosedEvent(popUp); }, "closed"},
        {[] { CoreEvents::SendHighPriorityOnApplicationPauseEvent(true); }, "hiPause"},
        {[] { CoreEvents::SendHighPriorityOnApplicationPauseEvent(false); }, "hiResume"},
        {[] { CoreEvents::SendLowPriorityOnApplicationPauseEvent(true); }, "loPause"},
        {CoreEvents::SendHighPriorityOnApplicationQuitEvent, "hiQuit"},
        {CoreEvents::SendLowPriorityOnApplicationQuitEvent, "loQuit"},
        {CoreEvents::SendNewPlayRecordedEvent, "play"},
        {CoreEvents::SendOnIDFACompleted, "idfa"},
        {CoreEvents::SendOnSplashScreenCompleted, "splash"},
        {CoreEvents::SendOnCanvasChangedEvent, "canvas"},
        {[] { UIEvents::SendPopUpShownEvent(2); }, "uiShown2"},
        {[] { UIEvents::SendPopUpClosedEvent(0); }, "uiClosed0"},
        {GameCoreEvents::SendLevelCompletedEvent, "level"},
        {BRLoadEvents::SendLoadScreenClosedEvent, "load"},
    };
    // All the listeners stay attached for every case, so comparing with a list of exactly one
    // entry also proves that a send raised no other event, for example that a high priority pause
    // does not reach the low priority listener.
    for (const Case& c : cases) {
        calls.clear();
        c.send();
        EXPECT_EQ(calls, std::vector<std::string>{c.expected});
    }
}

TEST_F(HubTest, SendsWithoutListenersDoNothing) {
    auto token = CoreEvents::OnCanvasChanged.Add([] {});
    // A token works once: the first Remove finds the listener and answers true, the second answers
    // false. The event is then empty for the send below.
    EXPECT_TRUE(CoreEvents::OnCanvasChanged.Remove(token));
    EXPECT_FALSE(CoreEvents::OnCanvasChanged.Remove(token));
    EXPECT_FALSE(CoreEvents::OnCanvasChanged.HasListeners());
    CoreEvents::SendOnCanvasChangedEvent();
    UIEvents::SendPopUpShownEvent(1);
    BRLoadEvents::SendLoadScreenClosedEvent();
}

TEST_F(HubTest, ListenersRunInOrderAddedAndChangesDuringASendApplyAtOnceForRemovals) {
    std::vector<std::string> log;
    // Declared ahead of the lambdas, which capture them by reference. Each token gets its value
    // only when Add returns, and the listeners read it later, during the send.
    engine::EventToken selfToken, laterToken;
    auto& event = CoreEvents::OnSplashScreenCompleted;

    event.Add([&] { log.push_back("first"); });
    // Like the consent manager: detaches when called.
    selfToken = event.Add([&] {
        log.push_back("once");
        event.Remove(selfToken);
    });
    // Removes a later listener and adds a new one in the middle of the send.
    event.Add([&] {
        log.push_back("remover");
        event.Remove(laterToken);
        event.Add([&] { log.push_back("added"); });
    });
    laterToken = event.Add([&] { log.push_back("removed"); });

    CoreEvents::SendOnSplashScreenCompleted();
    // "removed" was still ahead when the remover ran, so it is skipped in this same send. The
    // listener added at that moment has to wait for the next one.
    EXPECT_EQ(log, (std::vector<std::string>{"first", "once", "remover"}));

    log.clear();
    // "once" has detached itself and "added" now runs. The remover runs again as well: its token
    // no longer matches a listener, and the further listener it adds would first be heard in a
    // third send.
    CoreEvents::SendOnSplashScreenCompleted();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "remover", "added"}));
}

TEST_F(HubTest, ListenerWhoseOwnerDiesDuringTheSendIsNotCalled) {
    std::vector<std::string> log;
    auto killer = std::make_unique<Listener>(&log, "killer");
    auto victim = std::make_unique<Listener>(&log, "victim");
    auto survivor = std::make_unique<Listener>(&log, "survivor");

    // Like a player destroyed inside the truck-full event: the earlier
    // listener destroys the later one's owner.
    GameCoreEvents::LevelCompleted.Add(
        [&] {
            killer->OnEvent();
            // Destroys the owner of the next listener while the send is still under way.
            victim.reset();
        },
        *killer);
    // The lambda keeps a plain pointer that dangles after the reset. Only the owner given as the
    // second argument of Add lets the event know that it must not make this call.
    Listener* raw = victim.get();
    GameCoreEvents::LevelCompleted.Add([raw] { raw->OnEvent(); }, *victim);
    Listener* s = survivor.get();
    GameCoreEvents::LevelCompleted.Add([s] { s->OnEvent(); }, *survivor);

    GameCoreEvents::SendLevelCompletedEvent();
    EXPECT_EQ(log, (std::vector<std::string>{"killer", "survivor"}));

    // The dead owner's listener is dropped; the next send still skips it.
    log.clear();
    // The killer's reset now acts on an empty pointer and does nothing.
    GameCoreEvents::SendLevelCompletedEvent();
    EXPECT_EQ(log, (std::vector<std::string>{"killer", "survivor"}));
}
