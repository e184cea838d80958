/*
 * Drives a player through engine steps and checks how joystick input, trigger zones, the intro, a
 * carried hose and camera focus change its state and velocity. Each test builds the player through
 * the fixture, which sets its fields while the object is inactive and then activates it. Tests
 * that skip the intro save its completed flag before making the player. Events are sent through
 * the static GameplayEvents, and zones on named layers record what the player does to them. The
 * layer names, the config and the event handler are global, so the fixture undoes them at the end.
 */
#include "game/player/player.h"

#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/rigidbody.h"
#include "game/events/config_params.h"
#include "game/events/gameplay_events.h"
#include "game/events/hybrid_save_manager.h"
#include "game/interaction/player_interaction_interface.h"
#include "game/player/player_input.h"
#include "tests/game/support/game_store.h"

using engine::Vector3;
using OilField::HybridSaveManager;
using OilField::Player;

namespace {

// Layer numbers that the fixture's constructor names "Interactable" and "Pipeline"; the zones are
// placed on them by number.
constexpr int INTERACTABLE = 9, PIPELINE = 10;

// Records the calls in order, so a test can check both how often the player interacts and when it
// enters or leaves. The comma expression in TryInteract logs first and then reports success.
struct Area : engine::Component, OilField::IPlayerInteractionInterface {
    std::vector<std::string> log;
    bool TryInteract(OilField::CharacterBase&) override { return log.push_back("try"), true; }
    void OnPlayerEnter() override { log.push_back("enter"); }
    void OnPlayerExit() override { log.push_back("exit"); }
};

// A hose that is not connected and accepts every grab. Its machine stands at (0, 1, 0) with a
// radius of 25, so a player at x = 25 on the same height is exactly at the limit.
struct Hose : engine::Component, OilField::IPipelineHandle {
    int grabs = 0;
    Vector3 machine{0, 1, 0};
    bool IsConnected() const override { return false; }
    bool Grab(engine::Transform&) override { return ++grabs, true; }
    OilField::PipelineConnectorType ConnectorType() const override { return OilField::PipelineConnectorType::OIL; }
    Vector3 OwnerMachinePosition() const override { return machine; }
    float MaxMovementRadius() const override { return 25; }
    void RegisterConnectedToMachineID(const std::string&) override {}
};

struct PlayerTest : ::testing::Test {
    test_game::GameStore game;
    engine::Engine& engine = game.engine;
    int starts = 0;
    // The handler captures this fixture, so the destructor has to remove it before the counter
    // goes away.
    engine::EventToken startToken = OilField::GameplayEvents::GameStarted.Add([this] { ++starts; });

    PlayerTest() {
        engine::Layers::SetLayerName(INTERACTABLE, "Interactable");
        engine::Layers::SetLayerName(PIPELINE, "Pipeline");
        // The shared config is in place before a test makes a player. The speed of 5 is the figure
        // the velocity checks rely on.
        auto config = std::make_shared<OilField::ConfigParams>();
        config->movementSpeed = 5;
        config->rotationSpeed = 720;
        OilField::ConfigParams::SetInstance(config);
    }
    ~PlayerTest() override {
        OilField::GameplayEvents::GameStarted.Remove(startToken);
        OilField::ConfigParams::SetInstance(nullptr);
        engine::Layers::ResetToDefaults();
    }

