/*
 * Holds pictures as rows of four bytes per pixel, bottom row first, and converts to and from
 * encoded files through stb. stb works with the top row first, so both decoders and the PNG writer
 * turn on its flip setting before the call. Failures come back as nullopt or false, with the
 * reason in `error` when the caller passed one.
 */
#include "engine/render/pixel_image.h"

#include <cstdint>

#include <cstring>

// stb's single-file decoders: the implementations live in this file only.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG  // downloaded pictures (PixelImage::Decode)
#define STBI_NO_STDIO_OVERRIDE
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace engine {

Colour32 PixelImage::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    // The index is widened before multiplying so that a large picture does not overflow int. In a
    // picture 10 wide, (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void PixelImage::Set(int x, int y, Colour32 c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

std::optional<PixelImage> PixelImage::Decode(std::string_view bytes, std::string* error) {
    // stb takes the length as an int, so longer input is refused before the cast below could wrap.
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) {
        if (error) *error = bytes.empty() ? "no bytes" : "too large";
        return std::nullopt;
    }
    int w = 0, h = 0, channels = 0;
    stbi_set_flip_vertically_on_load(1);
    // The final 4 asks for RGBA whatever the input holds, so `channels` plays no part in the size
    // of the copy.
    stbi_uc* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()),
                                          &w, &h, &channels, 4);
    if (!data) {
        if (error) *error = stbi_failure_reason() ? stbi_failure_reason() : "undecodable";
        return std::nullopt;
    }
    PixelImage image;
    image.width = w;
    image.height = h;
    image.rgba.assign(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    return image;
}

std::optional<PixelImage> PixelImage::ReadPng(const std::filesystem::path& file, std::string* error) {
    int w = 0, h = 0, channels = 0;
    stbi_set_flip_vertically_on_load(1);
    stbi_uc* data = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
    if (!data) {
        if (error) *error = file.string() + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "unreadable");
        return std::nullopt;
    }
    PixelImage image;
    image.width = w;
    image.height = h;
    image.rgba.assign(data, data + static_cast<size_t>(w) * h * 4);
    // stb allocated `data`; it is released once the pixels are copied.
    stbi_image_free(data);
    return image;
}

bool PixelImage::WritePng(const std::filesystem::path& file, std::string* error) const {
    if (Empty()) {
        if (error) *error = "no picture to write to " + file.string();
        return false;
    }
    stbi_flip_vertically_on_write(1);
    if (!stbi_write_png(file.string().c_str(), width, height, 4, rgba.data(), width * 4)) {
        if (error) *error = "could not write " + file.string();
        return false;
    }
    return true;
}

}  // namespace engine
