/*
 * Drives the physics world through a running engine: bodies against walls, trigger messages, layer
 * rules, queries, forces and repeatability. Most scenes are built with the fixture's helpers,
 * stepped for a number of 1/60 s frames, and then judged by positions or by an ordered log of
 * trigger messages. Two frames are the least that guarantees a first fixed step, which is why
 * several tests begin with Step(2). Layer names are shared by the process and are reset after the
 * tests that change them.
 */
#include "engine/physics/physics_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/content/resources.h"
#include "engine/content/type_registry.h"
#include "engine/core/engine.h"
#include "engine/register_types.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/random.h"

using engine::Quaternion;
using engine::Vector3;
namespace Constraints = engine::RigidbodyConstraints;

namespace {

using Log = std::vector<std::string>;

// Writes the trigger messages its object receives: "<object>:enter:<other>".
class TriggerLog : public engine::Component {
public:
    // Keeps a pointer to the caller's log, which must outlive this component, because exits are
    // still sent while an engine is torn down.
    explicit TriggerLog(Log& log) : m_log(&log) {}
    void OnTriggerEnter(engine::Collider& other) override { Write("enter", other); }
    void OnTriggerExit(engine::Collider& other) override { Write("exit", other); }
    // Optional hook for a test that wants to act inside an enter message. It runs after the line
    // is logged, so whatever the hook causes appears later in the log.
    std::function<void(engine::Collider&)> onEnter;

private:
    void Write(const char* what, engine::Collider& other) {
        m_log->push_back(GetObject().Name() + ":" + what + ":" + other.GetObject().Name());
        if (onEnter && std::string(what) == "enter") onEnter(other);
    }
    Log* m_log;
};

// Drives a body at a constant velocity in every physics step, as a
// character controller does.
class Walker : public engine::Component {
public:
    Vector3 velocity;
    // Needs a Rigidbody on the same object, as the result is used without a check. Setting the
    // velocity anew in each step means that a contact which stopped the body does not end the
    // walk: it keeps pushing.
    void OnPhysicsStep() override { GetComponent<engine::Rigidbody>()->SetVelocity(velocity); }
};

struct PhysicsWorldTest : ::testing::Test {
    Log log;  // outlives the engine: its teardown sends the last exits
    engine::Engine engine;

    // A destructor's body runs before the members are destroyed, so the layers are reset first,
    // then the engine goes, and the log last.
    ~PhysicsWorldTest() override { engine::Layers::ResetToDefaults(); }

    engine::PhysicsWorld& World() { return engine.GetSubsystem<engine::PhysicsWorld>(); }

