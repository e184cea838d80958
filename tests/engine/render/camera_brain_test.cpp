// The camera rig: which virtual camera the brain shows, how it blends to the
// next one, what the main Camera ends up with, and how followed targets are
// tracked (and let go of when destroyed).

#include "engine/render/camera_brain.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/register_types.h"
#include "engine/render/camera.h"
#include "engine/render/camera_rig.h"
#include "engine/render/virtual_camera.h"
#include "tests/engine/content/content_fixture.h"

namespace engine::test {
namespace {

// The length of one engine step. The tests count on it: Step(30) is half a second, Step(60) a full
// one.
constexpr float FRAME = 1.0f / 60.0f;

void ExpectNear(const Vector3& a, const Vector3& b, float eps, const std::string& what = {}) {
    EXPECT_NEAR(a.x, b.x, eps) << what;
    EXPECT_NEAR(a.y, b.y, eps) << what;
    EXPECT_NEAR(a.z, b.z, eps) << what;
}

// Members are initialised in the order they are declared: the engine first, then the camera made
// from it, then the brain found on the camera's object. Reordering them would use a member before
// it exists.
struct Rig : ::testing::Test {
    Engine engine;
    Camera& camera = MakeMainCamera();
    CameraBrain& brain = *camera.GetComponent<CameraBrain>();

