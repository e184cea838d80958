// A steady frame of a busy screen: a canvas of 200 UI elements laid out by
// layout groups, 50 animators playing looping clips (transform and colour
// curves on child objects) and 1,000 tweens (moves and graphic fades).
// Reports the time per frame and the heap allocations per steady frame
// (the goal is none).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/alloc_counter.h"
#include "engine/animation/animator.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/display.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/vertical_layout_group.h"
#include "gameplay_toolkit/tweens/routine_utils.h"

namespace {

using namespace engine;
using BRGameplay::BREase;
using BRGameplay::RoutineUtils;

// At 60 frames a second, 1.0e6 seconds is 60 million frames, so a tween neither finishes nor frees
// its routine during the timed loop.
constexpr float LONG = 1.0e6f;  // tweens that do not end while measured

// Has no behaviour of its own; it is the component that StartRoutine is called on, so one object
// carries all the tweens.
struct Runner : Component {};

// Builds a controller with one layer holding one looping state. Curves address objects by a path
// of child names, with the empty path for the animated object itself, so "arm" and "arm/hand" must
// match the names given to the rig objects in the benchmark. Halfway through the clip, at 0.5 s,
// the arm is at x 1 with y scale 1.25 and the hand's alpha is 0.5.
AnimatorController Bobbing() {
    AnimatorState state;
    state.name = "Bob";
    state.clip.name = "bob";
    state.clip.length = 1.0f;
    state.clip.loop = true;
    auto curve = [](std::string target, std::string property, float from, float to) {
        PropertyCurve c;
        c.target = std::move(target);
        c.property = std::move(property);
        // The keys lie at times 0 and 1, which is the clip's length of 1 second; a different
        // length needs a different end key here.
        c.curve = AnimationCurve::Linear(0, from, 1, to);
        return c;
    };
    state.clip.curves.push_back(curve("arm", "localPosition.x", 0, 2));
    state.clip.curves.push_back(curve("arm", "localScale.y", 1, 1.5f));
    state.clip.curves.push_back(curve("arm/hand", "colour.a", 1, 0));
    state.clip.curves.push_back(curve("", "localPosition.y", 0, 1));
    AnimatorLayer layer;
    layer.name = "Base";
    layer.states.push_back(std::move(state));
    AnimatorController c;
    c.layers.push_back(std::move(layer));
    return c;
}

void BM_BusyScreenFrame(benchmark::State& state) {
    Engine engine{std::make_unique<SimulatedFrameClock>(1.0 / 60.0)};
    DisplayProfile profile;
    profile.width = 1080;
    profile.height = 1920;
    engine.GetSubsystem<Display>().SetProfile(profile);
    Runner& runner = engine.CreateObject("runner").AddComponent<Runner>();

    SceneObject& canvasObject = engine.CreateObject("Canvas");
    canvasObject.AddComponent<Canvas>().SetScaleMode(CanvasScaleMode::ConstantPixelSize);
    std::vector<Graphic*> graphics;
    int elements = 0;
    for (int column = 0; column < 10; ++column) {
        SceneObject& group = engine.CreateObject("column" + std::to_string(column), &canvasObject.GetTransform());
        auto& rect = group.AddComponent<RectTransform>();
        rect.SetAnchors({0, 0}, {0, 0});
        rect.SetPivot({0, 0});
        rect.SetSizeDelta({100, 1900});
        // Columns are 100 wide and start 105 apart, so the last one spans 945 to 1045 and stays
        // within the 1080 wide display.
        rect.SetAnchoredPosition({column * 105.0f, 0});
        auto& layout = group.AddComponent<VerticalLayoutGroup>();
        layout.SetSpacing(4);
        layout.SetChildControl(true, false);
        // The column's own image counts as an element too: 10 columns of 1 + 19 make the 200.
        graphics.push_back(&group.AddComponent<Image>());
        ++elements;
        for (int row = 0; row < 19; ++row) {
            SceneObject& item = engine.CreateObject("item", &group.GetTransform());
            // 19 items of height 90 with 18 gaps of 4 take 1782, which fits the column's 1900.
            item.AddComponent<RectTransform>().SetSizeDelta({80, 90});
            graphics.push_back(&item.AddComponent<Image>());
            ++elements;
        }
    }

    auto controller = std::make_shared<AnimatorController>(Bobbing());
    // Finalised once, before the 50 animators share this single controller through the shared
    // pointer.
    controller->Finalise();
    for (int i = 0; i < 50; ++i) {
        SceneObject& rig = engine.CreateObject("rig" + std::to_string(i));
        SceneObject& arm = engine.CreateObject("arm", &rig.GetTransform());
        SceneObject& hand = engine.CreateObject("hand", &arm.GetTransform());
        // Gives the "colour.a" curve a colour to drive on the hand.
        hand.AddComponent<SpriteRenderer>();
        rig.AddComponent<Animator>().SetController(controller);
    }

    for (int i = 0; i < 500; ++i) {
        Transform& t = engine.CreateObject("mover").GetTransform();
        runner.StartRoutine(RoutineUtils::MoveTo(t, Vector3{0, 0, 0}, Vector3{1, 2, 3}, LONG, BREase::IN_OUT_SINE));
        // Wraps round the 200 graphics, so 500 fades put three on each of the first 100 and two on
        // each of the rest.
        Graphic& g = *graphics[static_cast<size_t>(i) % graphics.size()];
        runner.StartRoutine(RoutineUtils::LerpAlpha(g, 1.0f, 0.0f, LONG, BREase::OUT_QUAD));
    }

    engine.Step(10);  // first frames and warm-up growth
    // Read after the warm-up steps, so setup and first-frame allocations stay out of the count.
    const long before = bench::Allocations();
    for (auto _ : state) engine.Step();
    // kAvgIterations divides the total by the iterations: 600 allocations over 300 frames would
    // report 2.
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(bench::Allocations() - before), benchmark::Counter::kAvgIterations);
    state.counters["ui_elements"] = elements;
}
BENCHMARK(BM_BusyScreenFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
