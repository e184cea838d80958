// Loading and unloading scenes: at once, over frames with activation held
// back, single and additive, and from inside a frame.

#include "engine/content/content_fixture.h"

namespace engine::test {
namespace {

// Records, in its late update, whether a scene of the given name is loaded.
class SceneWatcher : public Component {
public:
    // Must be set before the first frame that should count, since every late update looks this
    // name up afresh.
    std::string m_scene;
    // Gets one entry per late update, so its length also shows how many frames ran since the last
    // clear.
    std::vector<bool> m_seen;
    void OnLateUpdate() override {
        m_seen.push_back(GetEngine().GetSubsystem<SceneManager>().GetSceneByName(m_scene) != nullptr);
    }
};

// Loads a scene from its update hook, once.
class SceneSwitcher : public Component {
public:
    // Read inside the update hook, so a test sets it after AddComponent and before the next Step.
    std::string m_scene;
    bool m_done = false;
    bool m_result = false;
    void OnUpdate() override {
        if (m_done) return;
        // Set before the load call, so later updates of the same object return early and cannot
        // ask for the scene again.
        m_done = true;
        m_result = GetEngine().GetSubsystem<SceneManager>().LoadScene(m_scene, LoadMode::Single);
    }
};

// Fixture that puts three small scenes on disk and keeps a log of load and unload events. The
// events share one list, so a test can check their order against each other as well as their text.
class SceneManagerTest : public ContentTest {
protected:
    SceneManagerTest() {
        // Each name gives a root with one child, both carrying a Probe. For "A" the objects are
        // ARoot and AChild, so an entry in the hook log tells which scene it came from.
        for (const char* name : {"A", "B", "C"})
            WriteScene(name, std::string(R"({"objects": [{"name": ")") + name +
                                 R"(Root", "components": [{"type": "Probe"}], "children": [{"name": ")" + name +
                                 R"(Child", "components": [{"type": "Probe"}]}]}]})");
        // Entries read like "loaded A single" or "unloaded A". The tests compare whole strings, so
        // a change of wording here breaks their expected lists.
        Scenes().sceneLoaded.Add([this](Scene& s, LoadMode mode) {
            m_events.push_back("loaded " + s.Name() + (mode == LoadMode::Single ? " single" : " additive"));
        });
        Scenes().sceneUnloaded.Add([this](const std::string& name) { m_events.push_back("unloaded " + name); });
    }
    // Copies the names in the manager's own order, which the tests rely on. The starting scene
    // "Untitled" is listed while it is loaded; the persistent scene is not.
    std::vector<std::string> LoadedNames() {
        std::vector<std::string> names;
        for (Scene* s : Scenes().LoadedScenes()) names.push_back(s->Name());
        return names;
    }
    std::vector<std::string> m_events;
};

