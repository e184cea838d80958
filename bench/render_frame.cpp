// Frame time drawn at 1280 x 720 by the OpenGL renderer on the software
// rasteriser (Mesa llvmpipe), with the draw calls per frame: the goal is one
// draw call per mesh + material, not per object.
//
//   BM_DrawFirstLevel  the shipped game's first level (Field_A1) while the
//                      bot plays it, from the moment the pump is built: the
//                      game's frame and its drawing together
//   BM_DrawStage       a level-sized stage built in code: a 40 x 60 ground
//                      with paths and grass, rows of barrels and jerry cans,
//                      pumps and an oil station of stacked primitives, the
//                      player, a truck, and the game screen's UI
//
// Needs a display; on a machine without one:
//   xvfb-run -a -s "-screen 0 1280x720x24" build/release/bench/bench_render_frame

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "bench/shipped_game.h"
#include "engine/core/engine.h"
#include "engine/platform/log.h"
#include "engine/platform/preference_store.h"
#include "engine/scene/scene_manager.h"
#include "game/autoplay/bot_player.h"
#include "game/events/game_types.h"
#include "game/interaction/construction_area.h"
#include "game/machines/machine_base.h"
#include "engine/platform/window.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/scene_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_label.h"

namespace {

using namespace engine;

Colour Hex(const char* text) {
    Colour c;
    TryParseHtml(text, c);
    return c;
}

struct Stage {
    Engine& engine;
    std::shared_ptr<Material> Paint(const char* hex) { return Material::Create(hex, Hex(hex)); }
    void Part(const char* mesh, Vector3 position, Vector3 scale, const std::shared_ptr<Material>& material,
              Transform* parent = nullptr) {
        SceneObject& o = engine.CreateObject(mesh, parent);
        o.GetTransform().SetLocalPosition(position);
        o.GetTransform().SetLocalScale(scale);
        auto& r = o.AddComponent<MeshRenderer>();
        r.SetMesh(std::string("Primitives/") + mesh);
        r.SetSharedMaterial(material);
    }

