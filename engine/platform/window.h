#pragma once
// Window: the desktop front end of one engine run, on SDL2. It opens a
// resizable, high-DPI aware window with an OpenGL 3.3 core context, and
// each frame turns what the desktop says into what the engine already
// understands:
//   - the mouse is finger 0 and touch fingers take the lowest free fingers
//     by their device ids, fed into PointerInput (positions in drawable
//     pixels, origin bottom-left), so consumers never know the difference;
//   - the drawable size, dpi and safe area become the Display's profile
//     (and change with the window);
//   - closing the window asks the engine to quit; minimising and restoring
//     deliver application pause and resume; losing focus lets go of every
//     finger.
// Nothing of SDL is seen outside this file's implementation.

#include <memory>
#include <string>

namespace engine {

class Engine;

struct WindowOptions {
    std::string title = "welldriver";
    int width = 540;   // window points; the drawable may be larger on high-DPI screens
    int height = 960;
    bool vsync = true;
};

class Window {
public:
    // nullptr, with the reason, when there is no display or no OpenGL 3.3
    // core context to be had.
    static std::unique_ptr<Window> Open(const WindowOptions& options, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Applies the window's size to the engine's display now (done by Open's
    // caller once, then by PumpEvents on every change).
    void UpdateDisplay(Engine& engine);
    // Handles every waiting desktop event (see above). Call once per frame
    // before Engine::Step.
    void PumpEvents(Engine& engine);
    // Shows the frame just drawn (waits for the display's refresh when vsync is on).
    void Present();

    int DrawableWidth() const;
    int DrawableHeight() const;
    bool VsyncOn() const { return m_vsync; }
    // The context's entry point lookup, for the renderer.
    static void* GetProcAddress(const char* name);

private:
    Window() = default;
    struct State;
    std::unique_ptr<State> m_state;
    bool m_vsync = false;
};

}  // namespace engine
