/*
 * Checks the geometry of RectTransform and the canvas scaling above it. Most tests hang a child on
 * a panel of known place and size, change anchors, offsets, parent size or the plain Transform,
 * and compare the resulting rectangle in canvas units. The last two change the display profile
 * instead and check the scale factor and a panel fitted to the safe area. Results are read
 * straight after each write with no engine step between, so the rectangles have to be up to date
 * on demand.
 */
#include "engine/ui/rect_transform.h"

#include "engine/math/quaternion.h"
#include "ui_fixture.h"

using engine::Rect;
using engine::RectTransform;
using engine::Vector2;
using test::ExpectRect;

namespace {

struct RectTransforms : test::UIScene {
    // A 400 x 200 panel whose lower-left corner sits at (100, 300) on the canvas.
    RectTransform& panel = Element("panel", Rect{100, 300, 400, 200});

    // Creates an element directly under the panel, with no Image since only geometry is checked.
    // All four placement values are set explicitly, so no result depends on a default.
    RectTransform& Child(Vector2 aMin, Vector2 aMax, Vector2 pivot, Vector2 pos, Vector2 size) {
        engine::SceneObject& o = engine.CreateObject("child", &panel.GetTransform());
        auto& rt = o.AddComponent<RectTransform>();
        rt.SetAnchors(aMin, aMax);
        rt.SetPivot(pivot);
        rt.SetSizeDelta(size);
        rt.SetAnchoredPosition(pos);
        return rt;
    }
};

TEST_F(RectTransforms, AnchorsOffsetsAndPivotPlaceTheChild) {
    struct Case {
        const char* name;
        Vector2 anchorMin, anchorMax, pivot, position, size;
        // The expected result on the canvas. A centre anchor on this panel sits at (300, 400), so
        // position (10, 20) with a corner pivot gives (310, 420).
        Rect canvasRect;
    } cases[] = {
        {"centre anchor, centre pivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {250, 375, 100, 50}},
        {"centre anchor, corner pivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 20}, {100, 50}, {310, 420, 100, 50}},
        {"top-right anchor, top-right pivot", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {50, 50}, {445, 445, 50, 50}},
        {"stretch with insets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {110, 320, 380, 160}},
        {"stretch horizontally, bottom strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {0, 30}, {100, 310, 400, 30}},
        {"half the parent, right side", {0.5f, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0}, {300, 300, 200, 200}},
    };
    // Children of earlier cases stay under the panel; the panel has no layout group, so they do
    // not push one another around.
    for (const Case& c : cases) {
        RectTransform& rt = Child(c.anchorMin, c.anchorMax, c.pivot, c.position, c.size);
        ExpectRect(rt.CanvasRect(), c.canvasRect, c.name);
        // The offsets are the corners' distances from their anchors.
        const Vector2 parentSize = panel.Size();
        const Rect r = c.canvasRect;
        // Anchors are fractions of the panel, turned into canvas points from its corner at (100,
        // 300). For the inset case they are (100, 300) and (500, 500), which makes the offsets
        // (10, 20) and (-10, -20).
        const Vector2 anchorLow{100 + parentSize.x * c.anchorMin.x, 300 + parentSize.y * c.anchorMin.y};
        const Vector2 anchorHigh{100 + parentSize.x * c.anchorMax.x, 300 + parentSize.y * c.anchorMax.y};
        EXPECT_NEAR(rt.OffsetMin().x, r.x - anchorLow.x, 1e-3f) << c.name;
        EXPECT_NEAR(rt.OffsetMin().y, r.y - anchorLow.y, 1e-3f) << c.name;
        EXPECT_NEAR(rt.OffsetMax().x, r.XMax() - anchorHigh.x, 1e-3f) << c.name;
        EXPECT_NEAR(rt.OffsetMax().y, r.YMax() - anchorHigh.y, 1e-3f) << c.name;
    }
}

TEST_F(RectTransforms, SettingOneOffsetMovesOnlyItsCorner) {
    // The uneven pivot matters: changing one offset alters the size, and the anchored position has
    // to be adjusted by the pivot's share for the opposite corner to stay put.
    RectTransform& rt = Child({0, 0}, {1, 1}, {0.3f, 0.7f}, {0, 0}, {0, 0});
    rt.SetOffsetMin({10, 20});
    ExpectRect(rt.CanvasRect(), {110, 320, 390, 180}, "lower-left moved");
    // The upper-right corner moves from (500, 500) to (470, 460) while the lower-left stays at
    // (110, 320), leaving 360 x 140.
    rt.SetOffsetMax({-30, -40});
    ExpectRect(rt.CanvasRect(), {110, 320, 360, 140}, "upper-right moved");
}

TEST_F(RectTransforms, StretchedChildFollowsItsParentsNewSize) {
    RectTransform& rt = Child({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20});
    // The panel's pivot is its lower-left corner, so it grows right and up from (100, 300). The
    // child keeps its 10 unit inset on every side: 600 - 20 = 580 and 400 - 20 = 380.
    panel.SetSizeDelta({600, 400});
    ExpectRect(rt.CanvasRect(), {110, 310, 580, 380});
}

TEST_F(RectTransforms, DirectTransformWritesMoveTheAnchoredPosition) {
    // Animations and follow scripts write the Transform; the element keeps
    // that move, and keeps it when the parent changes size afterwards.
    RectTransform& rt = Child({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
    // The local position is read first and changed by a difference, because its value depends on
    // the parent's layout and need not equal the anchored position.
    engine::Vector3 p = rt.GetTransform().LocalPosition();
    rt.GetTransform().SetLocalPosition({p.x + 30, p.y - 10, p.z});
    EXPECT_NEAR(rt.AnchoredPosition().x, 30, 1e-4f);
    EXPECT_NEAR(rt.AnchoredPosition().y, -10, 1e-4f);
    panel.SetSizeDelta({800, 200});
    // The doubled width puts the anchor at (500, 400). Adding the kept move (30, -10) and taking
    // off half the child's size gives (480, 340).
    ExpectRect(rt.CanvasRect(), {100 + 400 - 50 + 30, 300 + 100 - 50 - 10, 100, 100});
}

TEST_F(RectTransforms, ScaleAndRotationApplyAroundThePivot) {
    RectTransform& rt = Child({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 40});
    rt.GetTransform().SetLocalScale({2, 2, 1});
    // The pivot is at (300, 400), so doubling 100 x 40 spreads to 100 left and right of it and 40
    // above and below.
    ExpectRect(rt.CanvasRect(), {200, 360, 200, 80}, "scaled about the centre");
    // Scale is put back to one so that the next rectangle shows the rotation alone.
    rt.GetTransform().SetLocalScale({1, 1, 1});
    rt.GetTransform().SetLocalRotation(engine::Quaternion::Euler(0, 0, 90));
    // A quarter turn swaps width and height around the same pivot: 300 - 20 = 280 and 400 - 50 =
    // 350.
    ExpectRect(rt.CanvasRect(), {280, 350, 40, 100}, "quarter turn");
    // This point is 40 above the pivot, within the turned box's half height of 50. The next one is
    // 40 to the right, past its half width of 20, so the hit test must take rotation into account.
    EXPECT_TRUE(rt.ContainsCanvasPoint({300, 440}));
    EXPECT_FALSE(rt.ContainsCanvasPoint({340, 400}));  // inside the unrotated box only
}

TEST_F(RectTransforms, CanvasScalerMapsTheScreenToCanvasUnits) {
    using engine::CanvasScaleMode;
    using engine::ScreenMatchMode;
    struct Case {
        const char* name;
        int width, height;
        ScreenMatchMode mode;
        float match;
        // Expected pixels per canvas unit. At 540 x 1920 the width ratio is 0.5 and the height
        // ratio is 1, so a match of 0.5 gives the square root of 0.5 * 1, about 0.7071.
        float scale;
    } cases[] = {
        {"reference size", 1080, 1920, ScreenMatchMode::MatchWidthOrHeight, 0, 1},
        {"twice as wide and tall", 2160, 3840, ScreenMatchMode::MatchWidthOrHeight, 0.5f, 2},
        {"match width", 540, 1920, ScreenMatchMode::MatchWidthOrHeight, 0, 0.5f},
        {"match height", 540, 1920, ScreenMatchMode::MatchWidthOrHeight, 1, 1},
        {"halfway, geometric mean", 540, 1920, ScreenMatchMode::MatchWidthOrHeight, 0.5f, 0.70710678f},
        {"expand takes the smaller ratio", 540, 1920, ScreenMatchMode::Expand, 0, 0.5f},
        {"shrink takes the larger ratio", 540, 1920, ScreenMatchMode::Shrink, 0, 1},
        {"no screen yet", 0, 0, ScreenMatchMode::MatchWidthOrHeight, 0, 1},
    };
    canvas->SetScaleMode(CanvasScaleMode::ScaleWithScreenSize);
    canvas->SetReferenceResolution({1080, 1920});
    for (const Case& c : cases) {
        engine::DisplayProfile p;
        p.width = c.width;
        p.height = c.height;
        // The canvas from the fixture is kept and only the display changes, so its scale has to
        // follow the new profile.
        engine.GetSubsystem<engine::Display>().SetProfile(p);
        canvas->SetMatchMode(c.mode);
        canvas->SetMatchWidthOrHeight(c.match);
        EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-4f) << c.name;
        // Canvas width times scale must give the pixel width back. The zero-sized screen is why
        // the scale falls back to 1: a ratio of 0 would leave the canvas size undefined.
        EXPECT_NEAR(canvas->Size().x * canvas->ScaleFactor(), c.width, 1e-2f) << c.name;
    }
}

TEST_F(RectTransforms, SafeAreaPanelInsetsFromTheDisplayProfile) {
    // A panel filling the canvas, inset by the safe area in canvas units:
    // what a safe-area fitter computes from the display.
    engine::DisplayProfile p = engine::DisplayProfile::NotchedPhone();
    engine.GetSubsystem<engine::Display>().SetProfile(p);
    canvas->SetScaleMode(engine::CanvasScaleMode::ScaleWithScreenSize);
    canvas->SetReferenceResolution({540, 960});  // 2 px per unit
    const Rect safe = engine.GetSubsystem<engine::Display>().SafeArea();
    ExpectRect(safe, {0, 102, 1080, 1686}, "notched profile");

    engine::SceneObject& o = engine.CreateObject("safe", &canvas->GetTransform());
    auto& rt = o.AddComponent<RectTransform>();
    rt.Stretch();
    const float s = canvas->ScaleFactor();
    // Offsets are in canvas units, so pixels are divided by the scale: 102 / 2 = 51 above the
    // bottom edge.
    rt.SetOffsetMin({0, safe.YMin() / s});
    // The upper offset is measured from the screen's top edge, so an inset there is negative. The
    // panel's top lands at (102 + 1686) / 2 = 894, which is 51 + 843.
    rt.SetOffsetMax({0, (safe.YMax() - p.height) / s});
    ExpectRect(rt.CanvasRect(), {0, 51, 540, 843});
    ExpectRect(Rect{rt.CanvasRect().x * s, rt.CanvasRect().y * s, rt.CanvasRect().width * s, rt.CanvasRect().height * s},
               safe, "back in pixels");

    // Without a safe area set, the whole screen is safe.
    EXPECT_EQ(engine::DisplayProfile::Phone().EffectiveSafeArea(), (Rect{0, 0, 1080, 1920}));
}

}  // namespace
