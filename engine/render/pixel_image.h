#pragma once
// PixelImage: an RGBA8 picture in memory, rows from the bottom up (the
// same origin as screen positions), with PNG reading and writing. Sprites
// and textures are read with it; screenshots are written with it.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/colour.h"

namespace engine {

struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4, bottom row first

    bool Empty() const { return width <= 0 || height <= 0; }
    // (0, 0) is the bottom-left pixel; outside the picture reads as clear.
    Colour32 At(int x, int y) const;
    void Set(int x, int y, Colour32 c);

    // nullopt, with the reason in `error`, for a missing or undecodable file.
    static std::optional<PixelImage> ReadPng(const std::filesystem::path& file, std::string* error = nullptr);
    // Decodes a PNG or JPEG held in memory (downloaded
    // pictures); nullopt, with the decoder's reason, for anything else.
    static std::optional<PixelImage> Decode(std::string_view bytes, std::string* error = nullptr);
    bool WritePng(const std::filesystem::path& file, std::string* error = nullptr) const;
};

}  // namespace engine