    // A walking character: a capsule kept upright at its height.
    engine::SceneObject& Player(const Vector3& at, const Vector3& velocity) {
        auto& o = engine.CreateObject("player");
        o.GetTransform().SetPosition(at);
        auto& capsule = o.AddComponent<engine::CapsuleCollider>();
        capsule.SetRadius(0.5f);
        capsule.SetHeight(2.0f);
        auto& body = o.AddComponent<engine::Rigidbody>();
        body.SetUseGravity(false);
        // Without the frozen rotation a push at the wall could tip the capsule over. The frozen
        // height replaces a floor, together with gravity being off.
        body.SetConstraints(Constraints::FREEZE_ROTATION | Constraints::FREEZE_POSITION_Y);
        o.AddComponent<Walker>().velocity = velocity;
        o.AddComponent<TriggerLog>(log);
        return o;
    }
    // Has no Rigidbody, so the box is static. It gets a log of its own, which lets a test see the
    // messages of both sides of a pair.
    engine::BoxCollider& Box(const char* name, const Vector3& at, const Vector3& size, bool trigger = false) {
        auto& o = engine.CreateObject(name);
        o.GetTransform().SetPosition(at);
        auto& box = o.AddComponent<engine::BoxCollider>();
        box.SetSize(size);
        box.SetTrigger(trigger);
        o.AddComponent<TriggerLog>(log);
        return box;
    }
};

TEST_F(PhysicsWorldTest, AWalkIntoAWallStopsAtTheWall) {
    auto& player = Player({0, 1, 0}, {5, 0, 0});
    Box("wall", {3, 1, 0}, {1, 4, 10});
    float farthest = 0;
    // Steps one frame at a time to record the deepest point reached. The final position alone
    // would miss a body that went into the wall and was pushed back out. Unhindered, 2 s at 5
    // units per second would take it to x = 10.
    for (int i = 0; i < 120; ++i) {
        engine.Step();
        farthest = std::max(farthest, player.GetTransform().Position().x);
    }
    const Vector3 p = player.GetTransform().Position();
    // The capsule's side meets the wall's face at x = 2.5.
    EXPECT_NEAR(p.x, 2.0f, 0.05f);
    // The capsule's centre should stop at 2.5 - 0.5 = 2.0, and 0.06 is the slack allowed for
    // contact.
    EXPECT_LT(farthest, 2.06f) << "never went into the wall";
    EXPECT_FLOAT_EQ(p.y, 1.0f) << "a frozen height stays";
    EXPECT_NEAR(p.z, 0.0f, 1e-4f);
    EXPECT_NEAR(player.GetComponent<engine::Rigidbody>()->Velocity().x, 0.0f, 0.5f);
    EXPECT_EQ(player.GetTransform().Rotation().w, 1.0f) << "frozen rotation";

    // Sideways along the wall it slides on.
    player.GetComponent<Walker>()->velocity = {5, 0, 5};
    // Half a second at 5 units per second is 2.5 units along z. Asking for more than 2 leaves room
    // for some loss against the wall.
    engine.Step(30);
    EXPECT_GT(player.GetTransform().Position().z, 2.0f);
    EXPECT_LT(player.GetTransform().Position().x, 2.06f);
}

TEST_F(PhysicsWorldTest, AWalkThroughATriggerGivesOneEnterAndOneExit) {
    Player({0, 1, 0}, {5, 0, 0});
    // The zone spans x from 4 to 6, so with a radius of 0.5 the player touches it from about 3.5
    // to 6.5. The 150 frames carry it 12.5 units, well past the far side.
    Box("zone", {5, 1, 0}, {2, 2, 2}, true);
    engine.Step(150);
    // The whole log is compared, so a repeated enter during the overlap would fail as well.
    EXPECT_EQ(log, (Log{"player:enter:zone", "zone:enter:player", "player:exit:zone", "zone:exit:player"}));
    EXPECT_EQ(World().TriggerPairCount(), 0u);
}

TEST_F(PhysicsWorldTest, LeavingTheWorldSendsOneExitEachWay) {
    struct Case {
        const char* name;
        // What takes one side out of the world. It may destroy the objects passed to it, so their
        // references are not used after the call.
        std::function<void(engine::Engine&, engine::SceneObject& player, engine::BoxCollider& zone)> leave;
    };
    // The lambdas have deduced parameter types, so GetComponent on the player needs the word
    // template in front of it to be parsed as a template call.
    const Case cases[] = {
        {"zone collider disabled", [](auto&, auto&, auto& zone) { zone.SetEnabled(false); }},
        {"zone object deactivated", [](auto&, auto&, auto& zone) { zone.GetObject().SetActive(false); }},
        {"zone object destroyed", [](auto& e, auto&, auto& zone) { e.Destroy(zone.GetObject()); }},
        {"zone collider destroyed", [](auto& e, auto&, auto& zone) { e.Destroy(zone); }},
        {"player collider disabled",
         [](auto&, auto& player, auto&) { player.template GetComponent<engine::SphereCollider>()->SetEnabled(false); }},
        {"player destroyed", [](auto& e, auto& player, auto&) { e.Destroy(player); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the engine so that it is destroyed after it: the components write to it
        // during teardown.
        Log events;
        // A new engine for each case, as some of the cases destroy what the next one would need.
        engine::Engine local;
        auto& player = local.CreateObject("player");
        player.AddComponent<engine::SphereCollider>();
        player.AddComponent<engine::Rigidbody>().SetUseGravity(false);
        player.AddComponent<TriggerLog>(events);
        auto& zoneObject = local.CreateObject("zone");
        auto& zone = zoneObject.AddComponent<engine::BoxCollider>();
        zone.SetSize({4, 4, 4});
        zone.SetTrigger(true);
        zoneObject.AddComponent<TriggerLog>(events);
        local.Step(2);
        // Stops here if the pair never formed, since the exits checked below would then mean
        // nothing.
        ASSERT_EQ(events, (Log{"player:enter:zone", "zone:enter:player"}));
        events.clear();
        c.leave(local, player, zone);
        local.Step(3);
        // The order of the two exits depends on which side left, so they are counted and not
        // compared as a sequence. The total of 2 rules out repeats and late enters.
        EXPECT_EQ(events.size(), 2u);
        EXPECT_EQ(std::count(events.begin(), events.end(), "zone:exit:player"), 1);
        EXPECT_EQ(std::count(events.begin(), events.end(), "player:exit:zone"), 1);
        EXPECT_EQ(local.GetSubsystem<engine::PhysicsWorld>().TriggerPairCount(), 0u);
    }
}

TEST_F(PhysicsWorldTest, ReenablingAColliderEntersAgainAndHandlersMayDisableColliders) {
    // A velocity of zero keeps the player inside the zones, so all the messages come from
    // switching colliders.
    auto& player = Player({0, 1, 0}, {});
    auto& zone = Box("zone", {0, 1, 0}, {3, 3, 3}, true);
    engine.Step(2);
    zone.SetEnabled(false);
    engine.Step();
    zone.SetEnabled(true);
    engine.Step(2);
    // On entering, the player hears first. When the zone is switched off, the zone itself hears
    // its exit before the player does.
    EXPECT_EQ(log, (Log{"player:enter:zone", "zone:enter:player", "zone:exit:player", "player:exit:zone",
                        "player:enter:zone", "zone:enter:player"}));

    // A handler that switches the trigger off at its enter: the other side
    // hears the exit once and no enter after it.
    log.clear();
    // The log was cleared just before, so the two exits from this call open the expected sequence
    // below.
    zone.SetEnabled(false);
    auto& second = Box("second", {0, 1, 0}, {3, 3, 3}, true);
    // Switches off the other collider while the enter messages for the pair are still being
    // delivered.
    player.GetComponent<TriggerLog>()->onEnter = [&](engine::Collider& other) { other.SetEnabled(false); };
    engine.Step(2);
    // After the zone's exits the player enters the second box and its handler disables that box.
    // Both sides then get an exit, and "second:enter:player" must not follow, since the pair is
    // already over.
    EXPECT_EQ(log, (Log{"zone:exit:player", "player:exit:zone", "player:enter:second", "second:exit:player",
                        "player:exit:second"}));
    EXPECT_FALSE(second.Enabled());
}

TEST_F(PhysicsWorldTest, RecordsLeftByABodyServeTheNextObjectAsNew) {
    // The world keeps the records of what left for the next to come: a
    // static box made after a falling body is gone takes nothing of it.
    auto& ball = engine.CreateObject("ball");
    ball.GetTransform().SetPosition({0, 3, 0});
    ball.AddComponent<engine::SphereCollider>().SetRadius(0.5f);
    ball.AddComponent<engine::Rigidbody>();
    // Ten frames let the ball pick up falling speed, so that there is motion which could be
    // inherited.
    engine.Step(10);
    // Removed at once, not at a later point in the frame, so the ball's records are free before
    // the box is created.
    engine.DestroyImmediate(ball);
    auto& box = Box("box", {0, 3, 0}, {1, 1, 1});
    engine.Step(60);
    EXPECT_EQ(box.GetTransform().Position().y, 3.0f) << "a static box stays where it was put";
    engine::RaycastHit hit;
    // The ray must report the new box as its collider, which shows that the lookup from shape to
    // collider was renewed too.
    ASSERT_TRUE(World().Raycast({0, 3, -5}, {0, 0, 1}, 100, hit));
    EXPECT_EQ(hit.collider, &box);
}

TEST_F(PhysicsWorldTest, TriggersNeedABodyOnOneSideAndMeetingLayers) {
    Box("static", {0, 0, 20}, {1, 1, 1});
    Box("zone", {0, 0, 20}, {3, 3, 3}, true);
    engine.Step(2);
    EXPECT_TRUE(log.empty()) << "two static colliders never make a trigger pair";

    engine::PhysicsSettings settings;
    settings.m_layers = {{"Player", 8}, {"Ghost", 9}};
    // Pairs are given by name, so a name has to be a built-in layer or be listed in the layers of
    // the same settings.
    settings.m_ignoredPairs = {{"Player", "Ghost"}};
    std::string error;
    ASSERT_TRUE(World().ApplySettings(settings, &error)) << error;
    EXPECT_EQ(engine::Layers::NameToLayer("Ghost"), 9);
    EXPECT_FALSE(World().Matrix().Collides(8, 9));
    // Ignoring Player against Ghost leaves Player against Player as it was.
    EXPECT_TRUE(World().Matrix().Collides(8, 8));

    auto& player = Player({-3, 1, 0}, {5, 0, 0});
    player.SetLayer(8);
    Box("ghostwall", {0, 1, 0}, {1, 4, 4}).GetObject().SetLayer(9);
    Box("ghostzone", {2, 1, 0}, {1, 4, 4}, true).GetObject().SetLayer(9);
    // From x = -3 the player covers 10 units in 120 frames and ends near 7, having crossed both
    // the wall and the zone.
    engine.Step(120);
    EXPECT_GT(player.GetTransform().Position().x, 5.0f) << "walked through a wall of a layer it does not meet";
    // Ignored layers suppress trigger messages as well as contacts. The static boxes log nothing
    // either, as they do not move.
    EXPECT_TRUE(log.empty());
}

TEST_F(PhysicsWorldTest, BadSettingsNameTheFieldAndChangeNothing) {
    struct Case {
        engine::PhysicsSettings settings;
        std::string message;
    };
    std::vector<Case> cases(3);
    cases[0].settings.m_layers = {{"Player", 8}};
    // The first pair is valid because Water is a built-in layer. The error must therefore point at
    // index 1, and the good first pair must not be applied either.
    cases[0].settings.m_ignoredPairs = {{"Player", "Water"}, {"Player", "Nowhere"}};
    cases[0].message = "field \"m_ignoredPairs[1]\": unknown layer \"Nowhere\"";
    cases[1].settings.m_layers = {{"Player", 40}};
    cases[1].message = "field \"m_layers\": layer \"Player\" is 40, outside 0..31";
    cases[2].settings.m_layers = {{"", 8}};
    cases[2].message = "field \"m_layers\": a layer needs a name";
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(World().ApplySettings(c.settings, &error));
        // Searched for as a part of the text, so the message may carry more around it.
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // In the first case the layer list itself is valid, so finding no "Player" shows that
        // everything is checked before anything is stored. Layers 8 and 4 are the Player and Water
        // pair from that case.
        EXPECT_EQ(engine::Layers::NameToLayer("Player"), -1);
        EXPECT_TRUE(World().Matrix().Collides(8, 4));
    }
}

TEST_F(PhysicsWorldTest, RaycastsSeeTheNearestShapeThroughTheFilter) {
    auto& near = Box("near", {5, 0, 0}, {1, 1, 1});
    auto& far = Box("far", {10, 0, 0}, {1, 1, 1});
    auto& zone = Box("zone", {2, 0, 0}, {1, 1, 1}, true);
    // Puts the far box on a layer of its own, so that a mask of 1u << 3 picks it out past the
    // nearer box.
    far.GetObject().SetLayer(3);
    auto& moving = engine.CreateObject("moving");
    moving.GetTransform().SetPosition({0, 0, 7});
    auto& ball = moving.AddComponent<engine::SphereCollider>();
    moving.AddComponent<engine::Rigidbody>().SetKinematic(true);

    engine::RaycastHit hit;
    // The direction has length 2, but the distance still comes back in world units: the near face
    // is at 5 - 0.5 = 4.5. The trigger zone at x = 2 is closer and is passed over by the default
    // filter.
    ASSERT_TRUE(World().Raycast({0, 0, 0}, {2, 0, 0}, 100, hit));
    EXPECT_EQ(hit.collider, &near);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.point.x, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f);

    struct Case {
        // The filter's values are, in order, the layer mask, whether triggers count, and a flag
        // that leaves out the ball, which has a body.
        engine::QueryFilter filter;
        Vector3 direction;
        float maxDistance;
        engine::Collider* expected;
    };
    // A limit of 4 falls short of the face at 4.5, so it finds nothing. A zero direction is a miss
    // too, not an error.
    const Case cases[] = {
        {{0xffffffffu, true, false}, {1, 0, 0}, 100, &zone},
        {{1u << 3, false, false}, {1, 0, 0}, 100, &far},
        {{0xffffffffu, false, false}, {1, 0, 0}, 4.0f, nullptr},
        {{0xffffffffu, false, false}, {0, 0, 1}, 100, &ball},
        {{0xffffffffu, false, true}, {0, 0, 1}, 100, nullptr},
        {{0xffffffffu, false, false}, {0, 0, 0}, 100, nullptr},
    };
    for (const Case& c : cases) {
        // A fresh result for each ray, so a miss must leave the collider null and cannot show the
        // previous hit.
        engine::RaycastHit h;
        const bool any = World().Raycast({0, 0, 0}, c.direction, c.maxDistance, h, c.filter);
        EXPECT_EQ(any, c.expected != nullptr);
        EXPECT_EQ(h.collider, c.expected);
    }

    // A moved or resized shape is seen where it is now.
    near.GetTransform().SetPosition({5, 0, 3});
    // No step is taken after the move, so the query itself has to pick up the new transform.
    ASSERT_TRUE(World().Raycast({0, 0, 0}, {1, 0, 0}, 100, hit));
    EXPECT_EQ(hit.collider, &far);
    far.SetSize({4, 1, 1});
    ASSERT_TRUE(World().Raycast({0, 0, 0}, {1, 0, 0}, 100, hit));
    // With a width of 4 the far box begins at 10 - 2 = 8.
    EXPECT_NEAR(hit.distance, 8.0f, 1e-3f);
}

TEST_F(PhysicsWorldTest, SphereOverlapsFindShapesInTheOrderTheyWereAdded) {
    auto& a = Box("a", {1, 0, 0}, {1, 1, 1});
    auto& b = Box("b", {-1, 0, 0}, {1, 1, 1});
    Box("c", {4, 0, 0}, {1, 1, 1});
    auto& zone = Box("zone", {0, 1, 0}, {1, 1, 1}, true);
    // The faces of a and b are 0.5 from the origin, within the radius of 0.6, and c begins at 3.5.
    // The zone's lower face is also 0.5 away, but triggers have to be asked for. The vectors are
    // compared in order, so a must come before b.
    EXPECT_EQ(World().OverlapSphere({0, 0, 0}, 0.6f), (std::vector<engine::Collider*>{&a, &b}));
    engine::QueryFilter withTriggers;
    withTriggers.triggers = true;
    EXPECT_EQ(World().OverlapSphere({0, 0, 0}, 0.6f, withTriggers), (std::vector<engine::Collider*>{&a, &b, &zone}));
    // A radius of 0.4 does not reach the faces at 0.5.
    EXPECT_TRUE(World().OverlapSphere({0, 0, 0}, 0.4f).empty());
}

TEST_F(PhysicsWorldTest, BodiesFallRestAndTakeForces) {
    Box("floor", {0, -0.5f, 0}, {20, 1, 20});
    auto& ballObject = engine.CreateObject("ball");
    ballObject.GetTransform().SetPosition({0, 3, 0});
    ballObject.AddComponent<engine::SphereCollider>().SetRadius(0.5f);
    auto& ball = ballObject.AddComponent<engine::Rigidbody>();
    engine.Step(180);
    // The floor's top is at -0.5 + 0.5 = 0, so a resting ball has its centre one radius above it.
    EXPECT_NEAR(ballObject.GetTransform().Position().y, 0.5f, 0.05f) << "rests on the floor";

    struct Case {
        engine::ForceMode mode;
        Vector3 force;
        Vector3 expected;  // the velocity after one fixed step, mass 2, no gravity
    };
    const float dt = engine.GetTime().FixedDelta();
    // An impulse of 4 on mass 2 gives 2, and a velocity change ignores the mass. A force gives 4 /
    // 2 per second and an acceleration 4 per second, both multiplied by the one fixed step that is
    // run.
    const Case cases[] = {
        {engine::ForceMode::IMPULSE, {4, 0, 0}, {2, 0, 0}},
        {engine::ForceMode::VELOCITY_CHANGE, {4, 0, 0}, {4, 0, 0}},
        {engine::ForceMode::FORCE, {4, 0, 0}, {2 * dt, 0, 0}},
        {engine::ForceMode::ACCELERATION, {4, 0, 0}, {4 * dt, 0, 0}},
        {engine::ForceMode::VELOCITY_CHANGE, {4, 4, 4}, {4, 0, 4}},  // height frozen
    };
    for (const Case& c : cases) {
        engine::Engine local;
        auto& o = local.CreateObject("body");
        o.AddComponent<engine::SphereCollider>();
        auto& body = o.AddComponent<engine::Rigidbody>();
        body.SetMass(2);
        body.SetUseGravity(false);
        if (c.force.y != 0) body.SetConstraints(Constraints::FREEZE_POSITION_Y);
        // Added before the first fixed step, so the force must be kept until that step and applied
        // there once.
        body.AddForce(c.force, c.mode);
        local.Step(2);  // 1/60 s frames: the second one holds the first fixed step
        EXPECT_NEAR(body.Velocity().x, c.expected.x, 1e-4f);
        EXPECT_NEAR(body.Velocity().y, c.expected.y, 1e-4f);
        EXPECT_NEAR(body.Velocity().z, c.expected.z, 1e-4f);
    }

    // Teleporting a body moves it from there.
    ball.SetVelocity({});
    ballObject.GetTransform().SetPosition({5, 0.5f, 5});
    // If the simulation kept its old position, the next steps would write x = 0 back over the new
    // one.
    engine.Step(5);
    EXPECT_NEAR(ballObject.GetTransform().Position().x, 5.0f, 0.01f);
}

TEST_F(PhysicsWorldTest, TheSameRunGivesTheSameWorld) {
    auto run = [] {
        engine::Engine local;
        // Seeded inside the lambda, so both runs start from the same numbers.
        engine::Random random(77);
        for (int i = 0; i < 20; ++i) {
            auto& o = local.CreateObject("box");
            o.GetTransform().SetPosition({random.Range(-5.0f, 5.0f), random.Range(0.0f, 8.0f), random.Range(-5.0f, 5.0f)});
            o.GetTransform().SetRotation(random.RotationUniform());
            o.AddComponent<engine::BoxCollider>().SetSize({0.8f, 0.5f, 1.2f});
            o.AddComponent<engine::Rigidbody>();
        }
        auto& floor = local.CreateObject("floor");
        floor.GetTransform().SetPosition({0, -1, 0});
        floor.AddComponent<engine::BoxCollider>().SetSize({30, 2, 30});
        local.Step(120);
        std::vector<float> state;
        for (auto* body : local.FindAll<engine::Rigidbody>()) {
            const Vector3 p = body->GetTransform().Position();
            const Quaternion q = body->GetTransform().Rotation();
            // Seven floats per body: three for the position and four for the rotation. The loop
            // over heights below depends on this layout.
            state.insert(state.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
        }
        return state;
    };
    const auto first = run();
    // Compared without a tolerance: the two runs must agree to the last digit, and a NaN would
    // fail too, as it is unequal to itself.
    EXPECT_EQ(first, run());
    float lowest = 100;
    // Starts at index 1, the y of the first body, and moves on by 7 to the next y.
    for (size_t i = 1; i < first.size(); i += 7) lowest = std::min(lowest, first[i]);
    // The floor's top is at -1 + 1 = 0. The smallest half side of a box is 0.25, so the centre of
    // a box lying on the floor is above 0.
    EXPECT_GT(lowest, 0.0f) << "every box came to rest on the floor";
}

// The penetration test and Bullet agree wherever the answer is clear (a
// shape grown or shrunk by 2% gives the same answer).
TEST_F(PhysicsWorldTest, ThePenetrationTestAgreesWithBullet) {
    engine::Random random(5);
    auto& sphere = engine.CreateObject("sphere").AddComponent<engine::SphereCollider>();
    auto& box = engine.CreateObject("box").AddComponent<engine::BoxCollider>();
    auto& capsule = engine.CreateObject("capsule").AddComponent<engine::CapsuleCollider>();
    auto& capsule2 = engine.CreateObject("capsule2").AddComponent<engine::CapsuleCollider>();
    box.SetSize({2.0f, 1.0f, 3.0f});
    box.SetCentre({0.3f, 0, 0});
    capsule.SetHeight(3.0f);
    capsule.SetRadius(0.4f);
    capsule.SetDirection(engine::CapsuleCollider::Z);
    capsule2.SetHeight(0.6f);  // shorter than its width: a sphere
    std::vector<engine::Collider*> shapes{&sphere, &box, &capsule, &capsule2};
    // Asks the geometric test directly, using the current transforms, without the physics world
    // taking part.
    auto gjk = [](engine::Collider& a, engine::Collider& b) {
        const auto& ta = a.GetTransform();
        const auto& tb = b.GetTransform();
        return engine::Physics::ComputePenetration(a, ta.Position(), ta.Rotation(), b, tb.Position(), tb.Rotation());
    };
    int checked = 0, overlaps = 0;
    for (int i = 0; i < 600; ++i) {
        for (auto* s : shapes) {
            s->GetTransform().SetPosition({random.Range(-1.5f, 1.5f), random.Range(-1.5f, 1.5f), random.Range(-1.5f, 1.5f)});
            s->GetTransform().SetRotation(random.RotationUniform());
            // The same factor on all axes, so that spheres and capsules keep their form when
            // scaled.
            s->GetTransform().SetLocalScale(Vector3::One() * random.Range(0.7f, 1.4f));
        }
        // Starting b after a visits each of the 6 pairs once and skips a shape against itself.
        for (size_t a = 0; a < shapes.size(); ++a)
            for (size_t b = a + 1; b < shapes.size(); ++b) {
                auto& ta = shapes[a]->GetTransform();
                auto& tb = shapes[b]->GetTransform();
                const Vector3 sa = ta.LocalScale(), sb = tb.LocalScale();
                // Both shapes of the pair are scaled, first by 1.02 and then by 0.98, starting
                // from the saved values so that the factors do not build up.
                ta.SetLocalScale(sa * 1.02f), tb.SetLocalScale(sb * 1.02f);
                const bool grown = gjk(*shapes[a], *shapes[b]);
                ta.SetLocalScale(sa * 0.98f), tb.SetLocalScale(sb * 0.98f);
                const bool shrunk = gjk(*shapes[a], *shapes[b]);
                // Put back before the comparison, because both tests below have to see the true
                // sizes.
                ta.SetLocalScale(sa), tb.SetLocalScale(sb);
                // The answer changed within 2%, so the shapes are close to touching and two
                // correct methods may differ.
                if (grown != shrunk) continue;
                ++checked;
                overlaps += grown;
                // Growing and shrinking gave the same answer, so the true size in between must
                // give it as well. This is settled before Bullet is compared with it.
                ASSERT_EQ(gjk(*shapes[a], *shapes[b]), grown);
                EXPECT_EQ(World().Overlaps(*shapes[a], *shapes[b]), grown) << shapes[a]->Name() << " / " << shapes[b]->Name();
            }
    }
    EXPECT_GT(overlaps, checked / 10);
    EXPECT_LT(overlaps, checked * 9 / 10);
}

}  // namespace

namespace {

// The game's own settings file loads and names its trigger layers.
TEST(PhysicsSettingsContent, TheGamesLayersLoadFromContent) {
    // The resource loader is given a pointer to this local, so the registry must stay alive until
    // the pointer is taken back at the end of the test.
    engine::TypeRegistry registry;
    engine::RegisterEngineTypes(registry);
    // The content root, the registry and the layer names are shared state. This test has no
    // fixture to reset them, so it saves the root here and restores everything itself.
    const auto previousRoot = engine::Resources::Root();
    engine::Resources::SetRoot(WELLDRIVER_CONTENT_DIR);
    engine::Resources::SetRegistry(&registry);
    std::string error;
    auto settings = engine::Resources::LoadAsset<engine::PhysicsSettings>("Configs/PhysicsSettings", &error);
    ASSERT_TRUE(settings) << error;
    engine::Engine engine;
    ASSERT_TRUE(engine.GetSubsystem<engine::PhysicsWorld>().ApplySettings(*settings, &error)) << error;
    // A name that was not loaded gives -1 and fails the same check. The bound of 8 also keeps the
    // game's layers clear of the built-in ones, which lie between 0 and 5.
    for (const char* name : {"World", "Player", "ResourceItem", "Pipeline", "Connector", "Interactable"})
        EXPECT_GE(engine::Layers::NameToLayer(name), 8) << name;
    const int player = engine::Layers::NameToLayer("Player"), area = engine::Layers::NameToLayer("Interactable");
    // The player has to meet this layer, or no trigger messages would arrive from its zones.
    EXPECT_TRUE(engine.GetSubsystem<engine::PhysicsWorld>().Matrix().Collides(player, area));
    // Cleared while the registry is still set, so that no asset loaded here is handed out later
    // under another content root.
    engine::Resources::ClearCache();
    engine::Resources::SetRegistry(nullptr);
    engine::Resources::SetRoot(previousRoot);
    engine::Layers::ResetToDefaults();
}

}  // namespace
