/*
 * Checks canvases that stand in the world rather than on the screen. The fixture adds a main
 * camera at z = -10 and builds bubbles with one row each. One test converts points between world
 * and canvas units and turns a bubble to the camera; the other projects world points to the screen
 * and checks which element a ray meets first.
 */
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "ui_fixture.h"

using engine::Vector2;
using engine::Vector3;

namespace {

struct WorldCanvasTest : test::UIScene {
    engine::Camera* camera = nullptr;

    WorldCanvasTest() {
        auto& o = engine.CreateObject("camera");
        o.SetTag(engine::Camera::MAIN_CAMERA_TAG);
        o.GetTransform().SetPosition({0, 0, -10});
        camera = &o.AddComponent<engine::Camera>();
    }
    // A 2 x 1 world-unit bubble (200 x 100 canvas units) with one element
    // filling it.
    engine::Canvas& Bubble(const std::string& name, Vector3 at) {
        engine::Canvas& c = *MakeCanvas(name, 0);
        c.SetRenderMode(engine::CanvasRenderMode::WorldSpace);
        c.SetWorldSize({200, 100});
        // Each canvas unit is 0.01 world units, so 200 x 100 becomes 2 x 1.
        c.SetUnitSize(0.01f);
        c.GetTransform().SetPosition(at);
        Element(name + "-row", c.GetTransform(), engine::Rect{0, 0, 200, 100});
        return c;
    }
    Vector2 ScreenOf(const Vector3& world) const {
        const Vector3 s = camera->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
};

TEST_F(WorldCanvasTest, CanvasPointsMapToTheWorldInItsUnits) {
    auto& bubble = Bubble("bubble", {3, 2, 0});
    EXPECT_EQ(bubble.Size(), (Vector2{200, 100}));
    // The bubble is centred on its position, so its lower-left corner is (3 - 1, 2 - 0.5).
    const Vector2 corner = bubble.WorldToCanvasPoint({2, 1.5f, 0});
    EXPECT_NEAR(corner.x, 0, 1e-3f);
    EXPECT_NEAR(corner.y, 0, 1e-3f);
    const Vector3 back = bubble.CanvasToWorldPoint({150, 75});
    EXPECT_NEAR(back.x, 3.5f, 1e-4f);
    EXPECT_NEAR(back.y, 2.25f, 1e-4f);

    // Facing the camera after the late updates.
    bubble.SetFaceCamera(true);
    camera->GetTransform().SetRotation(engine::Quaternion::Euler(0, 30, 0));
    engine.Step();
    EXPECT_NEAR(engine::Quaternion::Angle(bubble.GetTransform().Rotation(), camera->GetTransform().Rotation()), 0, 0.01f);
}

TEST_F(WorldCanvasTest, HitsGoToScreenCanvasesFirstThenTheNearestBubble) {
    Bubble("near", {0, 0, 0});
    Bubble("far", {2, 0, 5});
    engine.Step();
    // From the camera at z = -10, this ray reaches z = 5 at x = 0.9 * 15 / 10 = 1.35, inside the
    // far bubble's span from 1 to 3.
    const Vector2 both = ScreenOf({0.9f, 0, 0});  // the ray goes on through the far one
    auto hits = Events().RaycastAll(both);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0]->GetObject().Name(), "near-row");
    // This ray crosses z = 0 at about x = 1.67, beyond the near bubble's edge at 1.
    EXPECT_EQ(TopmostAt(ScreenOf({2.5f, 0, 5}).x, ScreenOf({2.5f, 0, 5}).y), "far-row") << "only the far one is there";
    EXPECT_EQ(TopmostAt(ScreenOf({5, 5, 0}).x, ScreenOf({5, 5, 0}).y), "");

    Element("screen", engine::Rect{0, 0, 1000, 2000});
    engine.Step();
    EXPECT_EQ(TopmostAt(both.x, both.y), "screen") << "screen canvases are over the world";
}

}  // namespace
