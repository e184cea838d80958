// Text layout with the interface font: lines break at spaces to fit the
// box, and alignment puts the block where the label asks.

#include <gtest/gtest.h>

#include "engine/render/font_atlas.h"
#include "engine/ui/text_label.h"

namespace engine::test {
namespace {

// ASSERT macros need a function returning void, so a failed load is only recorded here and null is
// returned. Each caller has to check for it before using the font.
std::unique_ptr<FontAtlas> Font() {
    std::string error;
    auto font = FontAtlas::Load(FontAtlas::DefaultFontFile(), &error);
    EXPECT_TRUE(font) << error;
    return font;
}

// Needs at least one glyph, since front() of an empty vector is undefined. Starting from the first
// glyph and not from a zero rectangle keeps the origin out of the result.
Rect Extent(const std::vector<GlyphQuad>& glyphs) {
    Rect r = glyphs.front().position;
    for (const GlyphQuad& g : glyphs)
        r = Rect::MinMaxRect(std::min(r.XMin(), g.position.XMin()), std::min(r.YMin(), g.position.YMin()),
                             std::max(r.XMax(), g.position.XMax()), std::max(r.YMax(), g.position.YMax()));
    return r;
}

TEST(FontAtlas, AlignmentPlacesTheTextInItsBox) {
    auto font = Font();
    if (!font) return;
    const Rect box{0, 0, 1000, 400};
    struct Case {
        TextAlignment alignment;
        int column, row;  // 0 left/upper, 1 centre/middle, 2 right/lower
    };
    const Case cases[] = {{TextAlignment::UpperLeft, 0, 0},   {TextAlignment::MiddleCentre, 1, 1},
                          {TextAlignment::LowerRight, 2, 2},  {TextAlignment::UpperCentre, 1, 0},
                          {TextAlignment::MiddleLeft, 0, 1},  {TextAlignment::LowerCentre, 1, 2}};
    for (const Case& c : cases) {
        std::vector<GlyphQuad> glyphs;
        font->Layout("Level 1", 80, box, c.alignment, glyphs);
        // An ASSERT, because Extent below must not get an empty list.
        ASSERT_EQ(glyphs.size(), 6u) << "one quad per visible character, none for the space";
        const Rect e = Extent(glyphs);
        EXPECT_TRUE(e.XMin() >= box.XMin() - 1 && e.XMax() <= box.XMax() + 1 && e.YMin() >= box.YMin() - 1 &&
                    e.YMax() <= box.YMax() + 1);
        const float slackX = box.width - e.width, slackY = box.height - e.height;
        const float left = e.XMin() - box.XMin(), bottom = e.YMin() - box.YMin();
        // y points up, so the upper row has all the slack beneath it and the lower row none. A
        // block 60 high in the box of 400 leaves 340: the wanted bottoms are 340, 170 and 0.
        const float wantLeft[3] = {0, slackX / 2, slackX}, wantBottom[3] = {slackY, slackY / 2, 0};
        // Glyph boxes sit a little inside the pen's advance and line height.
        EXPECT_NEAR(left, wantLeft[c.column], 12.0f) << int(c.alignment);
        EXPECT_NEAR(bottom, wantBottom[c.row], 30.0f) << int(c.alignment);
    }
}

TEST(FontAtlas, LinesBreakAtSpacesToFitTheWidth) {
    auto font = Font();
    if (!font) return;
    const float size = 50;
    // Measured from the font, so the box fits two words whatever the font's widths: 2.6 words hold
    // two and a space, but not three.
    const float word = font->LineWidth("barrels", size);
    // Room for two words a line, not three.
    const Rect box{0, 0, word * 2.6f, 1000};
    std::vector<GlyphQuad> glyphs;
    font->Layout("barrels barrels barrels barrels barrels", size, box, TextAlignment::UpperLeft, glyphs);
    std::vector<float> baselines;
    // No letter of "barrels" goes below the baseline, so the lower edges of one line nearly agree.
    // A jump of more than half the size counts as a new line. Five words fall into lines of two,
    // two and one.
    for (const GlyphQuad& g : glyphs)
        if (baselines.empty() || std::abs(g.position.YMin() - baselines.back()) > size * 0.5f)
            baselines.push_back(g.position.YMin());
    EXPECT_EQ(baselines.size(), 3u) << "five words, two a line";
    EXPECT_NEAR(baselines[0] - baselines[1], font->LineHeight(size), 1.0f);
    for (const GlyphQuad& g : glyphs) EXPECT_LE(g.position.XMax(), box.XMax() + 1);

    // A word wider than the box stays whole on its own line; a newline breaks.
    glyphs.clear();
    font->Layout("oilfield\nok", size, {0, 0, 10, 1000}, TextAlignment::UpperLeft, glyphs);
    // Eight letters and two; the newline gives no quad.
    EXPECT_EQ(glyphs.size(), 10u);
    EXPECT_GT(Extent(glyphs).width, 10.0f);
}

// Two different failures: a file that cannot be opened is named by its path, and a readable one
// with other contents is refused as no font.
TEST(FontAtlas, MissingOrBrokenFontFilesAreRefused) {
    std::string error;
    EXPECT_FALSE(FontAtlas::Load("/no/such/font.ttf", &error));
    EXPECT_NE(error.find("/no/such/font.ttf"), std::string::npos);
    EXPECT_FALSE(FontAtlas::Load("/etc/hostname", &error));
    EXPECT_NE(error.find("not a TrueType font"), std::string::npos);
}

}  // namespace
}  // namespace engine::test
