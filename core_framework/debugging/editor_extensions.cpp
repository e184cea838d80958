/*
 * Writes a picture to disk as a PNG for development tools, checking the name and the picture
 * before it builds the path, so that a refused call touches no file.
 */
#include "core_framework/debugging/editor_extensions.h"

#include <string>

#include "engine/platform/log.h"
#include "engine/render/pixel_image.h"

namespace BRCore::Debugging {

namespace {

// The ".." test looks at the whole name, so "a..b" is refused too. A NUL is refused because file
// calls that take C strings would stop there and drop the ".png" ending.
bool IsPlainName(std::string_view name) {
    return !name.empty() && name.find('/') == std::string_view::npos && name.find('\\') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos && name.find("..") == std::string_view::npos;
}

}  // namespace

bool EditorExtensions::SaveTexture(const engine::PixelImage& sprite, std::string_view path, std::string_view name) {
    if (!IsPlainName(name)) {
        engine::Log::Error("EditorExtensions: \"" + std::string(name) + "\" is not a plain file name");
        return false;
    }
    if (sprite.Empty()) {
        engine::Log::Error("EditorExtensions: no picture to save as " + std::string(name));
        return false;
    }
    std::string file(path);
    file.append("/").append(name).append(".png");
    std::string error;
    // WritePng fills the error text, which the log line joins to the full path.
    if (!sprite.WritePng(file, &error)) {
        engine::Log::Error("EditorExtensions: cannot write " + file + ": " + error);
        return false;
    }
    return true;
}

}  // namespace BRCore::Debugging