    void Build() {
        auto sand = Paint("#E8C98E"), path = Paint("#D4AE6E"), grass = Paint("#8FC46A");
        auto barrel = Paint("#D9483B"), band = Paint("#F07A5A"), can = Paint("#4FA35B");
        auto steel = Paint("#8FA3B8"), yellow = Paint("#F5C542"), orange = Paint("#F08A3C");
        auto blue = Paint("#3C7DD9"), skin = Paint("#F2C7A5"), white = Paint("#F4F4F4"), oil = Paint("#2B2B33");

        Part("Plane", {0, 0, 0}, {40, 1, 60}, sand);
        Part("Box", {0, 0.01f, 0}, {3, 0.02f, 56}, path);
        Part("Box", {0, 0.01f, 10}, {36, 0.02f, 3}, path);
        for (int i = 0; i < 8; ++i) Part("Cylinder", {-15.0f + (i % 2) * 30, 0.02f, -25.0f + i * 7}, {5, 0.04f, 5}, grass);

        // Barrels and jerry cans on slot grids.
        for (int x = 0; x < 6; ++x)
            for (int z = 0; z < 5; ++z) {
                const Vector3 at{-12.0f + x * 1.2f, 0.5f, -8.0f + z * 1.2f};
                Part("Cylinder", at, {0.9f, 1.0f, 0.9f}, barrel);
                Part("Cylinder", at, {0.95f, 0.12f, 0.95f}, band);
            }
        for (int x = 0; x < 5; ++x)
            for (int z = 0; z < 4; ++z) Part("Box", {8.0f + x * 0.7f, 0.25f, -6.0f + z * 0.8f}, {0.4f, 0.5f, 0.25f}, can);

        // Pumps: a base, a body, a beam and a head each; the oil pool beside.
        for (int p = 0; p < 4; ++p) {
            SceneObject& pump = engine.CreateObject("pump");
            pump.GetTransform().SetPosition({-10.0f + p * 7.0f, 0, 18});
            Transform* t = &pump.GetTransform();
            Part("Box", {0, 0.2f, 0}, {3, 0.4f, 2}, steel, t);
            Part("Box", {0, 1.4f, 0}, {0.6f, 2.0f, 0.6f}, steel, t);
            Part("Box", {0, 2.5f, 0}, {3.2f, 0.4f, 0.5f}, yellow, t);
            Part("Cylinder", {1.5f, 2.2f, 0}, {0.8f, 0.8f, 0.8f}, orange, t);
            Part("Cylinder", {-2.5f, 0.02f, 0}, {2, 0.04f, 2}, oil, t);
        }
        // The oil station: tanks and a shed.
        for (int k = 0; k < 3; ++k) Part("Cylinder", {12.0f + k * 2.5f, 1.5f, 22}, {2, 3, 2}, white);
        Part("Box", {15, 1, 26}, {6, 2, 3}, steel);
        Part("Cone", {15, 2.5f, 26}, {6, 1, 3}, orange);
        // The truck: a trailer and a red cab.
        Part("Box", {-4, 1.2f, 24}, {2.4f, 2, 5}, white);
        Part("Box", {-4, 1.0f, 27.5f}, {2.4f, 1.8f, 2}, barrel);
        for (int w = 0; w < 6; ++w) Part("Cylinder", {-5.3f + (w % 2) * 2.6f, 0.4f, 22.5f + (w / 2) * 2.3f}, {0.8f, 0.3f, 0.8f}, oil);
        // The player.
        Part("Capsule", {0, 0.9f, 0}, {0.7f, 1.4f, 0.7f}, blue);
        Part("Sphere", {0, 1.85f, 0}, {0.5f, 0.5f, 0.5f}, skin);
        Part("Box", {0, 1.1f, -0.4f}, {0.5f, 0.6f, 0.3f}, orange);

        SceneObject& sun = engine.CreateObject("sun");
        sun.GetTransform().SetForward(Vector3{0.45f, -0.8f, 0.4f});
        sun.AddComponent<Light>();
        SceneObject& eye = engine.CreateObject("camera");
        eye.GetTransform().SetPosition({-12, 18, -12});
        eye.GetTransform().SetForward(Vector3{0, 0, 0} - Vector3{-12, 18, -12});
        eye.AddComponent<Camera>().SetFieldOfView(40);

        // The game screen: level label at the top, joystick at the bottom.
        SceneObject& canvas = engine.CreateObject("canvas");
        canvas.AddComponent<Canvas>();
        auto element = [&](const char* name, Vector2 anchor, Vector2 size) -> SceneObject& {
            SceneObject& o = engine.CreateObject(name, &canvas.GetTransform());
            auto& rt = o.AddComponent<RectTransform>();
            rt.SetAnchors(anchor, anchor);
            rt.SetSizeDelta(size);
            return o;
        };
        auto& label = element("level", {0.5f, 0.95f}, {600, 120}).AddComponent<TextLabel>();
        label.SetText("Level 1");
        label.SetFontSize(72);
        element("joystick", {0.5f, 0.15f}, {320, 320}).AddComponent<Image>().SetColour(Colour{1, 1, 1, 0.35f});
        element("knob", {0.5f, 0.15f}, {140, 140}).AddComponent<Image>().SetColour(Colour{1, 1, 1, 0.8f});
    }
};

// The 1280 x 720 window of both cases, without vsync; null (and the case
// skipped) where no window opens.
std::unique_ptr<Window> OpenBenchWindow(benchmark::State& state) {
    std::string error;
    WindowOptions options;
    options.width = 1280;
    options.height = 720;
    options.vsync = false;
    auto window = Window::Open(options, error);
    if (!window) state.SkipWithError(("no window: " + error).c_str());
    return window;
}

// Puts the renderer on the window's context; false (and the case skipped)
// when it cannot be.
bool AttachRenderer(benchmark::State& state, SceneRenderer& renderer) {
    std::string error;
    if (renderer.AttachContext(&Window::GetProcAddress, error)) return true;
    state.SkipWithError(error.c_str());
    return false;
}

// The timed frames: events, `beforeStep` (the bot's finger), the frame,
// the drawing finished and shown.
template <class BeforeStep>
void DrawFrames(benchmark::State& state, Window& window, Engine& engine, SceneRenderer& renderer, BeforeStep beforeStep) {
    for (auto _ : state) {
        window.PumpEvents(engine);
        beforeStep();
        engine.Step();
        renderer.Finish();
        window.Present();
    }
}

// The last frame's figures as counters, the context as the label; then the
// renderer leaves the context.
void ReportAndDetach(benchmark::State& state, SceneRenderer& renderer) {
    const RenderStats& stats = renderer.LastFrameStats();
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["mesh_objects"] = stats.meshObjects;
    state.counters["mesh_batches"] = stats.meshBatches;
    state.counters["ui_elements"] = stats.uiElements;
    state.SetLabel(renderer.ContextDescription());
    renderer.DetachContext();
}

void BM_DrawStage(benchmark::State& state) {
    auto window = OpenBenchWindow(state);
    if (!window) return;
    auto engine = std::make_unique<Engine>();
    window->UpdateDisplay(*engine);
    SceneRenderer& renderer = engine->GetSubsystem<SceneRenderer>();
    if (!AttachRenderer(state, renderer)) return;
    Stage{*engine}.Build();
    engine->Step(3);  // textures, meshes and the font are made on first use
    DrawFrames(state, *window, *engine, renderer, [] {});
    // WELLDRIVER_BENCH_PICTURE=<file.png> keeps the last frame.
    if (const char* picture = std::getenv("WELLDRIVER_BENCH_PICTURE")) {
        engine->Step();
        renderer.ReadPixels().WritePng(picture);
    }
    ReportAndDetach(state, renderer);
}
BENCHMARK(BM_DrawStage)->Unit(benchmark::kMillisecond)->MinTime(2.0);

bool PumpBuilt(Engine& engine) {
    for (auto* area : engine.FindAll<OilField::ConstructionArea>()) {
        auto* machine = dynamic_cast<OilField::MachineBase*>(area->BuiltMachine());
        if (area->MachineIsBuilt() && machine && machine->GetMachineType() == OilField::MachineType::OIL_PUMP) return true;
    }
    return false;
}

void BM_DrawFirstLevel(benchmark::State& state) {
    LogCapture quiet;
    auto window = OpenBenchWindow(state);
    if (!window) return;
    MemoryPreferenceStore preferences;
    auto engine = bench::MakeGameEngine(preferences);
    window->UpdateDisplay(*engine);
    engine->GetSubsystem<SceneManager>().LoadScene("Boot");
    auto bot = std::make_unique<OilField::BotPlayer>(1);
    // Played undrawn up to the built pump (the renderer is not attached yet).
    int frames = 0;
    for (; frames < 60 * 300 && !PumpBuilt(*engine); ++frames) {
        bot->Step(*engine);
        engine->Step();
    }
    if (!PumpBuilt(*engine)) {
        state.SkipWithError("the bot did not build the pump");
        return;
    }
    SceneRenderer& renderer = engine->GetSubsystem<SceneRenderer>();
    if (!AttachRenderer(state, renderer)) return;
    for (int i = 0; i < 3; ++i) {
        bot->Step(*engine);
        engine->Step();
    }
    DrawFrames(state, *window, *engine, renderer, [&] { bot->Step(*engine); });
    ReportAndDetach(state, renderer);
    bot.reset();
    engine.reset();
}
BENCHMARK(BM_DrawFirstLevel)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
