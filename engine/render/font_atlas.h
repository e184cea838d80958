#pragma once
// FontAtlas: a TrueType font baked once into a coverage bitmap (stb_truetype)
// for drawing text labels, and the text layout that goes with it: lines
// broken at spaces to fit a width, aligned like a label asks. Layout works
// without any drawing, so it is tested headless.
//
// Positions come out in the label's element space at the asked font size
// (y up, the baseline of the first line at the top minus the ascent).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/rect.h"
#include "engine/math/vector.h"

namespace engine {

enum class TextAlignment;

struct GlyphQuad {
    Rect position;  // element space
    Vector2 uvMin;  // atlas coordinates, (0,0) bottom-left
    Vector2 uvMax;
};

class FontAtlas {
public:
    static constexpr float BAKE_SIZE = 64.0f;  // pixels per em in the atlas
    static constexpr int ATLAS_SIZE = 2048;

    // nullptr, with the reason, when the file is missing or not a font.
    static std::unique_ptr<FontAtlas> Load(const std::filesystem::path& file, std::string* error = nullptr);
    // The interface font: DejaVu Sans Bold from fonts-dejavu-core.
    static std::filesystem::path DefaultFontFile();

    int Width() const { return ATLAS_SIZE; }
    int Height() const { return ATLAS_SIZE; }
    // Coverage, one byte per pixel, bottom row first.
    const std::vector<uint8_t>& Coverage() const { return m_coverage; }

    // Distance from one baseline to the next at `size`.
    float LineHeight(float size) const;
    // Width of one line of text at `size` (no breaking).
    float LineWidth(std::string_view utf8, float size) const;
    // Quads of every visible glyph of `utf8` laid out in `box` at `size`.
    void Layout(std::string_view utf8, float size, const Rect& box, TextAlignment alignment,
                std::vector<GlyphQuad>& out) const;

    ~FontAtlas();

private:
    FontAtlas() = default;
    struct Baked;
    std::unique_ptr<Baked> m_baked;
    std::vector<uint8_t> m_coverage;
    float m_ascent = 0;   // per pixel of size
    float m_descent = 0;  // negative
    float m_lineGap = 0;
};

}  // namespace engine
