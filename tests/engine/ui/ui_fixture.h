/*
 * Builds the scene that the UI tests start from and compares rectangles for them. The constructor
 * gives the display its size before it makes the first canvas, so fixtures deriving from UIScene
 * can already create elements in their member initialisers. Objects belong to the engine member,
 * and the references and pointers handed out end with it.
 */
#pragma once
// A small UI scene: one engine, a display and a canvas at 1 canvas unit per
// pixel, and helpers to make elements under it.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/input/pointer_input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/display.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace test {

struct UIScene : ::testing::Test {
    // The member shares its name with the namespace; engine:: still works below because lookup
    // before :: ignores variables.
    engine::Engine engine;
    engine::Canvas* canvas = nullptr;

    UIScene() {
        engine::DisplayProfile p;
        p.width = 1000;
        p.height = 2000;
        engine.GetSubsystem<engine::Display>().SetProfile(p);
        canvas = MakeCanvas("Canvas", 0);
    }

    engine::Canvas* MakeCanvas(const std::string& name, int sortOrder) {
        engine::SceneObject& o = engine.CreateObject(name);
        auto& c = o.AddComponent<engine::Canvas>();
        c.SetScaleMode(engine::CanvasScaleMode::ConstantPixelSize);
        c.SetSortOrder(sortOrder);
        return &c;
    }

    // An element with an Image, placed by its lower-left corner in its
    // parent's lower-left corner space.
    engine::RectTransform& Element(const std::string& name, engine::Transform& parent, engine::Rect r) {
        engine::SceneObject& o = engine.CreateObject(name, &parent);
        auto& rt = o.AddComponent<engine::RectTransform>();
        // With both anchors and the pivot at the corner, the size delta is the full size and the
        // anchored position is the corner itself.
        rt.SetAnchors({0, 0}, {0, 0});
        rt.SetPivot({0, 0});
        rt.SetSizeDelta({r.width, r.height});
        rt.SetAnchoredPosition({r.x, r.y});
        // The image makes the element a graphic, which is what the raycasts return.
        o.AddComponent<engine::Image>();
        return rt;
    }
    engine::RectTransform& Element(const std::string& name, engine::Rect r) {
        return Element(name, canvas->GetTransform(), r);
    }

    engine::PointerInput& Input() { return engine.GetSubsystem<engine::PointerInput>(); }
    engine::EventSystem& Events() { return engine.GetSubsystem<engine::EventSystem>(); }

    std::string TopmostAt(float x, float y) {
        engine::Graphic* g = Events().RaycastTopmost({x, y});
        // An empty string stands for no hit, so elements used with this need a name.
        return g ? g->GetObject().Name() : "";
    }
};

// Allows 0.001 per component for float rounding; what labels the failing case in the output.
inline void ExpectRect(const engine::Rect& actual, const engine::Rect& expected, const char* what = "") {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.width, expected.width, 1e-3f) << what;
    EXPECT_NEAR(actual.height, expected.height, 1e-3f) << what;
}

}  // namespace test
