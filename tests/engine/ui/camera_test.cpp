/*
 * Checks the camera's conversions between world, viewport and screen points, its rays, and the
 * choice of the main camera. The conversions are tested by going there and back and against
 * positions worked out by hand for a display of 1000 x 2000. The main camera is asked for again
 * after each change to the tag, the active state or the order of the cameras.
 */
#include "engine/render/camera.h"

#include <functional>

#include "engine/core/engine.h"
#include "engine/math/quaternion.h"
#include "engine/ui/display.h"
#include "ui_fixture.h"

using engine::Camera;
using engine::Vector3;

namespace {

void ExpectNear(const Vector3& a, const Vector3& b, float eps, const char* what) {
    EXPECT_NEAR(a.x, b.x, eps) << what;
    EXPECT_NEAR(a.y, b.y, eps) << what;
    EXPECT_NEAR(a.z, b.z, eps) << what;
}

struct Cameras : test::UIScene {
    Camera& camera = MakeCamera();
    // The tag makes the camera a candidate for Main, and the turned, shifted pose keeps a mixed-up
    // axis from passing unnoticed. Before "::" the compiler looks only for namespaces and types,
    // so engine::SceneObject works beside the fixture's engine object.
    Camera& MakeCamera() {
        engine::SceneObject& o = engine.CreateObject("camera");
        o.SetTag(Camera::MAIN_CAMERA_TAG);
        o.GetTransform().SetPosition({1, 2, -10});
        o.GetTransform().SetRotation(engine::Quaternion::Euler(20, 30, 0));
        return o.AddComponent<Camera>();
    }
};

TEST_F(Cameras, WorldViewportScreenRoundTrips) {
    struct Case {
        const char* name;
        bool ortho;
        engine::Rect viewport;
    } cases[] = {
        {"perspective, full screen", false, {0, 0, 1, 1}},
        {"perspective, letterboxed viewport", false, {0, 0.25f, 1, 0.5f}},
        {"orthographic", true, {0.1f, 0, 0.8f, 1}},
    };
    const Vector3 points[] = {{0, 0, 0}, {3, -1, 5}, {-4, 6, 20}};
    for (const Case& c : cases) {
        camera.SetOrthographic(c.ortho);
        camera.SetViewportRect(c.viewport);
        for (const Vector3& p : points) {
            // The z of a viewport or screen point carries the depth. Without it the way back could
            // only give a ray, not the same point.
            const Vector3 v = camera.WorldToViewportPoint(p);
            ExpectNear(camera.ViewportToWorldPoint(v), p, 1e-3f, c.name);
            const Vector3 s = camera.WorldToScreenPoint(p);
            ExpectNear(camera.ScreenToWorldPoint(s), p, 1e-3f, c.name);
            ExpectNear(camera.ScreenToViewportPoint(s), v, 1e-4f, c.name);
            // The ray through a point's screen position passes through it.
            const engine::Ray ray = camera.ScreenPointToRay(s);
            const Vector3 toPoint = p - ray.origin;
            // Distance along the ray to the spot nearest the point, which holds for a direction of
            // length one. If the ray passes through the point, that spot is the point itself.
            const float along = Vector3::Dot(toPoint, ray.direction);
            ExpectNear(ray.GetPoint(along), p, 1e-3f, c.name);
        }
    }
}

TEST_F(Cameras, ProjectionMatchesFieldOfViewAndAspect) {
    engine::SceneObject& o = camera.GetObject();
    o.GetTransform().SetPosition({0, 0, 0});
    o.GetTransform().SetRotation(engine::Quaternion::Identity());
    // At 90 degrees half the height equals the depth, so at depth 10 the top edge is at y 10 and,
    // with aspect 0.5, the right edge at x 5.
    camera.SetFieldOfView(90);
    // Display 1000 x 2000: aspect 0.5. At depth 10 the view is 20 high, 10 wide.
    EXPECT_FLOAT_EQ(camera.Aspect(), 0.5f);
    ExpectNear(camera.WorldToViewportPoint({0, 0, 10}), {0.5f, 0.5f, 10}, 1e-5f, "centre");
    ExpectNear(camera.WorldToViewportPoint({5, 10, 10}), {1, 1, 10}, 1e-5f, "top-right corner");
    ExpectNear(camera.WorldToScreenPoint({-5, -10, 10}), {0, 0, 10}, 1e-3f, "bottom-left pixel");
    camera.SetViewportRect({0.5f, 0, 0.5f, 1});  // right half: 500 x 2000, aspect 0.25
    // The right half begins at pixel 500 and is 500 wide, so its centre is at 500 + 250 = 750.
    ExpectNear(camera.WorldToScreenPoint({0, 0, 10}), {750, 1000, 10}, 1e-3f, "centre of the right half");
    EXPECT_FLOAT_EQ(camera.Aspect(), 0.25f);

    camera.SetOrthographic(true);
    // The size is half the view's height. With aspect 0.25 half the width is 4 * 0.25 = 1, which
    // puts the corner at (1, 4).
    camera.SetOrthographicSize(4);
    ExpectNear(camera.WorldToViewportPoint({1, 4, 3}), {1, 1, 3}, 1e-5f, "orthographic corner, any depth");
    const engine::Ray r = camera.ViewportPointToRay({0.5f, 0.5f, 0});
    ExpectNear(r.direction, {0, 0, 1}, 1e-6f, "orthographic rays run along forward");
}

TEST_F(Cameras, MainIsTheFirstEnabledTaggedCamera) {
    EXPECT_EQ(Camera::Main(), &camera);
    camera.SetEnabled(false);
    EXPECT_EQ(Camera::Main(), nullptr);
}

// Main keeps its answer between calls: every change that decides it must
// show in the next answer.
TEST_F(Cameras, MainFollowsEveryChangeThatDecidesIt) {
    // Both cameras go under one parent, first camera first, so their sibling order decides which
    // is found first.
    engine::SceneObject& rig = engine.CreateObject("rig");
    camera.GetObject().GetTransform().SetParent(&rig.GetTransform());
    Camera& second = MakeCamera();
    second.GetObject().GetTransform().SetParent(&rig.GetTransform());
    engine::SceneObject& first = camera.GetObject();
    // The steps build on each other: each starts from the state the last one left, so they cannot
    // be reordered or run alone.
    struct Step {
        const char* what;
        std::function<void()> change;
        Camera* main;
    } steps[] = {
        {"as made: the first in the hierarchy", [] {}, &camera},
        {"first switched off", [&] { camera.SetEnabled(false); }, &second},
        {"first switched on", [&] { camera.SetEnabled(true); }, &camera},
        {"first untagged", [&] { first.SetTag("Untagged"); }, &second},
        {"first tagged again", [&] { first.SetTag(Camera::MAIN_CAMERA_TAG); }, &camera},
        {"first's object hidden", [&] { first.SetActive(false); }, &second},
        {"first's object shown", [&] { first.SetActive(true); }, &camera},
        {"second moved in front", [&] { second.GetTransform().SetAsFirstSibling(); }, &second},
        {"second switched off", [&] { second.SetEnabled(false); }, &camera},
        {"first destroyed", [&] {
             // The step before switched the second camera off, so it must be on again to take
             // over.
             second.SetEnabled(true);
             engine.Destroy(first);
             // Destroy takes effect when a frame runs. After this the first camera is gone, so the
             // later steps use the second one only.
             engine.Step();
         }, &second},
        {"none left", [&] { second.GetObject().SetActive(false); }, nullptr},
        {"one back", [&] { second.GetObject().SetActive(true); }, &second},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(Camera::Main(), step.main) << step.what;
        // The second question comes with nothing changed in between, so it checks that the kept
        // answer is right as well as the fresh one.
        EXPECT_EQ(Camera::Main(engine), step.main) << step.what << ", asked again";
    }
}

}  // namespace
