#pragma once
// Colour (float RGBA, 0..1 per channel, not clamped) and Colour32 (bytes):
// tints for UI graphics and materials, with HSV conversion and the
// "#RRGGBB" text form used in content files and rich text.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/math/mathf.h"

namespace engine {

struct Colour32;

struct Colour {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    static constexpr Colour White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Colour Black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Colour Clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    static constexpr Colour Red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Colour Green() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
    static constexpr Colour Blue() { return {0.0f, 0.0f, 1.0f, 1.0f}; }
    static constexpr Colour Yellow() { return {1.0f, 1.0f, 0.0f, 1.0f}; }
    static constexpr Colour Cyan() { return {0.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Colour Magenta() { return {1.0f, 0.0f, 1.0f, 1.0f}; }
    static constexpr Colour Grey() { return {0.5f, 0.5f, 0.5f, 1.0f}; }

    static constexpr Colour LerpUnclamped(const Colour& x, const Colour& y, float t) {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    static constexpr Colour Lerp(const Colour& x, const Colour& y, float t) {
        return LerpUnclamped(x, y, Mathf::Clamp01(t));
    }

    // Opaque colour from hue, saturation and value, each in [0, 1] (hue
    // wraps, the others are clamped).
    static Colour HSVToRGB(float h, float s, float v);
    // Hue, saturation and value of c's RGB (alpha ignored); grey gives h = 0.
    static void RGBToHSV(const Colour& c, float& h, float& s, float& v);

    // Same colour with a different alpha.
    constexpr Colour WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    // Brightest of r, g, b.
    constexpr float MaxComponent() const { return Mathf::Max(r, Mathf::Max(g, b)); }
    // Rec. 601 luma, for picking readable text colours.
    constexpr float Greyscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }

    Colour32 ToColour32() const;
};

struct Colour32 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;

    constexpr Colour ToColour() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
    // Channels are clamped to [0, 1] and rounded to the nearest byte.
    static Colour32 FromColour(const Colour& c);
};

constexpr Colour operator+(const Colour& x, const Colour& y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
constexpr Colour operator-(const Colour& x, const Colour& y) { return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a}; }
constexpr Colour operator*(const Colour& x, const Colour& y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
constexpr Colour operator*(const Colour& c, float s) { return {c.r * s, c.g * s, c.b * s, c.a * s}; }
constexpr Colour operator*(float s, const Colour& c) { return c * s; }
constexpr Colour operator/(const Colour& c, float s) { return {c.r / s, c.g / s, c.b / s, c.a / s}; }
constexpr Colour& operator+=(Colour& x, const Colour& y) { return x = x + y; }
constexpr Colour& operator-=(Colour& x, const Colour& y) { return x = x - y; }
constexpr Colour& operator*=(Colour& x, const Colour& y) { return x = x * y; }
constexpr Colour& operator*=(Colour& x, float s) { return x = x * s; }
constexpr bool operator==(const Colour& x, const Colour& y) {
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
}
constexpr bool operator!=(const Colour& x, const Colour& y) { return !(x == y); }
constexpr bool operator==(const Colour32& x, const Colour32& y) {
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
}
constexpr bool operator!=(const Colour32& x, const Colour32& y) { return !(x == y); }

bool ApproxEqual(const Colour& x, const Colour& y, float eps = 1e-5f);

constexpr Colour Lerp(const Colour& x, const Colour& y, float t) { return Colour::Lerp(x, y, t); }
constexpr Colour LerpUnclamped(const Colour& x, const Colour& y, float t) { return Colour::LerpUnclamped(x, y, t); }
inline Colour HSVToRGB(float h, float s, float v) { return Colour::HSVToRGB(h, s, v); }
inline void RGBToHSV(const Colour& c, float& h, float& s, float& v) { Colour::RGBToHSV(c, h, s, v); }
inline Colour32 ToColour32(const Colour& c) { return Colour32::FromColour(c); }
constexpr Colour ToColour(const Colour32& c) { return c.ToColour(); }

// "RRGGBB" / "RRGGBBAA", upper-case hex without '#', channels clamped and
// rounded to bytes.
std::string ToHexRGB(const Colour& c);
std::string ToHexRGBA(const Colour& c);

// Reads "#RGB", "#RGBA", "#RRGGBB" or "#RRGGBBAA" (hex digits in either case)
// or one of the plain names white, black, clear, red, green, blue, yellow,
// cyan, magenta, grey/gray. Anything else answers false and leaves `out`
// unchanged. Missing alpha means opaque.
bool TryParseHtml(std::string_view text, Colour& out);

}  // namespace engine
