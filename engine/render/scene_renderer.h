#pragma once
// SceneRenderer draws one engine's world and UI into the window's OpenGL
// 3.3 core context in the render phase of each frame:
//
//   1. a shadow map from the scene's Light (lit meshes that cast)
//   2. for each enabled camera, lowest depth first, inside its viewport:
//      lit and unlit meshes, then sprites, lines and particle billboards
//      (the see-through things) from far to near
//   3. every root canvas over the whole screen, lowest sort order first,
//      in hierarchy order, clipped by the rect masks above each element
//
// Mesh renderers that share a mesh and a material are drawn together, with
// one instanced draw call; UI elements that follow each other with the same
// texture and clip share one draw call too.
//
// Headless runs never make one: without a context nothing here runs, so the
// simulation is the same with or without a window. Content errors (a mesh
// path that names no mesh, a sprite that is not a readable PNG) are logged
// once per path, naming it, and the thing is skipped.

#include <memory>
#include <string>

#include "engine/core/subsystem.h"
#include "engine/render/pixel_image.h"

namespace engine {

class Engine;

struct RenderStats {
    int drawCalls = 0;    // every glDraw* of the frame, shadow pass included
    int meshObjects = 0;  // mesh renderers drawn
    int meshBatches = 0;  // distinct mesh + material pairs among them
    int uiElements = 0;
};

class SceneRenderer : public Subsystem {
public:
    explicit SceneRenderer(Engine& engine);
    ~SceneRenderer() override;

    using ProcLoader = void* (*)(const char* name);
    // Starts drawing into the context that is current on this thread. False,
    // with the reason, when it lacks an OpenGL 3.3 core entry point or a
    // shader does not build.
    bool AttachContext(ProcLoader load, std::string& error);
    // Frees the GPU objects (call while the context is still current).
    void DetachContext();
    bool Attached() const { return m_gpu != nullptr; }
    // "OpenGL <version> (<renderer>)" once attached.
    const std::string& ContextDescription() const { return m_description; }

    // Draws after the UI has laid itself out in the same render phase.
    SubsystemSlot Slot() const override { return SubsystemSlot::RENDER; }
    void OnRender(Engine& engine) override;
    // Draws the current state again (after a resize, or for a screenshot
    // outside the frame loop).
    void Draw();

    const RenderStats& LastFrameStats() const { return m_stats; }
    // Waits until the GPU has drawn everything asked so far (for timing).
    void Finish();
    // The pixels of what was last drawn (the back buffer, before it is shown).
    PixelImage ReadPixels() const;

private:
    struct Gpu;
    Engine& m_engine;
    std::unique_ptr<Gpu> m_gpu;
    RenderStats m_stats;
    std::string m_description;
};

}  // namespace engine