TEST_F(SceneManagerTest, AsyncLoadWaitsAtNinetyUntilAllowedThenActivatesAtFrameEnd) {
    SceneObject& keeper = m_engine.CreateObject("Keeper");
    // The watcher must outlive the single load it observes, so its object is moved out of the
    // scene that will be replaced.
    m_engine.KeepAcrossSceneLoads(keeper);
    auto& watcher = keeper.AddComponent<SceneWatcher>();
    watcher.m_scene = "A";

    auto load = Scenes().LoadSceneAsync("A", LoadMode::Single);
    ASSERT_NE(load, nullptr);
    // Has to come before the first Step, or the load could finish before the test sees it held.
    load->SetAllowActivation(false);
    int completions = 0;
    load->completed.Add([&](AsyncLoad& l) {
        ++completions;
        EXPECT_EQ(&l, load.get());
    });

    float last = load->Progress();
    EXPECT_EQ(last, 0.0f);
    // Ten frames are enough for the load to reach its held value. Comparing with the previous
    // frame each time catches a drop that a check after the loop would miss.
    for (int frame = 0; frame < 10; ++frame) {
        m_engine.Step();
        EXPECT_GE(load->Progress(), last) << "progress never goes back";
        last = load->Progress();
    }
    EXPECT_FLOAT_EQ(load->Progress(), SceneManager::HELD_PROGRESS);
    EXPECT_FALSE(load->IsDone());
    EXPECT_EQ(Scenes().GetSceneByName("A"), nullptr);
    EXPECT_EQ(m_engine.FindObject("ARoot"), nullptr) << "built objects stay out of sight";
    EXPECT_TRUE(HookLog().empty()) << "no hook runs before activation";
    EXPECT_EQ(completions, 0);

    // Drops the entries of the ten held frames, so the list below holds the activating frame
    // alone.
    watcher.m_seen.clear();
    load->SetAllowActivation(true);
    m_engine.Step();
    // The single false comes from the late update of this same Step, which ran before activation.
    // The checks that follow show the load was done by the time Step returned.
    EXPECT_EQ(watcher.m_seen, (std::vector<bool>{false})) << "activation waits for the end of the frame";
    EXPECT_TRUE(load->IsDone());
    EXPECT_TRUE(load->Succeeded());
    EXPECT_FLOAT_EQ(load->Progress(), 1.0f);
    EXPECT_EQ(completions, 1);
    ASSERT_NE(load->GetScene(), nullptr);
    EXPECT_EQ(&Scenes().ActiveScene(), load->GetScene());
    EXPECT_EQ(LoadedNames(), (std::vector<std::string>{"A"})) << "single mode replaced the starting scene";
    // A parent is created and enabled before its child is created. The log was empty while the
    // load was held, so all four entries come from the activation.
    EXPECT_EQ(HookLog(), (std::vector<std::string>{"created ARoot", "enabled ARoot", "created AChild", "enabled AChild"}));
    EXPECT_EQ(m_events, (std::vector<std::string>{"unloaded Untitled", "loaded A single"}));
    EXPECT_EQ(keeper.GetScene(), &m_engine.PersistentScene()) << "kept objects survive";
}

