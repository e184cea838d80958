/*
 * Opens an SDL window with an OpenGL 3.3 core context and turns SDL's events into the engine's
 * pointer, pause and quit calls. Open builds the window and makes its context current, PumpEvents
 * drains the event queue, and Present swaps the buffers. Positions are converted to drawable
 * pixels with y up before they reach PointerInput. The mouse is finger 0, and State remembers
 * which touch holds which finger, so the press, moves and release of one touch agree.
 * UpdateDisplay passes size and dpi changes on to Display.
 */
#include "engine/platform/window.h"

#include <SDL.h>

#include <cmath>
#include <map>

#include "engine/core/engine.h"
#include "engine/input/pointer_input.h"
#include "engine/ui/display.h"

namespace engine {

struct Window::State {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::map<SDL_FingerID, int> touches;  // device finger id -> engine finger
    // Set from a left press until its release or a focus loss; while set, finger 0 is not given to
    // touches.
    bool mouseHeld = false;
    bool minimised = false;
};

namespace {

// SDL is started once per process and kept: video subsystems do not like
// being restarted, and tests open several windows one after another.
bool StartVideo(std::string& error) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    // Touches arrive as touches; SDL's made-up mouse events would double them.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // The reverse case: a mouse press must not also arrive as a finger, or one click would press
    // two fingers.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display to open a window on: ") + SDL_GetError();
        return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string& error) {
    if (!StartVideo(error)) return nullptr;
    // SDL applies these attributes when it creates the window and context, so they must be set
    // first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    std::unique_ptr<Window> w(new Window);
    w->m_state = std::make_unique<State>();
    State& s = *w->m_state;
    s.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                std::max(1, options.width), std::max(1, options.height),
                                SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!s.window) {
        error = std::string("the window could not be opened: ") + SDL_GetError();
        return nullptr;
    }
    s.context = SDL_GL_CreateContext(s.window);
    if (!s.context) {
        // Returning destroys w, whose destructor closes the window already open; the error text is
        // read before that.
        error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    // The swap interval belongs to the current context, so this must come before it is set.
    SDL_GL_MakeCurrent(s.window, s.context);
    // Adaptive vsync where the driver has it, plain vsync otherwise.
    w->m_vsync = options.vsync && (SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0);
    if (!options.vsync) SDL_GL_SetSwapInterval(0);
    return w;
}

Window::~Window() {
    // A failed Open leaves the context or the window null, hence a test for each. The context goes
    // before its window.
    if (!m_state) return;
    if (m_state->context) SDL_GL_DeleteContext(m_state->context);
    if (m_state->window) SDL_DestroyWindow(m_state->window);
}

void* Window::GetProcAddress(const char* name) { return SDL_GL_GetProcAddress(name); }

int Window::DrawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_state->window, &w, &h);
    return w;
}

int Window::DrawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_state->window, &w, &h);
    return h;
}

void Window::UpdateDisplay(Engine& engine) {
    int pw = 0, ph = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(m_state->window, &pw, &ph);
    SDL_GL_GetDrawableSize(m_state->window, &dw, &dh);
    DisplayProfile profile;
    profile.name = "window";
    profile.width = dw;
    profile.height = dh;
    // The monitor's dpi when it says, else 96 per point; either way scaled
    // by the drawable's pixels per window point.
    float ddpi = 0;
    const int index = SDL_GetWindowDisplayIndex(m_state->window);
    // Drawable pixels per window point: 1600 over 800 gives 2, so a monitor at 96 dpi is reported
    // as 192. A ratio below 1 counts as 1.
    const float pixelsPerPoint = pw > 0 ? static_cast<float>(dw) / pw : 1.0f;
    if (index < 0 || SDL_GetDisplayDPI(index, &ddpi, nullptr, nullptr) != 0 || !(ddpi > 0)) ddpi = 96.0f;
    profile.dpi = ddpi * (pixelsPerPoint > 1.0f ? pixelsPerPoint : 1.0f);
    profile.safeArea = Rect{};  // a desktop window has no notch: the whole drawable
    Display& display = engine.GetSubsystem<Display>();
    // The profile is set only on a difference, since one resize can raise several of the events
    // that lead here.
    const DisplayProfile& now = display.Profile();
    if (now.name != profile.name || now.width != profile.width || now.height != profile.height ||
        now.dpi != profile.dpi || now.safeArea != profile.safeArea)
        display.SetProfile(profile);
}