    // Builds the player 5 units left of the origin, away from the default intro end, so reaching
    // that end shows as a change of position. The object stays inactive until its fields and intro
    // point are set, since activation lets its components start.
    engine::SceneObject& MakePlayer(Vector3 introEnd = {0, 1, 0}) {
        auto& end = engine.CreateObject("introEnd");
        end.GetTransform().SetPosition(introEnd);
        auto& o = engine.CreateObject("player");
        o.SetActive(false);
        o.GetTransform().SetPosition({-5, 1, 0});
        auto& capsule = o.AddComponent<engine::CapsuleCollider>();
        capsule.SetRadius(0.5f);
        auto& body = o.AddComponent<engine::Rigidbody>();
        body.SetUseGravity(false);
        // With gravity off and y frozen, the player stays at height 1, so the tests need no floor
        // and can compare positions exactly.
        body.SetConstraints(engine::RigidbodyConstraints::FREEZE_ROTATION | engine::RigidbodyConstraints::FREEZE_POSITION_Y);
        o.AddComponent<OilField::PlayerInput>();
        auto& player = o.AddComponent<Player>();
        // The private timer is set through the same reflection that reads content fields. It makes
        // the intro 0.5 s long, 30 frames.
        nlohmann::json fields = {{"m_introTimer", 0.5}};
        std::vector<std::string> errors;
        auto reader = engine::Fields::Reader(fields, errors);
        player.Reflect(reader);
        player.SetIntroInitPoint(&end.GetTransform());
        o.SetActive(true);
        return o;
    }
    // A 3-unit trigger box reaches 1.5 units from its centre. With the player's capsule radius of
    // 0.5, contact along x ends about 2 units away. The layer and collider are set before the
    // component under test is added.
    template <class T>
    T& Zone(const char* name, int layer, Vector3 at) {
        auto& o = engine.CreateObject(name);
        o.SetLayer(layer);
        o.GetTransform().SetPosition(at);
        auto& box = o.AddComponent<engine::BoxCollider>();
        box.SetSize({3, 3, 3});
        box.SetTrigger(true);
        return o.AddComponent<T>();
    }
    static Player& P(engine::SceneObject& o) { return *o.GetComponent<Player>(); }
    static OilField::PlayerInput& Input(engine::SceneObject& o) { return *o.GetComponent<OilField::PlayerInput>(); }
};

TEST_F(PlayerTest, ReleasedJoystickIdlesStillAndInteractsEveryIdleFrame) {
    HybridSaveManager::SaveBool(HybridSaveManager::INTRO_COMPLETED, true);
    auto& o = MakePlayer();
    auto& area = Zone<Area>("area", INTERACTABLE, {0, 1, 0});
    engine.Step(2);
    EXPECT_EQ(o.GetTransform().Position(), (Vector3{0, 1, 0})) << "a saved intro starts at its end point";
    OilField::GameplayEvents::SendIntroEvent();
    EXPECT_EQ(starts, 1) << "play starts at the intro event";
    engine.Step(2);
    ASSERT_EQ(P(o).State(), Player::States::IDLE);
    // Drops the entry and the tries of earlier frames, so the next three idle frames must account
    // for exactly three tries.
    area.log.clear();
    engine.Step(3);
    EXPECT_EQ(area.log, (std::vector<std::string>{"try", "try", "try"}));

    Input(o).ControlChanged({3, 0});  // clamped to 1
    engine.Step(10);
    EXPECT_EQ(P(o).State(), Player::States::MOVEMENT);
    // The input of 3 counts as 1, so the speed is 1 × 5. Unclamped it would be 15.
    EXPECT_NEAR(o.GetComponent<engine::Rigidbody>()->Velocity().x, 5.0f, 1e-4f);
    // Ten frames at 5 units per second cover at most about 0.83 units, so 0.5 leaves room for the
    // frame in which walking starts.
    EXPECT_GT(o.GetTransform().Position().x, 0.5f);
    area.log.clear();
    Input(o).ControlStop();
    engine.Step(2);
    EXPECT_EQ(P(o).State(), Player::States::IDLE);
    EXPECT_EQ(o.GetComponent<engine::Rigidbody>()->Velocity(), (Vector3{}));
    EXPECT_EQ(area.log, (std::vector<std::string>{"try", "try"})) << "on entering idle and on the idle frame after";

    // Walking out of the area forgets it.
    Input(o).ControlChanged({1, 0});
    // A second of walking covers about 5 units, well past the 2 at which contact with the zone
    // ends.
    engine.Step(60);
    EXPECT_EQ(area.log.back(), "exit");
    EXPECT_EQ(P(o).InteractionArea(), nullptr);
}

// No completed flag is saved here, so the intro has to play and then save the flag itself.
TEST_F(PlayerTest, AFirstVisitRunsTheIntroThenStartsPlayAfterHalfASecondOfMoving) {
    auto& o = MakePlayer({2, 1, 0});
    engine.Step(2);
    // While the intro is pending the body is kinematic, so physics does not move it. The later
    // check sees it handed back to physics.
    EXPECT_TRUE(o.GetComponent<engine::Rigidbody>()->IsKinematic());
    OilField::GameplayEvents::SendIntroEvent();
    // 45 frames are 0.75 s, enough for the 0.5 s intro to finish.
    engine.Step(45);
    EXPECT_EQ(P(o).State(), Player::States::IDLE);
    EXPECT_EQ(o.GetTransform().Position(), (Vector3{2, 1, 0}));
    EXPECT_FALSE(o.GetComponent<engine::Rigidbody>()->IsKinematic());
    EXPECT_TRUE(HybridSaveManager::GetBool(HybridSaveManager::INTRO_COMPLETED));
    EXPECT_EQ(starts, 0);
    Input(o).ControlChanged({0, 1});
    // 20 frames of walking are about 0.33 s, short of the half second. The next 30 bring it to
    // about 0.83 s, and play starts once.
    engine.Step(20);
    EXPECT_EQ(starts, 0);
    engine.Step(30);
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(P(o).GameOfficiallyStarted());
}

TEST_F(PlayerTest, TheHoseLeashAndASecondHose) {
    HybridSaveManager::SaveBool(HybridSaveManager::INTRO_COMPLETED, true);
    auto& o = MakePlayer();
    // Both hoses lie where the player starts, so either may be touched first. That is why the
    // grabs are added together below.
    auto& first = Zone<Hose>("hose", PIPELINE, {0, 1, 0});
    auto& second = Zone<Hose>("hose2", PIPELINE, {0, 1, 0});
    engine.Step(3);
    EXPECT_TRUE(P(o).HasPipeline());
    EXPECT_EQ(first.grabs + second.grabs, 1) << "touching a hose while carrying one does nothing";

    struct Case {
        const char* what;
        Vector3 at, velocity, expected;
    };
    // A time step of 0.02 s moves the player 0.1 units at speed 5. Sideways from (25, 1, 0) that
    // lands at (25, 1, 0.1), about 25.0002 from the machine and just outside the radius, so an
    // inward part is expected. From x = 10 the step stays far inside and the velocity is kept.
    const Case cases[] = {
        {"straight away at the limit stands still", {25, 1, 0}, {5, 0, 0}, {0, 0, 0}},
        {"sideways at the limit bends inward", {25, 1, 0}, {0, 0, 5}, {-5, 0, 5}},
        {"inside the reach unchanged", {10, 1, 0}, {5, 0, 0}, {5, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The player is placed directly and no frame runs between cases, so contacts and physics
        // cannot change the position or the hose it carries.
        o.GetTransform().SetPosition(c.at);
        const Vector3 v = P(o).LeashedVelocity(c.velocity, 0.02f);
        EXPECT_NEAR(v.x, c.expected.x, 0.05f);
        EXPECT_NEAR(v.y, c.expected.y, 1e-5f);
        EXPECT_NEAR(v.z, c.expected.z, 0.05f);
    }
}

TEST_F(PlayerTest, FocusAndDrillingBlockMovementSeparately) {
    HybridSaveManager::SaveBool(HybridSaveManager::INTRO_COMPLETED, true);
    auto& o = MakePlayer();
    engine.Step(2);
    OilField::GameplayEvents::SendIntroEvent();
    EXPECT_TRUE(P(o).CanMove());
    // This focus lasts 0.2 + 0.3 = 0.5 s, 30 frames, and the one sent below lasts 1 s, 60 frames.
    // Checking after 40 and after 70 frames falls between their ends and then past both.
    OilField::GameplayEvents::SendFocusCameraTargetEvent(nullptr, 0.2f, 0.3f);
    P(o).BlockMovement(OilField::CharacterBase::BLOCK_DRILLING);
    OilField::GameplayEvents::SendFocusCameraTargetEvent(nullptr, 0.5f, 0.5f);
    engine.Step(40);  // the first focus is over, the second is not
    EXPECT_FALSE(P(o).CanMove());
    engine.Step(30);
    EXPECT_FALSE(P(o).CanMove()) << "the focus ending does not end the drilling";
    // Each reason to block is lifted on its own. Movement returns only now, when the focus is over
    // and the drilling block is removed as well.
    P(o).AllowMovement(OilField::CharacterBase::BLOCK_DRILLING);
    EXPECT_TRUE(P(o).CanMove());

    Input(o).ControlChanged({1, 0});
    // The joystick is held to the right throughout, and 5 frames lie well within this 1 s focus,
    // so the idle state comes from the focus and not from missing input.
    OilField::GameplayEvents::SendFocusCameraTargetEvent(nullptr, 1, 0);
    engine.Step(5);
    EXPECT_EQ(P(o).State(), Player::States::IDLE) << "no walking during a focus";
}

}  // namespace
