/*
 * Checks colour conversion between RGB, HSV, HTML text and hex, plus channel arithmetic.
 * Conversions are mostly tested as round trips, with fixed tables beside them so that two matching
 * errors cannot cancel out. Text results are compared as Colour32, which keeps float rounding out
 * of the comparison.
 */
#include "engine/math/colour.h"

#include <gtest/gtest.h>

#include <string>

#include "print_helpers.h"

using namespace engine;

namespace {

TEST(Colour, HsvRoundTrip) {
    const Colour colours[] = {
        Colour::Red(), Colour::Green(), Colour::Blue(), Colour::Yellow(), Colour::Cyan(), Colour::Magenta(),
        {0.2f, 0.4f, 0.6f, 1}, {0.9f, 0.1f, 0.5f, 1}, {0.3f, 0.3f, 0.3f, 1}, Colour::Black(), Colour::White(),
        {1.0f, 0.0f, 0.01f, 1},  // hue just below 1: must not wrap to a different sector
    };
    for (const Colour& c : colours) {
        float h = -1, s = -1, v = -1;
        Colour::RGBToHSV(c, h, s, v);
        // Hue is half-open: a full turn must be reported as 0, although HSVToRGB also accepts 1 as
        // red.
        EXPECT_GE(h, 0.0f);
        EXPECT_LT(h, 1.0f);
        EXPECT_TRUE(ApproxEqual(Colour::HSVToRGB(h, s, v), c, 1e-5f)) << ::testing::PrintToString(c);
    }
    // With saturation 0 the hue has no effect, so (0.25, 0, 0.7) is plain grey at 0.7.
    const struct {
        float h, s, v;
        Colour rgb;
    } known[] = {
        {0.0f, 1, 1, Colour::Red()},
        {1.0f / 3.0f, 1, 1, Colour::Green()},
        {0.5f, 1, 0.5f, {0, 0.5f, 0.5f, 1}},
        {1.0f, 1, 1, Colour::Red()},  // hue wraps
        {0.25f, 0, 0.7f, {0.7f, 0.7f, 0.7f, 1}},
    };
    for (const auto& k : known) {
        EXPECT_TRUE(ApproxEqual(Colour::HSVToRGB(k.h, k.s, k.v), k.rgb)) << k.h << " " << k.s << " " << k.v;
    }
}

TEST(Colour, ParsesHtmlColours) {
    // Short forms double each digit: in "#F808", F becomes FF = 255 and 8 becomes 88 = 136, with
    // the fourth digit as alpha.
    const struct {
        const char* text;
        bool ok;
        Colour32 expected;
    } cases[] = {
        {"#FF8000", true, {255, 128, 0, 255}},
        {"#ff8000", true, {255, 128, 0, 255}},
        {"#12345678", true, {0x12, 0x34, 0x56, 0x78}},
        {"#F80", true, {255, 136, 0, 255}},
        {"#F808", true, {255, 136, 0, 136}},
        {"red", true, {255, 0, 0, 255}},
        {"Grey", true, {128, 128, 128, 255}},
        {"", false, {}},
        {"#", false, {}},
        {"FF8000", false, {}},  // the '#' is required for hex
        {"#FF800", false, {}},
        {"#FF80000", false, {}},
        {"#GG0000", false, {}},
        {"# FF0000", false, {}},
        {"#FF0000 ", false, {}},
        {"#FF0000FF00", false, {}},
        {"purple-ish", false, {}},
    };
    for (const auto& c : cases) {
        // The preset differs from black and from a default Colour, so a parser that resets its
        // output before failing is caught.
        const Colour sentinel{0.25f, 0.5f, 0.75f, 0.125f};
        Colour out = sentinel;
        EXPECT_EQ(TryParseHtml(c.text, out), c.ok) << "'" << c.text << "'";
        if (c.ok) {
            EXPECT_EQ(out.ToColour32(), c.expected) << "'" << c.text << "'";
        } else {
            EXPECT_EQ(out, sentinel) << "'" << c.text << "' changed the output on failure";
        }
    }
}

TEST(Colour, HexOutputRoundTrips) {
    const Colour c = Colour32{0x12, 0xAB, 0xFF, 0x40}.ToColour();
    EXPECT_EQ(ToHexRGB(c), "12ABFF");
    EXPECT_EQ(ToHexRGBA(c), "12ABFF40");
    Colour back;
    // The hex writers emit no '#', but the parser demands one. ASSERT stops here because back
    // would hold no parsed value after a failure.
    ASSERT_TRUE(TryParseHtml("#" + ToHexRGBA(c), back));
    EXPECT_EQ(back.ToColour32(), (Colour32{0x12, 0xAB, 0xFF, 0x40}));
    // Out-of-range channels clamp instead of wrapping.
    EXPECT_EQ(ToHexRGBA(Colour{2.0f, -1.0f, 0.5f, 1.0f}), "FF0080FF");
}

TEST(Colour, ArithmeticAndLerp) {
    // Addition covers alpha too and does not clamp, so two opaque colours sum to alpha 2.
    EXPECT_EQ(Colour::Red() + Colour::Blue(), (Colour{1, 0, 1, 2}));
    EXPECT_EQ((Colour::White() * Colour{0.5f, 0.25f, 1, 0}), (Colour{0.5f, 0.25f, 1, 0}));
    EXPECT_EQ(Colour::White() * 0.5f, (Colour{0.5f, 0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(Colour::Lerp(Colour::Black(), Colour::White(), 2.0f), Colour::White());
    // Black to grey extrapolated by 2 doubles 0.5 to 1, while alpha stays at 1 because both ends
    // have it.
    EXPECT_TRUE(ApproxEqual(Colour::LerpUnclamped(Colour::Black(), Colour::Grey(), 2.0f), Colour::White()));
    EXPECT_EQ(Colour::Clear().a, 0.0f);
    EXPECT_EQ(Colour{}.a, 1.0f);
}

}  // namespace