void Window::PumpEvents(Engine& engine) {
    State& s = *m_state;
    PointerInput& input = engine.GetSubsystem<PointerInput>();
    int pw = 1, ph = 1, dw = 1, dh = 1;
    SDL_GetWindowSize(s.window, &pw, &ph);
    SDL_GL_GetDrawableSize(s.window, &dw, &dh);
    // Window points (y down) to drawable pixels (y up).
    auto fromPoints = [&](float x, float y) {
        // An 800x600 window with a 1600x1200 drawable maps (100, 50) to (200, 1100).
        const float sx = pw > 0 ? static_cast<float>(dw) / pw : 1.0f, sy = ph > 0 ? static_cast<float>(dh) / ph : 1.0f;
        return Vector2{x * sx, static_cast<float>(dh) - y * sy};
    };
    // Touch positions are 0..1 of the window.
    auto fromTouch = [&](float x, float y) { return Vector2{x * dw, static_cast<float>(dh) - y * dh}; };
    // Answers the lowest finger no touch holds, or -1 when all are taken. Finger 0 is skipped
    // while the mouse holds it, so a new touch cannot take over a drag.
    auto freeFinger = [&]() {
        for (int f = 0; f < PointerInput::MAX_FINGERS; ++f) {
            if (f == 0 && s.mouseHeld) continue;
            bool taken = false;
            for (const auto& [id, finger] : s.touches) taken = taken || finger == f;
            if (!taken) return f;
        }
        return -1;
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT: engine.RequestQuit(); break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_RESIZED:
            case SDL_WINDOWEVENT_DISPLAY_CHANGED: UpdateDisplay(engine); break;
            case SDL_WINDOWEVENT_MINIMIZED:
                // The flag makes pause and resume alternate: restored, maximised and shown may
                // each arrive for one return, or with no minimise before them.
                if (!s.minimised) {
                    s.minimised = true;
                    engine.SendApplicationPause(true);
                }
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
            case SDL_WINDOWEVENT_SHOWN:
                if (s.minimised) {
                    s.minimised = false;
                    engine.SendApplicationPause(false);
                }
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                // Releases may go to another window once focus is gone, so everything is let go
                // here. With the map emptied, later moves or lifts of those touches find no entry
                // and are dropped.
                input.ReleaseAll();
                s.mouseHeld = false;
                s.touches.clear();
                break;
            default: break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            s.mouseHeld = true;
            input.Press(0, fromPoints(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            input.MoveTo(0, fromPoints(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            // Without the mouseHeld test, a button-up whose press was already dropped by a focus
            // loss would release finger 0 again, even if a touch has it by then.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !s.mouseHeld) break;
            s.mouseHeld = false;
            // Moved first, so the release happens at the final position.
            input.MoveTo(0, fromPoints(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            input.Release(0);
            break;
        case SDL_FINGERDOWN: {
            // A repeated down for a known id would take a second finger and leave the first one
            // pressed.
            if (s.touches.count(e.tfinger.fingerId)) break;
            const int finger = freeFinger();
            if (finger < 0) break;  // more fingers than the input keeps
            s.touches[e.tfinger.fingerId] = finger;
            input.Press(finger, fromTouch(e.tfinger.x, e.tfinger.y));
            break;
        }
        case SDL_FINGERMOTION: {
            auto it = s.touches.find(e.tfinger.fingerId);
            if (it != s.touches.end()) input.MoveTo(it->second, fromTouch(e.tfinger.x, e.tfinger.y));
            break;
        }
        case SDL_FINGERUP: {
            auto it = s.touches.find(e.tfinger.fingerId);
            if (it == s.touches.end()) break;
            input.MoveTo(it->second, fromTouch(e.tfinger.x, e.tfinger.y));
            input.Release(it->second);
            // Frees the finger for the next touch; this must follow the last use of it above.
            s.touches.erase(it);
            break;
        }
        default: break;
        }
    }
    input.SetCursorVisible(input.CursorVisible());
    SDL_ShowCursor(input.CursorVisible() ? SDL_ENABLE : SDL_DISABLE);
}

void Window::Present() { SDL_GL_SwapWindow(m_state->window); }

}  // namespace engine
