// Billboards, liquid slosh and the turning flare.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/math/quaternion.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "game/camera/face_camera.h"
#include "game/camera/rotate_flare_holder.h"
#include "game/camera/wobble.h"

namespace {

using engine::Vector3;
// The length of one engine step, used to work out by hand what a single frame should change.
constexpr float FRAME = 1.0f / 60.0f;

TEST(FaceCamera, SignsTurnAboutTheVerticalToReadFromTheMainCamera) {
    engine::Engine engine;
    engine::SceneObject& cameraObject = engine.CreateObject("Main Camera");
    cameraObject.SetTag(engine::Camera::MAIN_CAMERA_TAG);
    cameraObject.AddComponent<engine::Camera>();
    // The sign's forward is expected to point away from the camera. From the sign at (2, 1, 3), a
    // camera at (-8, 5, 3) leaves (10, 0) on x and z once height is dropped, so forward is (1, 0,
    // 0).
    engine::SceneObject& sign = engine.CreateObject("Counter");
    sign.GetTransform().SetPosition({2, 1, 3});
    sign.AddComponent<OilField::FaceCamera>();
    engine.Step();

    struct Case {
        Vector3 camera;
        Vector3 forward;  // expected, horizontal
    } cases[] = {
        {{2, 20, -7}, {0, 0, 1}},   // camera in front and high up: no tilt
        {{-8, 5, 3}, {1, 0, 0}},
        {{12, 1, 13}, Vector3{-1, 0, -1}.Normalised()},
        {{2, 30, 3}, Vector3{-1, 0, -1}.Normalised()},  // straight above: keeps its heading
    };
    // The order of the cases matters. The last camera is straight above, where no horizontal
    // direction is left, so it expects the heading that the third case produced.
    for (const Case& c : cases) {
        cameraObject.GetTransform().SetPosition(c.camera);
        engine.Step();
        const Vector3 f = sign.GetTransform().Forward();
        EXPECT_NEAR(f.x, c.forward.x, 1e-4f);
        EXPECT_NEAR(f.y, 0, 1e-4f);
        EXPECT_NEAR(f.z, c.forward.z, 1e-4f);
    }
}

struct Slosh : ::testing::Test {
    engine::Engine engine;
    engine::SceneObject& barrel = engine.CreateObject("Barrel");
    engine::MeshRenderer& renderer = barrel.AddComponent<engine::MeshRenderer>();
    OilField::Wobble& wobble = barrel.AddComponent<OilField::Wobble>();
    Slosh() {
        renderer.SetSharedMaterial(engine::Material::Create("Oil"));
        // The first step runs with the material in place and the barrel at rest, which gives later
        // moves a position to be measured from.
        engine.Step();
    }
};

TEST_F(Slosh, MovingAddsBoundedWobbleThatSettlesAtTheRecoveryRate) {
    // Half a metre in 1/60 s. The first step adds the clamped amount; in the second the barrel
    // stands still, so that step only settles it.
    barrel.GetTransform().SetPosition({-0.5f, 0, 0});  // 30 m/s for one frame
    engine.Step();
    engine.Step();
    const float added = wobble.WobbleAmountToAddX();
    EXPECT_NEAR(added, wobble.MaxWobble * (1 - FRAME * wobble.Recovery), 1e-5f)
        << "clamped to MaxWobble per frame, then one frame of settling";
    // The move was along x alone, so nothing may spill over into the other axis.
    EXPECT_EQ(wobble.WobbleAmountToAddZ(), 0);

    float previous = added;
    for (int i = 0; i < 30; ++i) {
        engine.Step();
        // Each frame takes the same share of what is left, so the amount shrinks by a constant
        // factor and is compared with the frame before, not with the start.
        EXPECT_NEAR(wobble.WobbleAmountToAddX(), previous * (1 - FRAME * wobble.Recovery), 1e-6f);
        previous = wobble.WobbleAmountToAddX();
        EXPECT_LE(std::abs(wobble.WobbleAmountX()), previous + 1e-6f) << "the swing stays within the amount";
    }
    const auto material = renderer.GetSharedMaterial();
    EXPECT_FLOAT_EQ(material->GetFloat("_WobbleX", 99), wobble.WobbleAmountX());
    EXPECT_FLOAT_EQ(material->GetFloat("_WobbleZ", 99), wobble.WobbleAmountZ());
}

TEST_F(Slosh, APausedFrameLeavesTheValuesFiniteAndUnchanged) {
    barrel.GetTransform().SetPosition({0, 0, 0.2f});
    engine.Step(3);
    const float x = wobble.WobbleAmountToAddX(), z = wobble.WobbleAmountToAddZ();
    // Scale 0 makes the scaled frame time 0. A speed worked out by dividing by it would be
    // infinite or not a number, and would then stay in the amounts and reach the material.
    engine.GetTime().SetScale(0);
    barrel.GetTransform().SetPosition({0, 0, 0.4f});  // moved while paused
    engine.Step(2);
    EXPECT_EQ(wobble.WobbleAmountToAddX(), x);
    EXPECT_EQ(wobble.WobbleAmountToAddZ(), z);
    EXPECT_TRUE(std::isfinite(renderer.GetSharedMaterial()->GetFloat("_WobbleZ")));

    engine.GetTime().SetScale(1);
    engine.Step(5);
    EXPECT_TRUE(std::isfinite(wobble.WobbleAmountX()));
    EXPECT_TRUE(std::isfinite(wobble.WobbleAmountZ()));
    EXPECT_TRUE(std::isfinite(renderer.GetSharedMaterial()->GetFloat("_WobbleZ")));
    EXPECT_NE(wobble.WobbleAmountToAddZ(), z) << "movement after the pause still sloshes";
}

TEST(RotateFlareHolder, TurnsInItsOwnSpaceByScaledTime) {
    engine::Engine engine;
    engine::SceneObject& flare = engine.CreateObject("Flare");
    const engine::Quaternion start = engine::Quaternion::Euler(10, 20, 0);
    flare.GetTransform().SetLocalRotation(start);
    flare.AddComponent<OilField::RotateFlareHolder>();
    engine.Step();
    // Right-hand factors turn about the object's own axes, in the order up, right, forward. One
    // frame at 60, 30 and 12 a second is 1, 0.5 and 0.2 degrees, each negative. The tilted start
    // makes a turn about the world's axes come out differently.
    const engine::Quaternion expected = start * engine::Quaternion::AngleAxis(-60 * FRAME, Vector3::Up()) *
                                        engine::Quaternion::AngleAxis(-30 * FRAME, Vector3::Right()) *
                                        engine::Quaternion::AngleAxis(-12 * FRAME, Vector3::Forward());
    EXPECT_NEAR(engine::Quaternion::Angle(flare.GetTransform().LocalRotation(), expected), 0, 1e-2f);

    engine.GetTime().SetScale(0);
    const engine::Quaternion paused = flare.GetTransform().LocalRotation();
    // Ten frames at full speed would turn it by about 10 degrees about its up axis alone, far
    // beyond the tolerance.
    engine.Step(10);
    EXPECT_NEAR(engine::Quaternion::Angle(flare.GetTransform().LocalRotation(), paused), 0, 1e-3f);
}

}  // namespace
