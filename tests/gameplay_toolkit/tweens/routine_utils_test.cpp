/*
 * Drives tween and wait routines on a simulated clock with fixed frames and compares the log they
 * write with an expected one. Each table entry works on a fresh harness, whose callback makers
 * append lines stamped with the current step. The test loop starts the routine as step 0, then
 * runs eight more frames, and between two of them it changes, stops or destroys something where
 * the case asks for it. With a fixed frame time a step number stands for elapsed time: a linear
 * tween of one second is a quarter done at step 0 and fully there at step 3.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animation_curve.h"
#include "engine/core/engine.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "gameplay_toolkit/tweens/auto_extensions.h"
#include "gameplay_toolkit/tweens/routine_utils.h"

using BRGameplay::AutoExtensions;
using BRGameplay::BREase;
using BRGameplay::RoutineUtils;
using engine::Colour;
using engine::Vector3;

namespace {

// A quarter second is exact in binary, so four frames add up to exactly 1.0. The cases that
// separate reaching the duration from passing it depend on that; a frame of 0.1 would blur the
// boundary by rounding.
constexpr double FRAME = 0.25;

// start + (end - start) * 1 misses each of these ends by a rounding step,
// so only a tween that lands on its end exactly reads back as "to".
const Colour FROM{0.01f, 0.02f, 0.04f, 1.0f};
const Colour TO{0.05f, 0.1f, 0.17f, 0.0f};

// Eight frames follow the start of each case.
// Runs routines on a component of its own and writes what they do, step by
// step, into a log: "<step> <event>", step 0 being the one inside
// StartRoutine.
class Runner : public engine::Component {};

// The callbacks made here capture this, so a harness has to stay where it was built for as long as
// its routines can run. The engine is declared first because runner and target are initialised
// from it.
struct Harness {
    engine::Engine engine{std::make_unique<engine::SimulatedFrameClock>(FRAME)};
    Runner* runner = &engine.CreateObject("runner").AddComponent<Runner>();
    engine::SceneObject* target = &engine.CreateObject("target");
    // Stamped on each log line by Note. It is 0 while the routine is being started, and the test
    // loop raises it before it advances the engine.
    int step = 0;
    std::vector<std::string> log;
    engine::RoutineHandle handle;
    std::shared_ptr<engine::Material> kept;  // a material held past its renderer

    engine::Transform& Target() { return target->GetTransform(); }
    void Note(const std::string& what) { log.push_back(std::to_string(step) + " " + what); }
    // Four significant digits hide float noise, so a value such as 8.17410 reads as 8.174. NaN is
    // spelled out by hand because printf may write it differently from one platform to another.
    static std::string Num(float v) {
        if (std::isnan(v)) return "nan";
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.4g", v);
        return buf;
    }
    RoutineUtils::VectorCallback NoteX(const char* what) {
        return [this, what](Vector3 v) { Note(what + Num(v.x)); };
    }
    // Logs only whether the vector is finite. The rotation cases use it to check that a value step
    // happened and held no NaN or infinity; the angle itself is read once, at the end, through
    // Yaw.
    RoutineUtils::VectorCallback NoteFinite() {
        return [this](Vector3 v) { Note(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) ? "v" : "v-nan"); };
    }
    // The detail function runs when the routine finishes, not when the callback is made, so it
    // reports the state the tween left behind. An empty one is tested for first, because calling
    // an empty std::function throws.
    RoutineUtils::Callback NoteDone(std::function<std::string()> detail = {}) {
        return [this, detail] { Note("done" + (detail ? " " + detail() : std::string())); };
    }
    // The comparison with TO comes before any rounding. A colour that misses the end by a tiny
    // step therefore prints as numbers, "rgba=0.05,0.1,0", and fails against an expected "to".
    // Blue is left out of the printed form.
    static std::string Rgba(const Colour& c) {
        if (c == TO) return "to";
        return "rgba=" + Num(c.r) + "," + Num(c.g) + "," + Num(c.a);
    }
    // Logs the colour read back from the target rather than the one passed in, and marks the line
    // when the two differ. That way one entry checks both that the target was written before the
    // callback and that the callback got the same value.
    RoutineUtils::ColourCallback NoteColour(std::function<Colour()> read) {
        return [this, read](Colour c) { Note(Rgba(read()) + (c == read() ? "" : " (callback differs)")); };
    }
    std::string PositionX() { return "x=" + Num(Target().Position().x); }
    std::string Yaw() { return "yaw=" + Num(Target().EulerAngles().y); }
};

// One row of the table, filled in by position. A row that sets a late field such as stillRunning
// or start must therefore spell out the defaults before it, which is why -1 and {} appear in the
// rows below.
struct TweenCase {
    const char* name;
    float timeScale;
    // Returns a routine that has not been started; the test loop starts it on the harness's
    // runner. It is left empty in the rows that supply start.
    std::function<engine::Routine(Harness&)> build;
    // Compared as a whole and in order, so an extra, missing or late callback fails the case just
    // as a wrong value does.
    std::vector<std::string> expected;
    // Something the case does between frames (after the given step).
    int actAfterStep = -1;
    // Called only when actAfterStep matches a step. The default of -1 never matches, so an empty
    // function here is not called.
    std::function<void(Harness&)> act = {};
    bool stillRunning = false;  // after the eight frames
    // Starts the case itself (the shortcuts run on the shared runner) in
    // place of `build` on the harness's component.
    std::function<engine::RoutineHandle(Harness&)> start = {};
};

const TweenCase CASES[] = {
    {"MoveTo, clamp on: 25/50/75/100/100 %, then the exact target and done",
     1.0f,
     [](Harness& h) {
         // The first value step happens inside StartRoutine and already counts one frame, hence
         // x=1 at step 0. At step 3 the elapsed time equals the duration, which does not yet end
         // the tween: step 4 reaches 1.25, is clamped to x=4, and step 5 finishes.
         return RoutineUtils::MoveTo(h.Target(), {0, 0, 0}, {4, 0, 0}, 1.0f, BREase::LINEAR, h.NoteX("x="),
                                     h.NoteDone([&h] { return h.PositionX(); }));
     },
     {"0 x=1", "1 x=2", "2 x=3", "3 x=4", "4 x=4", "5 done x=4"}},
    {"MoveTo, clamp off: the fifth step passes the end, the sixth sets it",
     1.0f,
     [](Harness& h) {
         // Same timing as with the clamp, but step 4 uses 1.25 of the way and reports x=5. The
         // done line still reads x=4, so the finish writes the end value before it calls back.
         return RoutineUtils::MoveTo(h.Target(), {0, 0, 0}, {4, 0, 0}, 1.0f, BREase::LINEAR, h.NoteX("x="),
                                     h.NoteDone([&h] { return h.PositionX(); }), false);
     },
     {"0 x=1", "1 x=2", "2 x=3", "3 x=4", "4 x=5", "5 done x=4"}},
    {"RotateTo: elapsed reaching the duration finishes without a further value step",
     1.0f,
     [](Harness& h) {
         // Ends one frame sooner than MoveTo over the same second: the elapsed time is 1.0 after
         // step 3, and for a rotation that is enough to finish at step 4.
         return RoutineUtils::RotateTo(h.Target(), {0, 90, 0}, 1.0f, BREase::LINEAR, h.NoteFinite(),
                                       h.NoteDone([&h] { return h.Yaw(); }));
     },
     {"0 v", "1 v", "2 v", "3 v", "4 done yaw=90"}},
    {"RotateTo with IN_CIRC, clamp on: the step past the duration stays a rotation",
     1.0f,
     [](Harness& h) {
         // Step 3 brings the elapsed time to 1.0 against a duration of 0.9. The usual circular
         // ease-in takes the square root of 1 - t * t, which is negative for t = 1.11, so without
         // the clamp the rotation would turn into NaN.
         return RoutineUtils::RotateTo(h.Target(), {0, 90, 0}, 0.9f, BREase::IN_CIRC, h.NoteFinite(),
                                       h.NoteDone([&h] { return h.Yaw(); }));
     },
     {"0 v", "1 v", "2 v", "3 v", "4 done yaw=90"}},
    {"Rotate at speed 0 never finishes",
     1.0f,
     [](Harness& h) { return RoutineUtils::Rotate(h.Target(), {0, 90, 0}, 0.0f, BREase::LINEAR, h.NoteFinite(), h.NoteDone()); },
     {"0 v", "1 v", "2 v", "3 v", "4 v", "5 v", "6 v", "7 v", "8 v"},
     -1,
     {},
     true},
    {"Rotate at speed 2 ends after half a second",
     1.0f,
     [](Harness& h) {
         // Here progress grows by speed times frame time: 0.5 at step 0, 1.0 at step 1, done at
         // step 2.
         return RoutineUtils::Rotate(h.Target(), {0, 90, 0}, 2.0f, BREase::LINEAR, h.NoteFinite(),
                                     h.NoteDone([&h] { return h.Yaw(); }));
     },
     {"0 v", "1 v", "2 done yaw=90"}},
    {"WaitFrames(0) calls back in the step it is started in",
     1.0f,
     [](Harness& h) { return RoutineUtils::WaitFrames(0, h.NoteDone()); },
     {"0 done"}},
    {"WaitFrames(3) calls back three frames later",
     1.0f,
     [](Harness& h) { return RoutineUtils::WaitFrames(3, h.NoteDone()); },
     {"3 done"}},
    {"Delay under time scale 0 never finishes",
     0.0f,
     [](Harness& h) { return RoutineUtils::Delay(0.5f, h.NoteDone()); },
     {},
     -1,
     {},
     true},
    {"DelayRealtime under time scale 0 finishes on real time",
     0.0f,
     [](Harness& h) { return RoutineUtils::DelayRealtime(0.5f, h.NoteDone()); },
     {"2 done"}},
    {"MoveTo with no duration, clamp off, time scale 0: the end value, then done",
     0.0f,
     [](Harness& h) {
         // With time standing still and no duration, progress would be 0 / 0. The case holds the
         // step to the end value and expects the tween to finish on the next frame although no
         // scaled time has passed.
         return RoutineUtils::MoveTo(h.Target(), {0, 0, 0}, {4, 0, 0}, 0.0f, BREase::LINEAR, h.NoteX("x="),
                                     h.NoteDone([&h] { return h.PositionX(); }), false);
     },
     {"0 x=4", "1 done x=4"}},
    {"MoveTo on unscaled time runs under time scale 0",
     0.0f,
     [](Harness& h) {
         return RoutineUtils::MoveTo(h.Target(), {0, 0, 0}, {4, 0, 0}, 1.0f, BREase::LINEAR, h.NoteX("x="),
                                     h.NoteDone([&h] { return h.PositionX(); }), true, true);
     },
     {"0 x=1", "1 x=2", "2 x=3", "3 x=4", "4 x=4", "5 done x=4"}},
    {"MoveToLocal with a curve that arrives at half time",
     1.0f,
     [](Harness& h) {
         // The parent sits at x=100 so that local and world positions can't be confused: the
         // callback and the local position count up to 4, while the world position ends at 104.
         auto& parent = h.engine.CreateObject("parent");
         parent.GetTransform().SetPosition({100, 0, 0});
         h.Target().SetParent(&parent.GetTransform(), false);
         // The tween gets the curve's address and goes on stepping after this lambda has returned,
         // so the curve must be static. It reaches 1 at 0.5, hence x=2 at a quarter of the time,
         // x=4 at half, and no change from there.
         static const auto curve = engine::AnimationCurve::Linear(0.0f, 0.0f, 0.5f, 1.0f);
         return RoutineUtils::MoveToLocal(h.Target(), {0, 0, 0}, {4, 0, 0}, 1.0f, &curve, h.NoteX("x="),
                                          h.NoteDone([&h] { return "local=" + Harness::Num(h.Target().LocalPosition().x) + " " + h.PositionX(); }));
     },
     {"0 x=2", "1 x=4", "2 x=4", "3 x=4", "4 x=4", "5 done local=4 x=104"}},
    {"WaitForEndOfFrame calls back at the end of the next frame it sees",
     1.0f,
     [](Harness& h) { return RoutineUtils::WaitForEndOfFrame(h.NoteDone()); },
     {"1 done"}},
    {"LerpFloat with no duration and clamp off stays finite",
     1.0f,
     [](Harness& h) {
         // A quarter second over a duration of zero would be infinite progress, and no clamp is
         // there to catch it. The expected 10 shows that the end value is used instead.
         return RoutineUtils::LerpFloat(0.0f, 10.0f, 0.0f, [&h](float v) { h.Note("f=" + Harness::Num(v)); },
                                        h.NoteDone(), BREase::OUT_BACK, false);
     },
     {"0 f=10", "1 done"}},
    {"LerpFloat with OUT_BACK: clamp on never passes the end value",
     1.0f,
     [](Harness& h) {
         // OUT_BACK rises above 1 before it settles. At half time it gives about 1.088, which the
         // clamp cuts back to 10, so steps 1 and 2 already show the end value.
         return RoutineUtils::LerpFloat(0.0f, 10.0f, 1.0f, [&h](float v) { h.Note("f=" + Harness::Num(v)); },
                                        h.NoteDone(), BREase::OUT_BACK);
     },
     {"0 f=8.174", "1 f=10", "2 f=10", "3 f=10", "4 f=10", "5 done"}},
    {"LerpFloat with OUT_BACK, clamp off overshoots and ends past the end",
     1.0f,
     [](Harness& h) {
         // Unclamped, half time gives 10.88, and the step at 1.25 runs on along the curve to
         // 11.49. The finish makes no further value call, so 11.49 is the last value the callback
         // sees.
         return RoutineUtils::LerpFloat(0.0f, 10.0f, 1.0f, [&h](float v) { h.Note("f=" + Harness::Num(v)); },
                                        h.NoteDone(), BREase::OUT_BACK, false);
     },
     {"0 f=8.174", "1 f=10.88", "2 f=10.64", "3 f=10", "4 f=11.49", "5 done"}},
    {"LerpAlpha on a graphic keeps the colour read when it was built",
     1.0f,
     [](Harness& h) {
         auto& image = h.target->AddComponent<engine::Image>();
         image.SetColour({1, 0, 0, 1});
         auto routine = RoutineUtils::LerpAlpha(image, 1.0f, 0.0f, 0.5f, BREase::LINEAR, [&h, &image](float) {
             const Colour c = image.GetColour();
             h.Note("rgba=" + Harness::Num(c.r) + "," + Harness::Num(c.g) + "," + Harness::Num(c.a));
         }, h.NoteDone());
         // Together with the act after step 0 this changes the colour twice behind the tween's
         // back. Red stays 1 and green 0 in the log because the tween writes the whole colour from
         // its stored copy, with only alpha moving.
         image.SetColour({0, 1, 0, 1});  // after building, before the first step
         return routine;
     },
     {"0 rgba=1,0,0.5", "1 rgba=1,0,0", "2 rgba=1,0,0", "3 done"},
     0,
     [](Harness& h) { h.target->GetComponent<engine::Image>()->SetColour({0, 0, 1, 1}); }},
    {"LerpSpriteColour sets the sprite's colour, then lands on the end colour exactly",
     1.0f,
     [](Harness& h) {
         auto& sprite = h.target->AddComponent<engine::SpriteRenderer>();
         // Capturing the reference binds to the component itself, not to the local name, so the
         // reader stays usable after this lambda returns, for as long as the sprite exists.
         auto read = [&sprite] { return sprite.GetColour(); };
         return RoutineUtils::LerpSpriteColour(sprite, FROM, TO, 0.5f, BREase::LINEAR, h.NoteColour(read),
                                               h.NoteDone([read] { return Harness::Rgba(read()); }));
     },
     {"0 rgba=0.03,0.06,0.5", "1 to", "2 to", "3 done to"}},
    {"LerpMaterialColour with a curve reaches every renderer sharing the material",
     1.0f,
     [](Harness& h) {
         const auto material = engine::Material::Create("Oil", FROM);
         h.target->AddComponent<engine::MeshRenderer>().SetSharedMaterial(material);
         auto& other = h.engine.CreateObject("other").AddComponent<engine::MeshRenderer>();
         other.SetSharedMaterial(material);
         static const auto curve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
         // Reads through the second renderer, which the tween is never given, so the change can
         // only be seen there if the shared material itself was written.
         auto read = [&other] { return other.GetSharedMaterial()->GetColour(); };
         return RoutineUtils::LerpMaterialColour(*material, FROM, TO, 0.5f, &curve, h.NoteColour(read),
                                                 h.NoteDone([read] { return Harness::Rgba(read()); }));
     },
     {"0 rgba=0.03,0.06,0.5", "1 to", "2 to", "3 done to"}},
    {"LerpRendererColour changes the renderer's own material, not the one it shared",
     1.0f,
     [](Harness& h) {
         const auto shared = engine::Material::Create("Oil", {1, 0, 0, 1});
         auto& renderer = h.target->AddComponent<engine::MeshRenderer>();
         renderer.SetSharedMaterial(shared);
         h.engine.CreateObject("other").AddComponent<engine::MeshRenderer>().SetSharedMaterial(shared);
         // Asks the renderer again on each call, because the tween replaces the shared material
         // with one of the renderer's own. A material fetched once before the tween was built
         // would show the old colour throughout.
         auto read = [&renderer] { return renderer.GetSharedMaterial()->GetColour(); };
         return RoutineUtils::LerpRendererColour(renderer, FROM, TO, 0.5f, BREase::LINEAR, h.NoteColour(read),
                                                 h.NoteDone([read, shared] {
                                                     // The material that was shared must still be red
                                                     // here, rgba=1,0,1, as the second renderer goes on
                                                     // using it.
                                                     return Harness::Rgba(read()) + " shared " + Harness::Rgba(shared->GetColour());
                                                 }));
     },
     {"0 rgba=0.03,0.06,0.5", "1 to", "2 to", "3 done to shared rgba=1,0,1"}},
    {"LerpAlpha on a material keeps the colour read when it was built",
     1.0f,
     [](Harness& h) {
         auto& renderer = h.target->AddComponent<engine::MeshRenderer>();
         renderer.SetSharedMaterial(engine::Material::Create("Oil", {1, 0, 0, 1}));
         // A plain reference is enough because the renderer keeps the material alive for the whole
         // case.
         engine::Material& material = *renderer.GetSharedMaterial();
         auto routine = RoutineUtils::LerpAlpha(material, 1.0f, 0.0f, 0.5f, BREase::LINEAR, [&h, &material](float) {
             h.Note(Harness::Rgba(material.GetColour()));
         }, h.NoteDone());
         material.SetColour({0, 1, 0, 1});  // after building, before the first step
         return routine;
     },
     {"0 rgba=1,0,0.5", "1 rgba=1,0,0", "2 rgba=1,0,0", "3 done"},
     0,
     [](Harness& h) { h.target->GetComponent<engine::MeshRenderer>()->GetSharedMaterial()->SetColour({0, 0, 1, 1}); }},
    {"LerpAlpha on a renderer with a curve keeps its own material's colour read when it was built",
     1.0f,
     [](Harness& h) {
         auto& renderer = h.target->AddComponent<engine::MeshRenderer>();
         renderer.SetSharedMaterial(engine::Material::Create("Oil", {1, 0, 0, 1}));
         static const auto curve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
         auto routine = RoutineUtils::LerpAlpha(renderer, 1.0f, 0.0f, 0.5f, &curve, [&h, &renderer](float) {
             h.Note(Harness::Rgba(renderer.GetSharedMaterial()->GetColour()));
         }, h.NoteDone());
         renderer.GetSharedMaterial()->SetColour({0, 1, 0, 1});
         return routine;
     },
     {"0 rgba=1,0,0.5", "1 rgba=1,0,0", "2 rgba=1,0,0", "3 done"},
     0,
     [](Harness& h) { h.target->GetComponent<engine::MeshRenderer>()->GetSharedMaterial()->SetColour({0, 0, 1, 1}); }},
    {"A shortcut tween of a sprite destroyed midway ends without touching it",
     1.0f,
     {},
     {"0 rgba=0.02,0.04,0.75", "1 rgba=0.03,0.06,0.5", "2 rgba=0.04,0.08,0.25"},
     1,
     [](Harness& h) { h.engine.Destroy(*h.target); },
     false,
     [](Harness& h) {
         // Destroy takes effect at the end of a frame. Requested after step 1, it lets step 2
         // still write and log, and from step 3 on there is neither a value nor a done line.
         auto& sprite = h.target->AddComponent<engine::SpriteRenderer>();
         return AutoExtensions::AutoLerpColourTo(sprite, FROM, TO, 1.0f, BREase::LINEAR,
                                                 h.NoteColour([&sprite] { return sprite.GetColour(); }), h.NoteDone());
     }},
    {"A shortcut alpha tween of a material that everyone let go ends at once",
     1.0f,
     {},
     {"0 a=0.75", "1 a=0.5"},
     1,
     [](Harness& h) { h.target->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(nullptr); },
     false,
     [](Harness& h) {
         auto& renderer = h.target->AddComponent<engine::MeshRenderer>();
         // The renderer is the material's sole owner, so setting nullptr after step 1 frees it
         // right there. Unlike a destroyed object it gets no last frame, and step 2 logs nothing.
         renderer.SetSharedMaterial(engine::Material::Create("Oil", {1, 0, 0, 1}));
         return AutoExtensions::AutoLerpAlphaTo(*renderer.GetSharedMaterial(), 1.0f, 0.0f, 1.0f, BREase::LINEAR,
                                                [&h](float a) { h.Note("a=" + Harness::Num(a)); }, h.NoteDone());
     }},
    {"A shortcut tween of a destroyed renderer leaves its material alone, even one still held",
     1.0f,
     {},
     {"0 rgba=0.02,0.04,0.75", "1 rgba=0.03,0.06,0.5", "2 rgba=0.04,0.08,0.25"},
     1,
     [](Harness& h) {
         // Holding the material keeps it alive after its renderer has gone, so the tween can't be
         // ending merely because the material vanished. It has to follow the renderer.
         h.kept = h.target->GetComponent<engine::MeshRenderer>()->GetSharedMaterial();
         h.engine.Destroy(*h.target);
     },
     false,
     [](Harness& h) {
         auto& renderer = h.target->AddComponent<engine::MeshRenderer>();
         return AutoExtensions::AutoLerpColourTo(renderer, FROM, TO, 1.0f, BREase::LINEAR,
                                                 h.NoteColour([&renderer] { return renderer.GetSharedMaterial()->GetColour(); }),
                                                 h.NoteDone());
     }},
    {"A shortcut tween whose target is destroyed midway ends without touching it",
     1.0f,
     {},
     {"0 x=1", "1 x=2", "2 x=3"},
     1,
     [](Harness& h) { h.engine.Destroy(*h.target); },
     false,
     [](Harness& h) {
         return AutoExtensions::AutoMoveTo(h.Target(), {0, 0, 0}, {4, 0, 0}, 1.0f, BREase::LINEAR, h.NoteX("x="),
                                           h.NoteDone());
     }},
    {"A shortcut stopped through its handle ends without its callback",
     1.0f,
     {},
     {"0 f=2.5", "1 f=5"},
     1,
     [](Harness& h) { h.handle.Stop(); },
     false,
     [](Harness& h) {
         // There is no target to lose here, so the handle is the one way this tween ends early.
         // Stopped after step 1, it logs neither 7.5 nor a done line.
         return AutoExtensions::AutoLerpTo(0.0f, 10.0f, 1.0f, [&h](float v) { h.Note("f=" + Harness::Num(v)); },
                                           h.NoteDone());
     }},
};

TEST(RoutineUtils, StepsAtAFixedFrameTime) {
    for (const TweenCase& c : CASES) {
        SCOPED_TRACE(c.name);
        Harness h;
        h.engine.GetTime().SetScale(c.timeScale);
        h.engine.Step();  // a frame has passed, so Time::Delta() is the frame's
        // Runs the routine up to its first wait, so the callbacks of step 0 are already logged
        // when this returns. The handle is stored in the harness so that a case's act can stop the
        // routine through it.
        h.handle = c.start ? c.start(h) : h.runner->StartRoutine(c.build(h));
        const engine::RoutineHandle handle = h.handle;
        for (h.step = 1; h.step <= 8; ++h.step) {
            // Acts before the engine advances: with actAfterStep at 1 the change falls between
            // step 1 and step 2, and step 2 is the first to feel it.
            if (h.step - 1 == c.actAfterStep) c.act(h);
            h.engine.Step();
        }
        EXPECT_EQ(h.log, c.expected);
        EXPECT_EQ(handle.IsRunning(), c.stillRunning);
    }
}

}  // namespace
