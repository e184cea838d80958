#pragma once
// Puts a left-button mouse event on SDL's queue as the desktop would
// deliver it: a press, a drag motion with the button held, or a release,
// at window point (x, y) (y down). The window front end reads it at its
// next event pump.

#include <SDL.h>

namespace test_support {

inline void PushMouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.state = SDL_BUTTON_LMASK;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    }
    SDL_PushEvent(&e);
}

}  // namespace test_support
