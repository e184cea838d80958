/*
 * Checks the life of scene singletons inside a running engine: creation on first read, a placed
 * instance taking over, duplicates, quitting, destruction and renewal. The two small singleton
 * types record what happens to them, and the tests step the engine where an effect waits for the
 * end of a frame. The last tests cover two classes used with singletons, RoutineRunner, which runs
 * coroutines for objects that are not components, and BaseBehaviour, which cancels remembered
 * image requests when destroyed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core_framework/utilities/base_behaviour.h"
#include "core_framework/utilities/routine_runner.h"
#include "core_framework/utilities/scene_singleton.h"
#include "engine/core/engine.h"

using engine::Engine;

namespace singleton_test {

// Counts Init calls twice, per type and per object, so a test can tell whether one object was
// initialised again or a second one was made. The static count outlives an engine and has to be
// reset before a test relies on it.
struct Counting : BRCore::SceneSingleton<Counting> {
    static inline int s_inits = 0;
    int initsOfThis = 0;
    int updates = 0;
    void OnUpdate() override { ++updates; }
    void Init() override {
        ++s_inits;
        ++initsOfThis;
    }
};

struct Other : BRCore::SceneSingleton<Other> {
    void Init() override {}
};

}  // namespace singleton_test

using singleton_test::Counting;
using singleton_test::Other;

namespace {

struct SceneSingletonTest : ::testing::Test {
    Engine engine;
    SceneSingletonTest() { Counting::s_inits = 0; }

    // Looks at root objects of each scene and does not descend to children.
    size_t ObjectsNamed(const std::string& name) {
        size_t n = 0;
        for (engine::Scene* scene : engine.Scenes())
            for (engine::SceneObject* root : scene->RootObjects())
                if (root->Name() == name) ++n;
        return n;
    }
};

}  // namespace

TEST_F(SceneSingletonTest, FirstReadCreatesOneObjectNamedAfterTheTypeAndInitsOnce) {
    EXPECT_FALSE(Counting::Exist());
    Counting* first = Counting::Instance();
    ASSERT_NE(first, nullptr);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Counting::Instance(), first);
    engine.Step(3);
    EXPECT_EQ(Counting::Instance(), first);

    EXPECT_EQ(Counting::s_inits, 1);
    EXPECT_TRUE(Counting::Exist());
    EXPECT_TRUE(Counting::IsTemporaryInstance());
    // The object takes the type's qualified name, so this text and the ones like it depend on
    // Counting staying in the named namespace.
    EXPECT_EQ(first->GetObject().Name(), "singleton_test::Counting");
    EXPECT_EQ(ObjectsNamed("singleton_test::Counting"), 1u);
    EXPECT_EQ(first->GetObject().GetScene(), &engine.PersistentScene());
    EXPECT_FALSE(Other::Exist());  // records are per type
}

TEST_F(SceneSingletonTest, AnInstanceInTheSceneServesAndALaterOneDestroysItself) {
    Counting& placed = engine.CreateObject("Managers").AddComponent<Counting>();
    // Init has already run when AddComponent returns, before anything asks for Instance.
    EXPECT_EQ(Counting::s_inits, 1);
    EXPECT_EQ(Counting::Instance(), &placed);
    EXPECT_FALSE(Counting::IsTemporaryInstance());
    EXPECT_EQ(placed.GetObject().GetScene(), &engine.PersistentScene());

    engine::SceneObject& later = engine.CreateObject("Duplicate");
    // The reference turns false when its object is destroyed, so it can still be tested after the
    // step, when a plain pointer would dangle.
    engine::Ref<Counting> duplicate(&later.AddComponent<Counting>());
    EXPECT_EQ(Counting::s_inits, 1);
    EXPECT_EQ(duplicate->initsOfThis, 0);
    // The duplicate is switched off at once, without Init, but exists until the frame ends.
    EXPECT_FALSE(duplicate->IsActiveAndEnabled());
    engine.Step();
    EXPECT_GT(placed.updates, 0);
    EXPECT_FALSE(duplicate);  // gone at the end of the frame
    EXPECT_EQ(Counting::Instance(), &placed);
    EXPECT_EQ(ObjectsNamed("singleton_test::Counting"), 0u);
}

TEST_F(SceneSingletonTest, NothingIsCreatedOnceTheApplicationQuits) {
    // Made before the quit, while Counting is not, so the test separates refusing to create from
    // refusing to answer.
    Other* other = Other::Instance();
    engine.SendApplicationQuit();
    EXPECT_TRUE(Counting::IsQuitting());
    EXPECT_EQ(Counting::Instance(), nullptr);
    EXPECT_EQ(ObjectsNamed("singleton_test::Counting"), 0u);
    EXPECT_EQ(Other::Instance(), other);  // what exists still answers
}

TEST_F(SceneSingletonTest, ADestroyedInstanceIsReplacedAndInitialisedAgain) {
    Counting* first = Counting::Instance();
    engine.Destroy(first->GetObject());
    // Destroy takes effect at the end of a frame, so the old instance is gone only after this
    // step.
    engine.Step();
    EXPECT_FALSE(Counting::Exist());
    Counting* second = Counting::Instance();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->initsOfThis, 1);
    EXPECT_EQ(Counting::s_inits, 2);
}

TEST(SceneSingletonEngines, EachEngineStartsClean) {
    // No fixture is used here because its engine would exist beside the two under test, so the
    // count is reset by hand.
    Counting::s_inits = 0;
    {
        Engine first;
        Counting::Instance();
        // The quit state must end with this engine: the second one can create its own instance,
        // which brings the count to 2.
        first.SendApplicationQuit();
    }
    Engine second;
    EXPECT_FALSE(Counting::IsQuitting());
    EXPECT_FALSE(Counting::Exist());
    ASSERT_NE(Counting::Instance(), nullptr);
    EXPECT_EQ(Counting::s_inits, 2);
}

namespace {

// Keeps the pointer for as long as it is suspended, so the counter must outlive the routine. It
// adds one per frame and ends on the resume that finds the limit reached.
engine::Routine CountFrames(int* frames, int limit) {
    while (*frames < limit) {
        ++*frames;
        co_await engine::NextFrame{};
    }
}

}  // namespace

TEST_F(SceneSingletonTest, RoutineRunnerRunsAndStopsRoutinesOfPlainObjects) {
    int frames = 0, stopped = 0;
    engine::RoutineHandle done = BRCore::RoutineRunner::Run(CountFrames(&frames, 3));
    engine::RoutineHandle halted = BRCore::RoutineRunner::Run(CountFrames(&stopped, 100));
    EXPECT_EQ(frames, 1);  // the first step runs at once
    // Both counters go from 1 to 3. The first routine is still waiting at that point and ends on
    // the next step, when 3 < 3 fails; the second would go on to 100 if it were not stopped.
    engine.Step(2);
    BRCore::RoutineRunner::Stop(halted);
    engine.Step(5);
    EXPECT_EQ(frames, 3);
    EXPECT_FALSE(done.IsRunning());
    EXPECT_EQ(stopped, 3);
    EXPECT_FALSE(halted.IsRunning());
    // The two routines share one runner object.
    EXPECT_EQ(ObjectsNamed("BRCore::RoutineRunner"), 1u);
}

TEST_F(SceneSingletonTest, DestroyedBehaviourCancelsItsImageRequests) {
    std::vector<std::string> cancelled;
    BRCore::BaseBehaviour::SetImageRequestCanceller([&](const std::string& key) { cancelled.push_back(key); });
    Other* other = Other::Instance();
    // The list does not exist until a first request is remembered.
    EXPECT_EQ(other->ImageRequests(), nullptr);
    other->RememberImageRequest("banner");
    other->RememberImageRequest("avatar");
    engine.Destroy(other->GetObject());
    engine.Step();
    EXPECT_EQ(cancelled, (std::vector<std::string>{"banner", "avatar"}));
    // The canceller is static and refers to the local vector, so it is cleared before the vector
    // goes away.
    BRCore::BaseBehaviour::SetImageRequestCanceller(nullptr);
}
