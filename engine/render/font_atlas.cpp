/*
 * Bakes the glyphs of a font file into one bitmap with stb and turns strings into textured quads.
 * Load does the costly work once and keeps the packed glyph table and vertical metrics; measuring
 * and layout only read them. Layout first splits the text into lines with LineWidth, then walks
 * each line again to place its glyphs. Both walks decode with NextCodepoint and swap unbaked
 * characters for '?', so measured and drawn widths agree. stb works with y down, so rows,
 * positions and texture coordinates are all flipped.
 */
#include "engine/render/font_atlas.h"

#include <fstream>
#include <iterator>

#define STB_TRUETYPE_IMPLEMENTATION
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>

#include "engine/ui/text_label.h"

namespace engine {

namespace {

constexpr int FIRST_CODEPOINT = 32;
// 224 glyphs; a character's slot is its codepoint minus 32, so 'A' (65) sits in slot 33.
constexpr int CODEPOINT_COUNT = 256 - FIRST_CODEPOINT;  // ASCII and Latin-1

// Decodes one UTF-8 sequence at `i`; malformed bytes read as '?'.
uint32_t NextCodepoint(std::string_view s, size_t& i) {
    const auto c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    int extra = (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    if (extra < 0) return '?';
    // Keeps the lead byte's payload bits. For C3 A9 extra is 1 and the mask 0x1F, leaving 3; the
    // loop then makes 3 * 64 + 0x29 = 0xE9.
    uint32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The offending byte is not consumed, so the next call decodes it on its own.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) >> 6) != 0x2) return '?';
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

}  // namespace

struct FontAtlas::Baked {
    std::vector<unsigned char> ttf;
    stbtt_packedchar chars[CODEPOINT_COUNT];
};

// Defined here because destroying the unique_ptr needs the complete Baked type.
FontAtlas::~FontAtlas() = default;

std::filesystem::path FontAtlas::DefaultFontFile() { return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"; }

std::unique_ptr<FontAtlas> FontAtlas::Load(const std::filesystem::path& file, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error) *error = "no font file " + file.string();
        return nullptr;
    }
    std::unique_ptr<FontAtlas> atlas(new FontAtlas);
    atlas->m_baked = std::make_unique<Baked>();
    auto& ttf = atlas->m_baked->ttf;
    ttf.assign(std::istreambuf_iterator<char>(in), {});
    stbtt_fontinfo info;
    const int offset = stbtt_GetFontOffsetForIndex(ttf.data(), 0);
    if (ttf.size() < 12 || offset < 0 || !stbtt_InitFont(&info, ttf.data(), offset)) {
        if (error) *error = file.string() + " is not a TrueType font";
        return nullptr;
    }
    std::vector<uint8_t> top(static_cast<size_t>(ATLAS_SIZE) * ATLAS_SIZE);  // top row first, as stb packs
    stbtt_pack_context pack;
    // Stride 0 means tightly packed rows; the 1 leaves a pixel between glyphs so filtering does
    // not pick up a neighbour.
    if (!stbtt_PackBegin(&pack, top.data(), ATLAS_SIZE, ATLAS_SIZE, 0, 1, nullptr)) {
        if (error) *error = "could not pack " + file.string();
        return nullptr;
    }
    // Must come before the range is packed. Glyphs are rasterised at twice the resolution each
    // way, while their advances stay in BAKE_SIZE pixels.
    stbtt_PackSetOversampling(&pack, 2, 2);
    const int packed = stbtt_PackFontRange(&pack, ttf.data(), 0, BAKE_SIZE, FIRST_CODEPOINT, CODEPOINT_COUNT,
                                           atlas->m_baked->chars);
    stbtt_PackEnd(&pack);
    if (!packed) {
        if (error) *error = file.string() + ": the glyphs do not fit the atlas";
        return nullptr;
    }
    atlas->m_coverage.resize(top.size());
    // Row 0 of the coverage comes from row 2047 of the packed bitmap.
    for (int y = 0; y < ATLAS_SIZE; ++y)
        std::copy_n(&top[static_cast<size_t>(ATLAS_SIZE - 1 - y) * ATLAS_SIZE], ATLAS_SIZE,
                    &atlas->m_coverage[static_cast<size_t>(y) * ATLAS_SIZE]);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    // The same height-based scale stb applies to BAKE_SIZE, so ascent minus descent is about 1 and
    // multiplying by a font size gives real distances.
    const float scale = stbtt_ScaleForPixelHeight(&info, 1.0f);
    atlas->m_ascent = ascent * scale;
    atlas->m_descent = descent * scale;
    atlas->m_lineGap = gap * scale;
    return atlas;
}

