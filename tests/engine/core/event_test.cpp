/*
 * Checks that a send reaches the listeners present when it began, minus those removed or destroyed
 * meanwhile. Listeners change the event or the engine from inside their own call, and a vector or
 * counters record who was reached.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/event.h"

namespace {

TEST(Event, SendsOverASnapshot) {
    engine::Event<int> event;
    std::vector<std::string> calls;
    event.Send(1);  // nobody listens: nothing happens

    // Declared before the first listener, which captures it by reference, and filled in before a
    // send can reach that listener.
    engine::EventToken second;
    engine::EventToken first = event.Add([&](int v) {
        calls.push_back("first " + std::to_string(v));
        event.Remove(second);                                             // removed during the send: not called
        event.Add([&](int w) { calls.push_back("late " + std::to_string(w)); });  // called from the next send
    });
    second = event.Add([&](int v) { calls.push_back("second " + std::to_string(v)); });
    event.Send(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1"}));
    EXPECT_TRUE(event.Remove(first));
    EXPECT_FALSE(event.Remove(first));
    calls.clear();
    event.Send(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"late 2"}));
}

TEST(Event, ListenerOfADestroyedObjectIsNotCalled) {
    engine::Engine engine;
    struct Listener : engine::Component {
        int calls = 0;
    };
    engine::Event<> event;
    auto& a = engine.CreateObject("a").AddComponent<Listener>();
    auto* b = &engine.CreateObject("b").AddComponent<Listener>();
    // The first listener destroys the second one's object at once.
    engine::Ref<Listener> bRef(b);
    event.Add(
        [&] {
            if (bRef) engine.DestroyImmediate(bRef->GetObject());
            ++a.calls;
        },
        a);
    // The owner passed last guards the raw pointer: once b's object is destroyed, this listener is
    // skipped instead of using it.
    event.Add([b] { ++b->calls; }, *b);
    event.Send();
    EXPECT_EQ(a.calls, 1);
    event.Send();
    EXPECT_EQ(a.calls, 2);
}

}  // namespace
