/*
 * Checks when the engine runs component hooks: at creation and activation, within a frame, on
 * destruction, and when hooks themselves change the tree. Most cases build objects, step the
 * engine by frames of fixed length and compare the order of entries that recorders write to a
 * shared log. Creation and enabling happen at once on an active object, the first-frame hook waits
 * for a frame, and an ordinary destroy waits for the frame's end. The later cases act from inside
 * hooks, where the engine is still walking its own lists.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "recorder.h"

using engine::Engine;
using engine::Ref;
using engine::SceneObject;
using test::Frame;
using test::Recorder;

namespace {

struct Lifecycle : ::testing::Test {
    test::Log log;  // outlives the engine, whose teardown still writes to it
    Engine engine;  // simulated 1/60 s frames
    Lifecycle() { engine.GetTime().SetFixedDelta(1.0f / 60.0f); }
};

TEST_F(Lifecycle, HooksRunInFrameOrderAcrossFrames) {
    SceneObject& a = engine.CreateObject("a");
    a.AddComponent<Recorder>(log, "a");
    EXPECT_EQ(log, (test::Log{"a:created", "a:enabled"}));  // at once on an active object

    // The frame's fixed step comes before the first-frame hook, so a new
    // component has its first physics step in the next frame.
    EXPECT_EQ(Frame(engine, log), (test::Log{"a:first", "a:update", "a:late"}));
    EXPECT_EQ(Frame(engine, log), (test::Log{"a:physics", "a:update", "a:late"}));
}

TEST_F(Lifecycle, CreationAndFirstFrameWaitForActivation) {
    SceneObject& parent = engine.CreateObject("parent");
    parent.SetActive(false);
    SceneObject& child = engine.CreateObject("child", &parent.GetTransform());
    // The child is active in itself but its parent is not, so even the creation hook has to wait
    // for the whole chain to be active.
    child.AddComponent<Recorder>(log, "c");
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(child.ActiveInHierarchy());
    EXPECT_TRUE(Frame(engine, log).empty());

    // Activated in the middle of a frame (from another component's update):
    // created/enabled at once, first frame at the next frame.
    struct Activator : engine::Component {
        SceneObject* target = nullptr;
        void OnUpdate() override {
            if (target) target->SetActive(true);
            // Cleared after use so that the activation happens in one frame only and later frames
            // show just the recorder's own hooks.
            target = nullptr;
        }
    };
    engine.CreateObject("activator").AddComponent<Activator>().target = &parent;
    // The activation happens during the update phase, yet neither the update nor the late hook of
    // the new component joins this frame.
    EXPECT_EQ(Frame(engine, log), (test::Log{"c:created", "c:enabled"}));
    EXPECT_EQ(Frame(engine, log), (test::Log{"c:first", "c:update", "c:late"}));
    parent.SetActive(false);
    EXPECT_EQ(log.back(), "c:disabled");
    log.clear();
    parent.SetActive(true);
    EXPECT_EQ(log, (test::Log{"c:enabled"})) << "created and first frame run once only";
}

TEST_F(Lifecycle, DisabledComponentIsCreatedButStartsWhenEnabled) {
    SceneObject& o = engine.CreateObject("o");
    // The object must be inactive before the component is added. On an active one, the enabled
    // hook would run inside AddComponent, before SetEnabled(false) could prevent it.
    o.SetActive(false);
    auto& r = o.AddComponent<Recorder>(log, "r");
    r.SetEnabled(false);
    o.SetActive(true);
    EXPECT_EQ(log, (test::Log{"r:created"}));
    EXPECT_TRUE(Frame(engine, log).empty());
    r.SetEnabled(true);
    EXPECT_EQ(log, (test::Log{"r:enabled"}));
    EXPECT_EQ(Frame(engine, log).front(), "r:first");
}

TEST_F(Lifecycle, UpdateOrderSlotsRunBeforeCreationOrder) {
    struct Early : Recorder {
        using Recorder::Recorder;
        int UpdateOrder() const override { return engine::UpdateSlot::EARLIEST; }
    };
    engine.CreateObject("x").AddComponent<Recorder>(log, "x");
    engine.CreateObject("y").AddComponent<Recorder>(log, "y");
    // Created last, yet expected first: the slot decides before creation order, which only ranks x
    // and y in the same slot.
    engine.CreateObject("input").AddComponent<Early>(log, "input");
    // The first frame also brings first-frame hooks, so it is stepped and its log dropped to leave
    // an ordinary frame for the check.
    engine.Step();
    log.clear();
    engine.Step();
    test::Log updates;
    for (auto& l : log)
        if (l.ends_with(":update")) updates.push_back(l);
    EXPECT_EQ(updates, (test::Log{"input:update", "x:update", "y:update"}));
}

TEST_F(Lifecycle, DestroyIsDeferredToTheEndOfTheFrame) {
    SceneObject& o = engine.CreateObject("doomed");
    SceneObject& child = engine.CreateObject("child", &o.GetTransform());
    child.AddComponent<Recorder>(log, "child");
    auto& r = o.AddComponent<Recorder>(log, "o");
    Ref<SceneObject> ref(o);
    Ref<Recorder> compRef(r);
    engine.Step();

    // Destroyed from inside an update: still usable for the rest of the frame.
    struct Killer : engine::Component {
        Ref<SceneObject> target;
        bool sawTargetAfterDestroy = false;
        void OnUpdate() override {
            if (!target) return;
            GetEngine().Destroy(*target);
            // Both the handle and the object behind it must still work right after Destroy, since
            // removal is put off to the frame's end.
            sawTargetAfterDestroy = static_cast<bool>(target) && target->Name() == "doomed";
        }
    };
    // Created after the step above, so its first update, and with it the destroy call, falls in
    // the next step.
    auto& killer = engine.CreateObject("killer").AddComponent<Killer>();
    killer.target = ref;
    engine.Step();  // killer starts this frame, updates
    EXPECT_TRUE(killer.sawTargetAfterDestroy);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(compRef);
    // Disable always before destroy; late hooks of the doomed still ran.
    auto pos = [&](const std::string& s) { return std::find(log.begin(), log.end(), s) - log.begin(); };
    EXPECT_LT(pos("o:late"), pos("o:disabled"));
    EXPECT_LT(pos("o:disabled"), pos("o:destroyed"));
    EXPECT_LT(pos("child:disabled"), pos("child:destroyed"));
    // Only the killer is left. The child went with its parent although just the parent was named.
    EXPECT_EQ(engine.ObjectCount(), 1u);
}

TEST_F(Lifecycle, DelayedDestroyWaitsForScaledTime) {
    SceneObject& o = engine.CreateObject("later");
    Ref<SceneObject> ref(o);
    // Five frames make about 0.083 s, so the object is still there, and seven make about 0.117 s,
    // so it is gone. The sixth lands right on 0.1 s, where rounding could decide, and is not
    // checked.
    engine.Destroy(o, 0.1f);  // six frames of 1/60 s
    engine.Step(5);
    EXPECT_TRUE(ref);
    engine.Step(2);
    EXPECT_FALSE(ref);
}

TEST_F(Lifecycle, ApplicationEventsReachComponentsThenListeners) {
    engine.CreateObject("a").AddComponent<Recorder>(log, "a");
    engine.Step();
    engine.applicationPause.Add([&](bool p) { log.push_back(p ? "listener:pause" : "listener:resume"); });
    engine.applicationQuit.Add([&] { log.push_back("listener:quit"); });
    log.clear();
    engine.SendApplicationPause(true);
    engine.SendApplicationPause(false);
    engine.SendApplicationQuit();
    EXPECT_EQ(log, (test::Log{"a:pause", "listener:pause", "a:resume", "listener:resume", "a:quit", "listener:quit"}));
}

TEST_F(Lifecycle, GetComponentSearchesSelfChildrenAndAncestors) {
    // This is a plain interface, not a component type. Lookups by it must still find the component
    // that implements it.
    struct IMarker {
        virtual ~IMarker() = default;
    };
    struct Marked : engine::Component, IMarker {};
    SceneObject& root = engine.CreateObject("root");
    SceneObject& mid = engine.CreateObject("mid", &root.GetTransform());
    SceneObject& leaf = engine.CreateObject("leaf", &mid.GetTransform());
    auto& m = mid.AddComponent<Marked>();
    // The search climbs from the leaf through its ancestors and stops at mid, the nearest one with
    // a match.
    EXPECT_EQ(leaf.GetComponentInParent<IMarker>(), &m);
    EXPECT_EQ(root.GetComponentInChildren<Marked>(), &m);
    mid.SetActive(false);
    // Inactive objects are left out unless the flag asks for them. The same search with true finds
    // the component again.
    EXPECT_EQ(root.GetComponentInChildren<Marked>(), nullptr);
    EXPECT_EQ(root.GetComponentInChildren<Marked>(true), &m);
    EXPECT_EQ(root.GetComponentsInChildren<IMarker>(true).size(), 1u);
    // This form looks at the object itself only, so the match on a child does not count.
    EXPECT_EQ(root.GetComponent<Marked>(), nullptr);
    EXPECT_EQ(engine.FindFirst<Marked>(true), &m);
}

}  // namespace

namespace {

TEST(FrameGuard, StepFromInsideAFrameIsRefusedEvenFromDestroyHooks) {
    Engine engine;
    struct Restepper : engine::Component {
        // The counter lives outside the component because it is read after the component has been
        // destroyed.
        int* nested = nullptr;
        void OnUpdate() override { Step(); }
        void OnDestroyed() override { Step(); }
        void Step() {
            // A refused step leaves the frame count as it was. Any change would add 1 to the
            // counter, so zero at the end means no nested frame ran.
            const int64_t before = GetEngine().GetTime().FrameCount();
            GetEngine().Step();
            *nested += GetEngine().GetTime().FrameCount() != before;
        }
    };
    int nested = 0;
    auto& r = engine.CreateObject("r").AddComponent<Restepper>();
    r.nested = &nested;
    engine.Step(2);
    engine.Destroy(r.GetObject());
    engine.Step();  // the destroy hook runs at this frame's end
    EXPECT_EQ(nested, 0);
    // Two frames plus one: the calls made from the update and destroy hooks added none.
    EXPECT_EQ(engine.GetTime().FrameCount(), 3);
    EXPECT_FALSE(engine.InFrame());
}

}  // namespace

namespace {

TEST(Activation, AHookThatDestroysASiblingAtOnceIsSafe) {
    Engine engine;
    SceneObject& parent = engine.CreateObject("parent");
    // Switched off while the hooks are being wired, so that both children are activated by the
    // single SetActive call below.
    parent.SetActive(false);
    SceneObject& first = engine.CreateObject("first", &parent.GetTransform());
    SceneObject& second = engine.CreateObject("second", &parent.GetTransform());
    struct Wrecker : engine::Component {
        engine::Ref<SceneObject> victim;
        void OnEnabled() override {
            // The victim is removed from the parent's children while the engine is still
            // activating them, so that walk must cope with a child vanishing before its turn.
            if (victim) GetEngine().DestroyImmediate(*victim);
        }
    };
    struct Counter : engine::Component {
        int* enabled = nullptr;
        void OnEnabled() override { ++*enabled; }
    };
    int secondEnabled = 0;
    first.AddComponent<Wrecker>().victim = engine::Ref<SceneObject>(second);
    second.AddComponent<Counter>().enabled = &secondEnabled;
    parent.SetActive(true);  // first's hook destroys second before its turn
    EXPECT_EQ(secondEnabled, 0);
    EXPECT_EQ(parent.GetTransform().ChildCount(), 1u);
}

}  // namespace

namespace {

TEST(Activation, AComponentAddedByADestroyHookGoesWithItsObject) {
    Engine engine;
    struct Late : engine::Component {
        int* updates = nullptr;
        void OnUpdate() override { ++*updates; }
    };
    struct Spawner : engine::Component {
        int* updates = nullptr;
        // The component is added to an object already being destroyed. It must go down with it and
        // never reach the update list.
        void OnDestroyed() override { GetObject().AddComponent<Late>().updates = updates; }
    };
    int updates = 0;
    SceneObject& o = engine.CreateObject("o");
    o.AddComponent<Spawner>().updates = &updates;
    engine.Step();
    engine.Destroy(o);
    // The first of these frames carries out the destroy. The other two would run Late's update if
    // the component had been left behind.
    engine.Step(3);
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(engine.ObjectCount(), 0u);
}

TEST(Activation, AChildMadeByADestroyHookGoesWithItsParent) {
    // Declared before the engine so that it outlives it, since recorders may still write during
    // teardown.
    test::Log log;
    Engine engine;
    struct Spawner : engine::Component {
        test::Log* log = nullptr;
        void OnDestroyed() override {
            // The child is hung under a transform that is itself being destroyed, so the teardown
            // has to pick up children that appear after it began.
            engine::SceneObject& child = GetEngine().CreateObject("late child", &GetTransform());
            child.AddComponent<Recorder>(*log, "late");
        }
    };
    SceneObject& o = engine.CreateObject("o");
    o.AddComponent<Spawner>().log = &log;
    engine.Step();
    engine.Destroy(o);
    engine.Step(2);
    EXPECT_EQ(engine.ObjectCount(), 0u);
    // The late child goes through a complete life, with each hook once and disabling before
    // destruction. It has no first-frame or update entry, because it is gone before another frame
    // could run them.
    EXPECT_EQ(log, (test::Log{"late:created", "late:enabled", "late:disabled", "late:destroyed"}));
}

}  // namespace
