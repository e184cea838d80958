// Two engines in one process: each sees its own time, its own singletons
// and its own content root, whichever was made first and whichever is
// stepped.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core_framework/utilities/scene_singleton.h"
#include "engine/content/instantiate.h"
#include "engine/content/resources.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "tests/support/temp_folder.h"

using engine::Engine;

namespace {

// Gives each engine a singleton of the same type, so a mix-up between engines shows as the wrong
// pointer.
struct Keeper : BRCore::SceneSingleton<Keeper> {
    void Init() override {}
    int value = 0;
};

// Asks the static calls from inside its own engine's frames.
struct Asker : engine::Component {
    std::vector<int64_t> frames;
    std::vector<float> scales;
    // Stays null until the first frame has run.
    Keeper* keeper = nullptr;
    std::string root;
    void OnUpdate() override {
        frames.push_back(engine::Time::FrameCount());
        scales.push_back(engine::Time::Scale());
        keeper = Keeper::Instance();
        root = engine::Resources::Root().string();
    }
};

// Builds a content root whose "Thing" carries the given name. Both roots use the same resource
// name, so the name of the created object tells which root it was read from.
std::filesystem::path ContentWith(const std::filesystem::path& base, const std::string& objectName) {
    const auto root = base / "content";
    std::filesystem::create_directories(root / "Resources");
    // The unnamed stream closes at the end of the statement, so the file is complete before an
    // engine reads it.
    std::ofstream(root / "Resources" / "Thing.json") << R"({"name": ")" + objectName + R"("})";
    return root;
}

TEST(TwoEngines, NeitherSeesTheOthersTimeSingletonsOrContent) {
    // Declared before the engines, so the folders are removed after the engines that read from
    // them.
    test_support::TempFolder folderA, folderB;
    auto a = std::make_unique<Engine>();  // made first: bound between frames
    auto b = std::make_unique<Engine>();
    // Making a second engine does not take the binding away from the first.
    ASSERT_EQ(Engine::Current(), a.get());

    const auto rootA = ContentWith(folderA.Path(), "from A");
    const auto rootB = ContentWith(folderB.Path(), "from B");
    engine::Resources::SetRoot(rootA);  // the bound engine: A
    {
        // SetRoot names no engine and acts on the bound one, so B has to be bound for this block.
        // The scope's end gives the binding back to A.
        Engine::Scope bound(*b);
        engine::Resources::SetRoot(rootB);
        // A keeps the scale 1, so the two engines can be told apart by their scales as well.
        b->GetTime().SetScale(0.5f);
    }

    Asker& askA = a->CreateObject("asker").AddComponent<Asker>();
    Asker& askB = b->CreateObject("asker").AddComponent<Asker>();
    // The steps are interleaved on purpose. With one shared frame count, A's last frame would be
    // numbered 7 and B would see 5 and 6; with separate counts A sees 1 to 5 and B sees 1 and 2.
    a->Step(4);
    b->Step(2);
    a->Step();

    EXPECT_EQ(askA.frames, (std::vector<int64_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(askB.frames, (std::vector<int64_t>{1, 2}));
    EXPECT_EQ(askA.scales.back(), 1.0f);
    EXPECT_EQ(askB.scales.back(), 0.5f);
    ASSERT_NE(askA.keeper, nullptr);
    ASSERT_NE(askB.keeper, nullptr);
    EXPECT_NE(askA.keeper, askB.keeper);
    // Different pointers alone would not show that each keeper was made in the engine that asked
    // for it.
    EXPECT_EQ(&askA.keeper->GetEngine(), a.get());
    EXPECT_EQ(&askB.keeper->GetEngine(), b.get());
    EXPECT_EQ(askA.root, rootA.string());
    EXPECT_EQ(askB.root, rootB.string());

    // Between frames, the bound engine answers; a scope reaches the other.
    EXPECT_EQ(Keeper::Instance(), askA.keeper);
    EXPECT_EQ(engine::Time::FrameCount(), 5);
    // Uses the bound engine twice over, for the content root and for the scene that receives the
    // object.
    engine::SceneObject* thingA = engine::Instantiate("Thing");
    engine::SceneObject* thingB = nullptr;
    {
        Engine::Scope bound(*b);
        EXPECT_EQ(Keeper::Instance(), askB.keeper);
        EXPECT_EQ(engine::Time::FrameCount(), 2);
        thingB = engine::Instantiate("Thing");
    }
    ASSERT_NE(thingA, nullptr);
    ASSERT_NE(thingB, nullptr);
    EXPECT_EQ(thingA->Name(), "from A");
    EXPECT_EQ(&thingA->GetEngine(), a.get());
    EXPECT_EQ(thingB->Name(), "from B");
    EXPECT_EQ(&thingB->GetEngine(), b.get());
    EXPECT_EQ(Engine::Current(), a.get()) << "a scope gives the binding back";

    // Destroying the bound engine leaves none bound, never a dangling one.
    a.reset();
    EXPECT_EQ(Engine::Current(), nullptr);
    // With no engine bound, the read answers null, although B is alive and still has its own
    // keeper.
    EXPECT_EQ(Keeper::Instance(), nullptr);
    // B binds itself for the frame, so its asker works as before, and afterwards the binding goes
    // back to none.
    b->Step();
    EXPECT_EQ(askB.frames.back(), 3);
    EXPECT_EQ(Engine::Current(), nullptr);
    engine::Resources::SetRoot({});
}

TEST(TwoEngines, HooksRunOutsideAFrameBindTheirOwnEngine) {
    Engine a;
    Engine b;
    struct Creator : engine::Component {
        Keeper* keeper = nullptr;
        // Runs inside AddComponent. The static call names no engine, so it finds the right one
        // only if B is bound while the hook runs.
        void OnCreated() override { keeper = Keeper::Instance(); }
    };
    Creator& made = b.CreateObject("creator").AddComponent<Creator>();  // outside any frame, A bound
    ASSERT_NE(made.keeper, nullptr);
    EXPECT_EQ(&made.keeper->GetEngine(), &b);
    // The hook's binding to B was temporary, and A is bound again.
    EXPECT_EQ(Engine::Current(), &a);
}

}  // namespace