    Camera& MakeMainCamera() {
        SceneObject& o = engine.CreateObject("Main Camera");
        o.SetTag(Camera::MAIN_CAMERA_TAG);
        Camera& c = o.AddComponent<Camera>();
        o.AddComponent<CameraBrain>();
        return c;
    }
    // Priority is set after the component is added. Since ties go to the latest change, the order
    // of Add calls decides between cameras of equal priority.
    VirtualCamera& Add(const std::string& name, int priority, Vector3 position, float fov = 40.0f,
                       Vector3 euler = {}) {
        SceneObject& o = engine.CreateObject(name);
        o.GetTransform().SetPosition(position);
        o.GetTransform().SetRotation(Quaternion::Euler(euler));
        VirtualCamera& v = o.AddComponent<VirtualCamera>();
        v.SetPriority(priority);
        v.SetFieldOfView(fov);
        return v;
    }
    std::string Shown() const {
        VirtualCamera* c = brain.ActiveCamera();
        return c ? c->GetObject().Name() : "none";
    }
};

TEST_F(Rig, HighestPriorityIsShownAndTiesGoToTheLatestChange) {
    VirtualCamera& a = Add("A", 10, {});
    VirtualCamera& b = Add("B", 10, {});
    VirtualCamera& c = Add("C", 0, {});
    engine.Step();
    EXPECT_EQ(Shown(), "B") << "equal priorities: the one enabled later";

    // The steps build on each other, each starting from the priorities the one before left behind.
    // After the second, A and B are both 10 and A changed last. Disabling and enabling A renews
    // its place, B wins at 11 by priority alone, and at -5, -1 and -3 B is still the highest.
    struct Step {
        const char* what;
        std::function<void()> act;
        const char* shown;
    } steps[] = {
        {"raising C above the others", [&] { c.SetPriority(20); }, "C"},
        {"C back down, A changed last among the tens", [&] { c.SetPriority(0); a.SetPriority(9); a.SetPriority(10); }, "A"},
        {"setting B to the value it has is no change", [&] { b.SetPriority(10); }, "A"},
        {"A disabled", [&] { a.SetEnabled(false); }, "B"},
        {"A enabled again counts as the latest", [&] { a.SetEnabled(true); }, "A"},
        {"a lone higher camera wins whatever its age", [&] { b.SetPriority(11); }, "B"},
        {"negative priorities still order", [&] { a.SetPriority(-5); b.SetPriority(-1); c.SetPriority(-3); }, "B"},
    };
    for (const Step& s : steps) {
        s.act();
        // 70 frames are about 1.17 s, longer than the default blend of 1 s.
        engine.Step(70);  // past any blend
        EXPECT_EQ(Shown(), s.shown) << s.what;
        // The rig picks the best camera and the brain shows it; once things settle the two must
        // agree.
        EXPECT_EQ(engine.GetSubsystem<CameraRig>().Best(), brain.ActiveCamera()) << s.what;
    }
}

TEST_F(Rig, FirstCameraIsACutAndTheSwapBlendsPositionRotationAndFieldOfView) {
    VirtualCamera& start = Add("Start", 10, {0, 10, -10}, 40, {50, 0, 0});
    VirtualCamera& focus = Add("Focus", 0, {20, 10, -10}, 60, {50, 90, 0});
    engine.Step();
    EXPECT_EQ(Shown(), "Start");
    EXPECT_FALSE(brain.IsBlending()) << "the first view is a cut";
    ExpectNear(camera.GetTransform().Position(), {0, 10, -10}, 1e-4f);
    EXPECT_FLOAT_EQ(camera.FieldOfView(), 40);

    // Default: 1 s, eased in and out.
    start.SetPriority(0);
    focus.SetPriority(10);
    EXPECT_TRUE(brain.IsBlending()) << "answered before the brain's next frame";

    const Quaternion from = Quaternion::Euler(50, 0, 0), to = Quaternion::Euler(50, 90, 0);
    // The weight is the eased share 3t² - 2t³ of the time t. After 15 of 60 frames t is 0.25,
    // giving 0.1875 - 0.03125 = 0.15625, so x is 3.125 and the field of view 43.125.
    struct Sample {
        int frames;  // since the swap
        float weight;
    } samples[] = {{15, 0.15625f}, {30, 0.5f}, {45, 0.84375f}};
    int stepped = 0;
    for (const Sample& s : samples) {
        // Samples count from the swap while Step counts from now, so only the difference is
        // stepped: 15 frames each time.
        engine.Step(s.frames - stepped);
        stepped = s.frames;
        const std::string at = std::to_string(s.frames) + " frames";
        EXPECT_TRUE(brain.IsBlending()) << at;
        // Progress is the plain share of time, before easing: 0.25 where the weight is 0.15625.
        EXPECT_NEAR(brain.BlendProgress(), s.frames / 60.0f, 1e-4f) << at;
        ExpectNear(camera.GetTransform().Position(), {20 * s.weight, 10, -10}, 1e-3f, at);
        EXPECT_NEAR(camera.FieldOfView(), 40 + 20 * s.weight, 1e-3f) << at;
        // Compared by angle, because a quaternion and its negative are the same rotation and a
        // comparison by component could fail on equal views.
        EXPECT_NEAR(Quaternion::Angle(camera.GetTransform().Rotation(), Quaternion::Slerp(from, to, s.weight)), 0,
                    0.05f)
            << at;
    }
    engine.Step(60 - stepped);
    EXPECT_FALSE(brain.IsBlending()) << "done after 1 s";
    ExpectNear(camera.GetTransform().Position(), {20, 10, -10}, 1e-4f);
    EXPECT_FLOAT_EQ(camera.FieldOfView(), 60);
    EXPECT_NEAR(Quaternion::Angle(camera.GetTransform().Rotation(), to), 0, 0.05f);
}

TEST_F(Rig, BlendRulesPickTheMostSpecificMatchAndCutsSwitchAtOnce) {
    VirtualCamera& follow = Add("Follow", 10, {});
    VirtualCamera& drill = Add("Drill", 0, {5, 0, 0});
    VirtualCamera& end = Add("End", 0, {9, 0, 0});
    const CameraBlend cut{CameraBlendStyle::CUT, 0};
    const CameraBlend slow{CameraBlendStyle::LINEAR, 3};
    const CameraBlend quick{CameraBlendStyle::EASE_OUT, 0.5f};
    const CameraBlend exact{CameraBlendStyle::EASE_IN, 2};
    // An empty name matches any camera. Both names beat the destination alone, which beats the
    // source alone, and the default is used when nothing matches. The order in the list does not
    // decide: Follow to End matches the last three rules, and the last one wins.
    brain.CustomBlends() = {{"", "Drill", cut}, {"Follow", "", slow}, {"", "End", quick}, {"Follow", "End", exact}};

    // Follow to Drill matches both the cut and the slow rule, so it shows which wildcard is
    // stronger. A null source has no name and can match only rules with an empty source.
    struct Case {
        const VirtualCamera* from;
        const VirtualCamera* to;
        CameraBlend expected;
        const char* why;
    } cases[] = {
        {&follow, &end, exact, "both names beat any wildcard"},
        {&drill, &end, quick, "the destination's rule"},
        {&follow, &drill, cut, "a destination rule beats a source rule"},
        {&end, &follow, brain.DefaultBlend(), "no rule"},
        {&drill, &follow, brain.DefaultBlend(), "no rule either way"},
        {nullptr, &end, quick, "from nothing"},
    };
    for (const Case& c : cases) {
        const CameraBlend b = brain.BlendBetween(c.from, c.to);
        EXPECT_EQ(b.m_style, c.expected.m_style) << c.why;
        EXPECT_FLOAT_EQ(b.m_time, c.expected.m_time) << c.why;
    }

    // Follow has to be on screen first, otherwise Drill would be the first view and cut in without
    // any rule.
    engine.Step();
    follow.SetPriority(0);
    drill.SetPriority(10);
    EXPECT_FALSE(brain.IsBlending()) << "a cut is no blend";
    engine.Step();
    EXPECT_FALSE(brain.IsBlending());
    ExpectNear(camera.GetTransform().Position(), {5, 0, 0}, 1e-4f, "cut lands at once");

    // Drill to Follow has no rule, so this default applies. Its style is not CUT; the zero time
    // alone must make it one.
    brain.SetDefaultBlend({CameraBlendStyle::LINEAR, 0});
    drill.SetPriority(0);
    follow.SetPriority(10);
    EXPECT_FALSE(brain.IsBlending()) << "a zero-time blend is a cut";
    engine.Step();
    ExpectNear(camera.GetTransform().Position(), {0, 0, 0}, 1e-4f);
}

TEST_F(Rig, AnInterruptedBlendContinuesFromTheScreenAndBlendsFollowTheirTimeScale) {
    VirtualCamera& a = Add("A", 10, {0, 0, 0});
    VirtualCamera& b = Add("B", 0, {10, 0, 0});
    VirtualCamera& c = Add("C", 0, {0, 0, 10});
    // With a linear blend of one second, the weight is simply frames / 60.
    brain.SetDefaultBlend({CameraBlendStyle::LINEAR, 1});
    engine.Step();
    b.SetPriority(20);
    engine.Step(30);
    // A copy of the position on screen, which is neither camera's own: 30 frames from A towards B
    // give x = 5.
    const Vector3 halfway = camera.GetTransform().Position();
    ExpectNear(halfway, {5, 0, 0}, 1e-3f);

    c.SetPriority(30);
    engine.Step();
    // One frame into the new blend the weight is 1/60, so x is about 4.917 and z about 0.167.
    // Starting from B instead would jump to x near 10.
    ExpectNear(camera.GetTransform().Position(), Vector3::Lerp(halfway, {0, 0, 10}, FRAME), 1e-3f,
               "no jump: the new blend starts where the old one was");
    // 1 + 29 frames make half of the second blend: (2.5, 0, 5).
    engine.Step(29);
    ExpectNear(camera.GetTransform().Position(), Vector3::Lerp(halfway, {0, 0, 10}, 0.5f), 1e-3f);

    // Frames still run at scale 0, but scaled time adds nothing, so the blend must stay at one
    // half.
    engine.GetTime().SetScale(0);
    engine.Step(30);
    EXPECT_TRUE(brain.IsBlending()) << "scaled time stands still";
    ExpectNear(camera.GetTransform().Position(), Vector3::Lerp(halfway, {0, 0, 10}, 0.5f), 1e-3f);
    // Half a second of the blend is left, and 30 frames of unscaled time finish it although the
    // scale is still 0.
    brain.SetIgnoreTimeScale(true);
    engine.Step(30);
    EXPECT_FALSE(brain.IsBlending()) << "real time goes on";
    ExpectNear(camera.GetTransform().Position(), {0, 0, 10}, 1e-3f);
    (void)a;
}

TEST_F(Rig, FollowEasesWhileShownAndALostTargetLeavesTheLastPose) {
    SceneObject& player = engine.CreateObject("Player");
    SceneObject& deposit = engine.CreateObject("Deposit");
    deposit.GetTransform().SetPosition({30, 0, 0});
    const Vector3 offset{-7, 12, -7};
    VirtualCamera& follow = Add("Follow", 10, {});
    follow.SetFollowTarget(&player.GetTransform());
    follow.SetFollowOffset(offset);
    follow.SetDamping(0.2f);
    follow.SetLookAtTarget(&player.GetTransform());
    // Focus follows a target but looks at none, so it keeps the rotation given here.
    VirtualCamera& focus = Add("Focus", 0, {}, 40, {52, 45, 0});
    focus.SetFollowTarget(&deposit.GetTransform());
    focus.SetFollowOffset(offset);
    focus.SetDamping(0.2f);

    // In spite of the damping, the first frame goes straight to the follow point; easing there
    // would show a sweep in from the origin.
    engine.Step();
    ExpectNear(camera.GetTransform().Position(), offset, 1e-4f, "the first frame lands on the target");
    // The player stands at the origin, so the way from the camera to it is -offset.
    EXPECT_NEAR(Vector3::Angle(camera.GetTransform().Forward(), -offset), 0, 0.05f) << "looks at the player";
    // Focus is not shown, yet it already stands at (23, 12, -7), so a blend towards it has the
    // right end from its first frame.
    ExpectNear(focus.GetTransform().Position(), Vector3{30, 0, 0} + offset, 1e-4f,
               "a camera in waiting stands at its follow point");

    // Damping is a time constant: in one frame the camera covers 1 - exp(-FRAME / damping) of the
    // gap. For 0.2 that is about 0.08 of the 1 m step; zero damping covers it all.
    struct Case {
        float damping;
        Vector3 expected;  // after one frame of the player moving 1 m along x
    } cases[] = {
        {0.0f, offset + Vector3{1, 0, 0}},
        {0.2f, offset + Vector3{1.0f - std::exp(-FRAME / 0.2f), 0, 0}},
    };
    for (const Case& c : cases) {
        player.GetTransform().SetPosition({});
        // Without damping the camera snaps back to its place for a player at the origin. Otherwise
        // the second case would start from where the first one ended.
        follow.SetDamping(0);
        engine.Step();
        follow.SetDamping(c.damping);
        player.GetTransform().SetPosition({1, 0, 0});
        engine.Step();
        ExpectNear(camera.GetTransform().Position(), c.expected, 1e-4f, "damping " + std::to_string(c.damping));
    }
    // Two seconds are ten time constants, which leave less than 0.0001 of the gap.
    engine.Step(120);
    ExpectNear(camera.GetTransform().Position(), offset + Vector3{1, 0, 0}, 1e-3f, "settles on the target");

    // Destroyed while blending towards it: the focus camera stays where it
    // last was, the blend completes onto that pose, nothing is left dangling.
    focus.SetPriority(20);
    // Ten frames into the default blend of 60, so the target disappears while the camera is still
    // on its way.
    engine.Step(10);
    // Taken before the target goes, as the pose that has to last.
    const Vector3 focusPose = focus.GetTransform().Position();
    engine.Destroy(deposit);
    // More than the 50 frames the blend still needs.
    engine.Step(70);
    // The target has to read as null rather than point at a destroyed transform.
    EXPECT_EQ(focus.FollowTarget(), nullptr);
    ExpectNear(focus.GetTransform().Position(), focusPose, 1e-5f);
    ExpectNear(camera.GetTransform().Position(), focusPose, 1e-4f);

    // Every camera gone: the main camera keeps its pose.
    engine.Destroy(focus.GetObject());
    engine.Destroy(follow.GetObject());
    engine.Step(5);
    // Destroyed cameras leave nothing active, unlike disabled ones: there the last camera shown
    // stays active.
    EXPECT_EQ(brain.ActiveCamera(), nullptr);
    EXPECT_FALSE(brain.IsBlending());
    ExpectNear(camera.GetTransform().Position(), focusPose, 1e-4f);
}

TEST_F(Rig, ActivationEventsTellTheNewAndThePreviousCamera) {
    std::vector<std::string> log;
    // The new camera is used without a null check, so the event must name one each time it fires.
    // The previous one is null for the first view.
    brain.cameraActivated.Add([&](VirtualCamera* now, VirtualCamera* before) {
        log.push_back(now->GetObject().Name() + " after " + (before ? before->GetObject().Name() : "none"));
    });
    VirtualCamera& a = Add("A", 10, {});
    VirtualCamera& b = Add("B", 5, {});
    engine.Step();
    b.SetPriority(15);
    engine.Step();
    // A second step without a change must add nothing to the log.
    engine.Step();
    // With both disabled no camera is live. B stays the active one and no event is sent, which is
    // why the next entry reads "A after B" and not "A after none".
    a.SetEnabled(false);
    b.SetEnabled(false);
    engine.Step();
    EXPECT_EQ(brain.ActiveCamera(), &b) << "the last shown camera, until another is live";
    a.SetEnabled(true);
    engine.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"A after none", "B after A", "A after B"}));
}

