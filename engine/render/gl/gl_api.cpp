/*
 * Fills a GLApi by expanding the shared function list into one lookup per entry.
 */
#include "engine/render/gl/gl_api.h"

namespace engine::gl {

bool GLApi::Load(ProcLoader load, const char** missing) {
// Stops at the first name not found, leaving earlier entries set and later ones as they were.
#define WELLDRIVER_GL_LOAD(type, fn)                                   \
    fn = reinterpret_cast<type>(load("gl" #fn));                       \
    if (!fn) {                                                         \
        if (missing) *missing = "gl" #fn;                              \
        return false;                                                  \
    }
    WELLDRIVER_GL_FUNCTIONS(WELLDRIVER_GL_LOAD)
#undef WELLDRIVER_GL_LOAD
    return true;
}

}  // namespace engine::gl