float FontAtlas::LineHeight(float size) const { return (m_ascent - m_descent + m_lineGap) * size; }

float FontAtlas::LineWidth(std::string_view utf8, float size) const {
    float width = 0;
    for (size_t i = 0; i < utf8.size();) {
        uint32_t cp = NextCodepoint(utf8, i);
        if (cp < FIRST_CODEPOINT || cp >= FIRST_CODEPOINT + CODEPOINT_COUNT) cp = '?';
        width += m_baked->chars[cp - FIRST_CODEPOINT].xadvance;
    }
    return width * size / BAKE_SIZE;
}

void FontAtlas::Layout(std::string_view utf8, float size, const Rect& box, TextAlignment alignment,
                       std::vector<GlyphQuad>& out) const {
    // Break into lines: at newlines, and at the last space that keeps a
    // line inside the box (a single word wider than the box stays whole).
    std::vector<std::string_view> lines;
    size_t start = 0;
    // The test includes the end so that empty text, or text after a final newline, still yields a
    // line: "a\n" gives two.
    while (start <= utf8.size()) {
        size_t end = utf8.find('\n', start);
        if (end == std::string_view::npos) end = utf8.size();
        std::string_view paragraph = utf8.substr(start, end - start);
        if (paragraph.empty()) lines.push_back({});  // a blank line still takes its height
        while (!paragraph.empty()) {
            size_t cut = paragraph.size();
            if (LineWidth(paragraph, size) > box.width) {
                size_t lastFit = std::string_view::npos;
                for (size_t sp = paragraph.find(' '); sp != std::string_view::npos; sp = paragraph.find(' ', sp + 1)) {
                    if (LineWidth(paragraph.substr(0, sp), size) > box.width) break;
                    lastFit = sp;
                }
                if (lastFit != std::string_view::npos && lastFit > 0) cut = lastFit;
            }
            lines.push_back(paragraph.substr(0, cut));
            // The space at the break is dropped. At the end of the paragraph there is none to
            // skip, and removing one more would run past the view.
            paragraph.remove_prefix(cut < paragraph.size() ? cut + 1 : cut);
        }
        start = end + 1;
    }
    const float lineHeight = LineHeight(size);
    // Gaps count only between lines: two lines at size 20 with a gap of 0.2 take 2 * 24 - 4 = 44.
    const float blockHeight = lines.size() * lineHeight - m_lineGap * size;
    const int a = static_cast<int>(alignment);
    // An alignment of 5 gives column 2 and row 1, right and middle.
    const int column = a % 3, row = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
    float top = box.YMax();
    if (row == 1) top = box.Centre().y + blockHeight * 0.5f;
    if (row == 2) top = box.YMin() + blockHeight;
    const float k = size / BAKE_SIZE;
    for (size_t l = 0; l < lines.size(); ++l) {
        const float width = LineWidth(lines[l], size);
        float x = box.XMin();
        if (column == 1) x = box.Centre().x - width * 0.5f;
        if (column == 2) x = box.XMax() - width;
        const float baseline = top - m_ascent * size - l * lineHeight;
        float penX = 0, penY = 0;  // atlas units, y down
        for (size_t i = 0; i < lines[l].size();) {
            uint32_t cp = NextCodepoint(lines[l], i);
            if (cp < FIRST_CODEPOINT || cp >= FIRST_CODEPOINT + CODEPOINT_COUNT) cp = '?';
            stbtt_aligned_quad q;
            // Advances penX itself, so this must run for spaces too, before the skip below. The
            // final 0 keeps fractional positions instead of snapping to whole pixels.
            stbtt_GetPackedQuad(m_baked->chars, ATLAS_SIZE, ATLAS_SIZE, static_cast<int>(cp - FIRST_CODEPOINT), &penX,
                                &penY, &q, 0);
            if (cp == ' ' || cp == 0xA0 || q.x1 <= q.x0 || q.y1 <= q.y0) continue;  // spaces only move the pen
            GlyphQuad g;
            // q.y1 is the lower edge in stb's y-down space, so it becomes the minimum y. With k =
            // 0.5, y0 = -40 and y1 = 0 span from the baseline to 20 above it.
            g.position = Rect::MinMaxRect(x + q.x0 * k, baseline - q.y1 * k, x + q.x1 * k, baseline - q.y0 * k);
            g.uvMin = {q.s0, 1.0f - q.t1};
            g.uvMax = {q.s1, 1.0f - q.t0};
            out.push_back(g);
        }
    }
}

}  // namespace engine
