#include "gameplay_toolkit/levels/scene_handler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>
#include <fstream>
#include <string>
#include <vector>

#include "engine/content/resources.h"
#include "engine/content/type_registry.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/platform/log.h"
#include "engine/scene/scene_manager.h"
#include "gameplay_toolkit/levels/level_looping.h"
#include "gameplay_toolkit/levels/level_order_manager.h"
#include "gameplay_toolkit/levels/scene_root.h"
#include "support/temp_folder.h"

using namespace BRGameplay;
using engine::Vector3;

namespace {

// Runs a function from its update hook, once.
struct Caller : engine::Component {
    std::function<void()> once;
    void OnUpdate() override {
        if (auto f = std::exchange(once, {})) f();
    }
};

// Stage scenes whose roots start at `start` and end at `end`, leaving in `forward`.
struct SceneHandlerTest : ::testing::Test {
    test_support::TempFolder folder;
    engine::TypeRegistry registry;
    engine::Engine engine;
    SceneHandler* handler = nullptr;

    SceneHandlerTest() {
        std::filesystem::create_directories(folder.Path() / "Scenes");
        engine::Resources::SetRoot(folder.Path());
        engine::Resources::SetRegistry(&registry);
        registry.RegisterComponent<SceneRoot>("SceneRoot");
        registry.RegisterComponent<SceneHandler>("SceneHandler");
        Scenes().SetRegistry(&registry);
        //                 start          end            forward
        Write("Straight", "[0, 0, -1]", "[0, 0, 10]", "[0, 0, 1]");
        Write("TurnRight", "[0, 0, 0]", "[5, 0, 5]", "[1, 0, 0]");
        Write("Offset", "[2, 0, 0]", "[2, 0, 4]", "[0, 0, 1]");
        std::ofstream(folder.Path() / "Scenes" / "NoRoot.json") << R"({"objects": [{"name": "Decor"}]})";
        handler = &engine.CreateObject("Handler").AddComponent<SceneHandler>();
    }
    ~SceneHandlerTest() override {
        engine::Resources::SetRegistry(nullptr);
        engine::Resources::SetRoot({});
    }
    engine::SceneManager& Scenes() { return engine.GetSubsystem<engine::SceneManager>(); }
    void Write(const std::string& name, const std::string& start, const std::string& end, const std::string& forward) {
        std::ofstream(folder.Path() / "Scenes" / (name + ".json"))
            << R"({"objects": [{"name": ")" << name << R"(Root", "components": [{"type": "SceneRoot", "fields": {"m_startPosition": )"
            << start << R"(, "m_endPosition": )" << end << R"(, "m_endPointForward": )" << forward << "}}]}]}";
    }
    std::vector<Vector3> RootPositions(const std::string& key) {
        std::vector<Vector3> out;
        for (SceneRoot* root : handler->GetAllRootsForScenario(key)) out.push_back(root->GetObject().GetTransform().Position());
        return out;
    }
    int Count(const std::string& scene) {
        int n = 0;
        for (engine::Scene* s : Scenes().LoadedScenes()) n += s->Name() == scene;
        return n;
    }
};

void ExpectNear(const Vector3& a, const Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(SceneHandlerTest, RootsChainEndToEndAndTurnWithOrientation) {
    handler->SetUseOrientation(true);
    std::vector<std::string> log;
    // Asked from inside a frame, as the level manager does.
    engine.CreateObject("Caller").AddComponent<Caller>().once = [&] {
        handler->LoadScenario("l0s0", {"Straight", "TurnRight", "Straight"}, [&] {
            log.push_back("loaded with " + std::to_string(handler->GetAllRootsForScenario("l0s0").size()) + " roots");
        });
    };
    engine.Step();
    EXPECT_TRUE(log.empty()) << "the callback waits a frame after the request";
    EXPECT_EQ(handler->GetAllRootsForScenario("l0s0").size(), 3u) << "created at the end of the frame";
    engine.Step();
    ASSERT_EQ(log, std::vector<std::string>{"loaded with 3 roots"});

    const auto roots = handler->GetAllRootsForScenario("l0s0");
    const auto positions = RootPositions("l0s0");
    // First root: its start point (0,0,-1) on the origin.
    ExpectNear(positions[0], {0, 0, 1});
    // Second: starts at the first one's end (0,0,11), facing +z still.
    ExpectNear(positions[1], {0, 0, 11});
    // Third: turned to +x (the second root left that way); its start
    // (0,0,-1) turned becomes (-1,0,0), so it sits one unit past (5,0,16).
    ExpectNear(positions[2], {6, 0, 16});
    ExpectNear(roots[2]->GetObject().GetTransform().Forward(), {1, 0, 0});
    // The next scenario continues at the last end point, (6,0,16) + 10 * x.
    ExpectNear(handler->PositionForNextRoot(), {16, 0, 16});
    ExpectNear(handler->OrientationForNextRoot(), {0, 0, 0});  // cleared once loaded
}

TEST_F(SceneHandlerTest, StartPositionModes) {
    handler->SetSceneStartOffset({0, 1, 0});
    struct Step {
        const char* key;
        bool reset;
        bool keep;
        Vector3 firstRoot;
        Vector3 lastStart;
    };
    // Straight's start point is (0,0,-1): a root sits one unit past where it starts.
    const Step steps[] = {
        {"a", false, false, {0, 1, 1}, {0, 0, 0}},      // from the origin plus the offset
        {"b", false, false, {0, 2, 12}, {0, 1, 11}},    // continues at a's end (0,1,11) plus the offset
        {"b", false, true, {0, 2, 12}, {0, 1, 11}},     // rebuilt in place after an unload
        {"c", true, false, {0, 1, 1}, {0, 0, 0}},       // reset: the offset alone
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.key + std::string(s.keep ? " keep" : s.reset ? " reset" : ""));
        if (handler->HasScenario(s.key)) {
            handler->UnloadScenario(s.key);
            engine.Step();
        }
        handler->LoadScenario(s.key, "Straight", {}, s.reset, s.keep);
        engine.Step();
        engine.Step();
        ASSERT_EQ(RootPositions(s.key).size(), 1u);
        ExpectNear(RootPositions(s.key)[0], s.firstRoot);
        ExpectNear(handler->LastScenarioStartlPosition(), s.lastStart);
    }
}

TEST_F(SceneHandlerTest, UnloadRemovesTheScenesAlsoOfAScenarioWithoutRootsAndCopiesOfOneScene) {
    handler->LoadScenario("roots", {"Straight", "Offset", "Straight"});
    handler->LoadScenario("bare", "NoRoot");
    engine.Step();
    engine.Step();
    EXPECT_EQ(Count("Straight"), 2);
    EXPECT_EQ(Count("Offset"), 1);
    EXPECT_EQ(Count("NoRoot"), 1);

    int done = 0;
    handler->UnloadScenario("bare", [&] { ++done; });
    engine.Step();
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(handler->HasScenario("bare"));
    EXPECT_EQ(Count("NoRoot"), 0) << "a scenario without roots unloads too";

    handler->UnloadScenario("roots", [&] { ++done; });
    engine.Step();
    EXPECT_EQ(done, 2);
    EXPECT_EQ(Count("Straight"), 0) << "both copies go, each by its own handle";
    EXPECT_EQ(Count("Offset"), 0);
    EXPECT_TRUE(handler->GetAllRootsForScenario("roots").empty());

    handler->UnloadAll([&] { ++done; });  // nothing loaded: the callback still comes a frame later
    EXPECT_EQ(done, 2);
    engine.Step();
    EXPECT_EQ(done, 3);
}

TEST_F(SceneHandlerTest, ARootOutsideAnyScenarioIsPlacedButBelongsToNone) {
    engine::LogCapture log;
    ASSERT_TRUE(Scenes().LoadScene("Offset", engine::LoadMode::Additive));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
    ExpectNear(handler->PositionForNextRoot(), {0, 0, 4});  // (-2,0,0) + (2,0,4)
    handler->LoadScenario("next", "Straight");
    engine.Step();
    engine.Step();
    ExpectNear(RootPositions("next")[0], {0, 0, 5});
    EXPECT_EQ(handler->GetAllRootsForScenario("never loaded").size(), 0u);
}

TEST(LevelOrder, LoopedIndicesAndScenarioKeys) {
    struct Case {
        int index, count, buffer, expected;
    };
    const Case cases[] = {
        {9, 10, 3, 9},   {10, 10, 3, 7}, {11, 10, 3, 8}, {12, 10, 3, 9}, {13, 10, 3, 7},
        {5, 5, 2, 3},    {6, 5, 2, 4},   {7, 5, 2, 3},
        {7, 5, 0, 4},    // a buffer of 0 repeats the last level, no division by zero
        {7, 5, 9, 2},    // a buffer above the count repeats the whole list
        {-1, 5, 2, -1},  // no such level
        {0, 0, 2, -1},   // an empty list has none
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.index << " of " << c.count << " buffer " << c.buffer);
        EXPECT_EQ(LoopedLevelIndex(c.index, c.count, c.buffer), c.expected);
    }
    EXPECT_EQ(LevelOrderManager::GetSenarioKey(0, 0), "l0s0");
    EXPECT_EQ(LevelOrderManager::GetSenarioKey(2, 1), "l2s1");
}

}  // namespace
