#pragma once
// EditorExtensions: small helpers for development tools.

#include <string_view>

namespace engine {
struct PixelImage;
}

namespace BRCore::Debugging {

class EditorExtensions {
public:
    // Writes `sprite` as a PNG to `path` + "/" + `name` + ".png". The folder
    // must exist; `name` must be a plain file name (not empty, no path
    // separator, no ".."), so that it cannot write outside `path`. False,
    // and logged, when the name is refused or the file cannot be written.
    static bool SaveTexture(const engine::PixelImage& sprite, std::string_view path, std::string_view name);
};

}  // namespace BRCore::Debugging