TEST_F(SceneManagerTest, SingleReplacesEverySceneButThePersistentOneAdditiveAdds) {
    // Called outside a frame, LoadScene takes effect before it returns, so objects can be looked
    // up without a Step.
    ASSERT_TRUE(Scenes().LoadScene("A"));
    SceneObject* kept = m_engine.FindObject("ARoot");
    ASSERT_NE(kept, nullptr);
    // Moves ARoot together with its child out of scene A. That is why the hook log further down
    // has no "destroyed ARoot" or "destroyed AChild", although A itself is unloaded.
    m_engine.KeepAcrossSceneLoads(*kept);
    ASSERT_TRUE(Scenes().LoadScene("B", LoadMode::Additive));
    EXPECT_EQ(LoadedNames(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(Scenes().ActiveScene().Name(), "A") << "additive leaves the active scene";

    // Thirty frames are about half a second, so the clock is well past 0.4 and the zero at the end
    // can only come from the single load.
    m_engine.Step(30);
    EXPECT_GT(m_engine.GetTime().SinceSceneLoad(), 0.4);
    m_events.clear();
    HookLog().clear();
    ASSERT_TRUE(Scenes().LoadScene("C", LoadMode::Single));

    EXPECT_EQ(LoadedNames(), (std::vector<std::string>{"C"}));
    EXPECT_EQ(Scenes().ActiveScene().Name(), "C");
    EXPECT_EQ(m_events, (std::vector<std::string>{"unloaded A", "unloaded B", "loaded C single"}));
    EXPECT_EQ(HookLog(), (std::vector<std::string>{"destroyed BRoot", "destroyed BChild", "created CRoot",
                                                   "enabled CRoot", "created CChild", "enabled CChild"}))
        << "old scenes go before the new one's hooks run";
    EXPECT_EQ(m_engine.FindObject("ARoot"), kept) << "the object kept across loads stays";
    EXPECT_EQ(m_engine.GetTime().SinceSceneLoad(), 0.0);
}

TEST_F(SceneManagerTest, UnloadHappensAtTheEndOfTheFrame) {
    ASSERT_TRUE(Scenes().LoadScene("A"));
    ASSERT_TRUE(Scenes().LoadScene("B", LoadMode::Additive));
    m_events.clear();

    auto unload = Scenes().UnloadSceneAsync("B");
    ASSERT_NE(unload, nullptr);
    // The request alone changes nothing: B can still be found and the handle is not done until a
    // frame has run.
    EXPECT_NE(Scenes().GetSceneByName("B"), nullptr);
    EXPECT_FALSE(unload->IsDone());
    m_engine.Step();
    EXPECT_TRUE(unload->IsDone());
    EXPECT_EQ(Scenes().GetSceneByName("B"), nullptr);
    EXPECT_EQ(LoadedNames(), (std::vector<std::string>{"A"}));
    EXPECT_EQ(m_events, (std::vector<std::string>{"unloaded B"}));

    EXPECT_EQ(Scenes().UnloadSceneAsync("B"), nullptr) << "no loaded scene of that name";
    // The persistent scene cannot be unloaded by name, so this gives null just as an unknown name
    // does.
    EXPECT_EQ(Scenes().UnloadSceneAsync("Persistent"), nullptr);
}

TEST_F(SceneManagerTest, LoadFromInsideAFrameActivatesAtItsEnd) {
    ASSERT_TRUE(Scenes().LoadScene("A"));
    SceneObject* root = m_engine.FindObject("ARoot");
    ASSERT_NE(root, nullptr);
    auto& switcher = root->AddComponent<SceneSwitcher>();
    switcher.m_scene = "B";
    // Loading A has already logged its own created and enabled hooks. They are cleared so the list
    // below starts with the switch to B.
    HookLog().clear();

    m_engine.Step();  // the switcher's update asks for B; A's objects go at the frame end

    EXPECT_TRUE(Scenes().LastErrors().empty());
    EXPECT_EQ(LoadedNames(), (std::vector<std::string>{"B"}));
    EXPECT_EQ(HookLog(), (std::vector<std::string>{"destroyed ARoot", "destroyed AChild", "created BRoot",
                                                   "enabled BRoot", "created BChild", "enabled BChild"}));
}

TEST_F(SceneManagerTest, AsyncLoadOfABrokenSceneFinishesUnsucceededAndLeavesNothing) {
    // The text is valid JSON, but true is not a number for m_speed, so the failure appears while
    // the scene is built and not when the file is parsed.
    WriteScene("Broken", R"({"objects": [{"name": "Root", "components": [{"type": "Probe", "fields": {"m_speed": true}}]}]})");
    auto load = Scenes().LoadSceneAsync("Broken", LoadMode::Single);
    // A scene file that exists gives a handle even when its content is bad; the error is reported
    // through that handle. A missing file gives null at once, as the last line of this test
    // checks.
    ASSERT_NE(load, nullptr);
    bool completed = false;
    load->completed.Add([&](AsyncLoad&) { completed = true; });
    // Counted after the request and before any frame, so a half-built scene left behind by the
    // failed load would raise the number.
    const size_t scenesBefore = m_engine.Scenes().size();

    m_engine.Step(5);

    EXPECT_TRUE(load->IsDone());
    EXPECT_FALSE(load->Succeeded());
    EXPECT_TRUE(completed);
    EXPECT_EQ(load->GetScene(), nullptr);
    ASSERT_EQ(load->Errors().size(), 1u);
    EXPECT_EQ(load->Errors()[0],
              R"(content/Scenes/Broken.json: object "Root", component "Probe", field "m_speed": expected a number)");
    EXPECT_EQ(m_engine.Scenes().size(), scenesBefore);
    EXPECT_EQ(Scenes().ActiveScene().Name(), "Untitled") << "the scene that was there stays";
    EXPECT_EQ(m_engine.ObjectCount(), 0u);
    EXPECT_EQ(Scenes().LoadSceneAsync("Missing"), nullptr);
}

TEST_F(SceneManagerTest, QueuedLoadsRunInOrderBehindAHeldOne) {
    auto first = Scenes().LoadSceneAsync("A", LoadMode::Additive);
    auto second = Scenes().LoadSceneAsync("B", LoadMode::Additive);
    // Only the first load is held. The second may activate, so its zero progress below comes from
    // waiting its turn.
    first->SetAllowActivation(false);
    m_engine.Step(10);
    EXPECT_FLOAT_EQ(first->Progress(), SceneManager::HELD_PROGRESS);
    EXPECT_EQ(second->Progress(), 0.0f) << "the second waits for the held one";
    first->SetAllowActivation(true);
    m_engine.Step(10);
    EXPECT_TRUE(first->Succeeded());
    EXPECT_TRUE(second->Succeeded());
    // Additive loads keep "Untitled", and the new scenes follow in the order they were requested.
    EXPECT_EQ(LoadedNames(), (std::vector<std::string>{"Untitled", "A", "B"}));
}

}  // namespace
}  // namespace engine::test