class RigContent : public ContentTest {
protected:
    // Component types must be registered before a scene is loaded, because the files name them by
    // text.
    RigContent() { RegisterEngineTypes(m_registry); }
};

TEST_F(RigContent, ScenesSetUpCamerasAndBlendsAndNameBadValues) {
    // "#player" refers to the id, not to the name "Player". The blend rule may name Drill although
    // the scene has no such camera, since rules hold names only.
    WriteScene("Field", R"({"objects": [
        {"id": "player", "name": "Player", "position": [4, 0, 2]},
        {"name": "Main Camera", "tag": "MainCamera", "components": [
            {"type": "Camera", "fields": {"m_fieldOfView": 40}},
            {"type": "CameraBrain", "fields": {
                "m_defaultBlend": {"m_style": "EASE_IN_OUT", "m_time": 0.8},
                "m_customBlends": [{"m_from": "", "m_to": "Drill", "m_blend": {"m_style": "CUT"}}]}}]},
        {"name": "Follow", "rotation": [52, 45, 0], "components": [{"type": "VirtualCamera", "fields": {
            "m_priority": 10, "m_follow": "#player", "m_followOffset": [-8, 14, -8], "m_damping": 0.15,
            "m_fieldOfView": 40}}]}
    ]})");
    ASSERT_TRUE(Scenes().LoadScene("Field")) << ::testing::PrintToString(Scenes().LastErrors());
    m_engine.Step();
    auto* brain = m_engine.FindObject("Main Camera")->GetComponent<CameraBrain>();
    ASSERT_NE(brain, nullptr);
    EXPECT_EQ(brain->DefaultBlend().m_style, CameraBlendStyle::EASE_IN_OUT);
    EXPECT_FLOAT_EQ(brain->DefaultBlend().m_time, 0.8f);
    ASSERT_EQ(brain->CustomBlends().size(), 1u);
    EXPECT_EQ(brain->CustomBlends()[0].m_blend.m_style, CameraBlendStyle::CUT);
    // The player at (4, 0, 2) plus the offset (-8, 14, -8).
    ExpectNear(m_engine.FindObject("Main Camera")->GetTransform().Position(), {-4, 14, -6}, 1e-4f);

    WriteScene("Bad", R"({"objects": [{"name": "Cam", "components": [
        {"type": "CameraBrain", "fields": {"m_defaultBlend": {"m_style": "WOBBLY"}}}]}]})");
    EXPECT_FALSE(Scenes().LoadScene("Bad"));
    const std::string errors = ::testing::PrintToString(Scenes().LastErrors());
    // The error gives the path down to the nested field as well as the value it refused, so the
    // author of the content can find it.
    EXPECT_NE(errors.find("m_defaultBlend.m_style"), std::string::npos) << errors;
    EXPECT_NE(errors.find("WOBBLY"), std::string::npos) << errors;
}

}  // namespace
}  // namespace engine::test
