// The engine visits a component only for the hooks its type overrides.

#include <gtest/gtest.h>

#include "engine/content/type_registry.h"
#include "engine/core/engine.h"
#include "recorder.h"

using engine::Component;
using engine::Engine;
using engine::Hook::APPLICATION_PAUSE;
using engine::Hook::APPLICATION_QUIT;
using engine::Hook::LATE_UPDATE;
using engine::Hook::LOW_MEMORY;
using engine::Hook::PHYSICS_STEP;
using engine::Hook::UPDATE;
using test::Frame;

namespace {

struct NoHooks : Component {
    int value = 0;
    void OnEnabled() override { ++value; }
};
struct UpdateOnly : Component {
    void OnUpdate() override {}
};
// Overrides kept out of reach still count.
class PrivateHooks : public Component {
    void OnLateUpdate() override {}
    void OnLowMemory() override {}
};
struct ViaBase : UpdateOnly {};  // inherits its base's override
struct AppEvents : Component {
    void OnApplicationPause(bool) override {}
    void OnApplicationQuit() override {}
};
struct Everything : test::Recorder {
    using Recorder::Recorder;
};

TEST(HookLists, ATypeIsListedForTheHooksItOverrides) {
    const struct {
        const char* type;
        uint32_t hooks;
        uint32_t expected;
    } cases[] = {
        {"no hooks", engine::HooksOf<NoHooks>(), 0},
        {"update only", engine::HooksOf<UpdateOnly>(), UPDATE},
        {"private overrides", engine::HooksOf<PrivateHooks>(), LATE_UPDATE | LOW_MEMORY},
        {"through a base", engine::HooksOf<ViaBase>(), UPDATE},
        {"application events", engine::HooksOf<AppEvents>(), APPLICATION_PAUSE | APPLICATION_QUIT},
        {"recorder", engine::HooksOf<Everything>(), PHYSICS_STEP | UPDATE | LATE_UPDATE | APPLICATION_PAUSE | APPLICATION_QUIT},
    };
    for (const auto& c : cases) EXPECT_EQ(c.hooks, c.expected) << c.type;
}

TEST(HookLists, EveryWayOfMakingAComponentKnowsItsHooks) {
    Engine engine;
    engine::SceneObject& o = engine.CreateObject("o");
    EXPECT_EQ(o.AddComponent<UpdateOnly>().Hooks(), UPDATE);

    engine::TypeRegistry registry;
    registry.RegisterComponent<PrivateHooks>("PrivateHooks");
    EXPECT_EQ(registry.CreateComponent("PrivateHooks")->Hooks(), LATE_UPDATE | LOW_MEMORY);

    // Made without its type at hand: every list, so nothing is missed.
    std::unique_ptr<Component> plain = std::make_unique<NoHooks>();
    EXPECT_EQ(o.AddComponent(std::move(plain)).Hooks(), engine::Hook::ALL);
}

// Writes its update and late-update hooks, and can destroy another
// component at once from inside its update.
struct Writer : Component {
    Writer(test::Log& log, std::string tag, int order = engine::UpdateSlot::DEFAULT)
        : m_log(&log), m_tag(std::move(tag)), m_order(order) {}
    int UpdateOrder() const override { return m_order; }
    void OnUpdate() override {
        m_log->push_back(m_tag + ":update");
        if (victim) GetEngine().DestroyImmediate(victim->GetObject());
        victim = nullptr;
    }
    test::Log* m_log;
    std::string m_tag;
    int m_order;
    Component* victim = nullptr;
};
struct LateWriter : Component {
    LateWriter(test::Log& log, std::string tag) : m_log(&log), m_tag(std::move(tag)) {}
    void OnLateUpdate() override { m_log->push_back(m_tag + ":late"); }
    test::Log* m_log;
    std::string m_tag;
};

TEST(HookLists, ListsKeepUpdateOrderAndHolesAcrossHooks) {
    test::Log log;
    Engine engine;
    engine.GetTime().SetFixedDelta(1.0f / 60.0f);
    engine.CreateObject("idle").AddComponent<NoHooks>();
    Writer& a = engine.CreateObject("a").AddComponent<Writer>(log, "a");
    engine.CreateObject("b").AddComponent<LateWriter>(log, "b");
    Writer& c = engine.CreateObject("c").AddComponent<Writer>(log, "c");
    engine.CreateObject("all").AddComponent<test::Recorder>(log, "all");
    // Added last with an early slot: first on the update list only.
    engine.CreateObject("early").AddComponent<Writer>(log, "early", engine::UpdateSlot::EARLY);
    engine.Step();
    EXPECT_EQ(Frame(engine, log), (test::Log{"all:physics", "early:update", "a:update", "c:update", "all:update",
                                             "b:late", "all:late"}));

    // a destroys c while the update list is walked: c is skipped this frame
    // and gone from every list after.
    a.victim = &c;
    EXPECT_EQ(Frame(engine, log), (test::Log{"all:physics", "early:update", "a:update", "all:update", "b:late",
                                             "all:late"}));
    EXPECT_EQ(Frame(engine, log), (test::Log{"all:physics", "early:update", "a:update", "all:update", "b:late",
                                             "all:late"}));

    log.clear();
    engine.SendApplicationPause(true);
    engine.SendApplicationQuit();
    EXPECT_EQ(log, (test::Log{"all:pause", "all:quit"}));
}

}  // namespace
