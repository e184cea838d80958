/*
 * Converts colours between float RGBA, HSV, bytes and text. Everything that leaves float form goes
 * through Colour32::FromColour and its per-channel rounding, so byte colours and hex strings
 * agree. Parsing runs the other way, from hex digits to bytes to floats, with a table of plain
 * names as the alternative. The functions share no mutable state and can be called in any order.
 */
#include "engine/math/colour.h"

#include <cmath>

namespace engine {

namespace {

// Adding 0.5 before the truncating cast rounds to nearest: 0.5 gives 127.5 + 0.5 = 128. The two
// early returns keep the cast within 0 to 255.
std::uint8_t ToByte(float channel) {
    // NaN reads as 0 rather than reaching an undefined float-to-int cast.
    if (!(channel > 0.0f)) return 0;
    if (channel >= 1.0f) return 255;
    return static_cast<std::uint8_t>(channel * 255.0f + 0.5f);
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void AppendHexByte(std::string& s, std::uint8_t v) {
    static constexpr char DIGITS[] = "0123456789ABCDEF";
    s.push_back(DIGITS[v >> 4]);
    s.push_back(DIGITS[v & 0x0F]);
}

// Only `a` is folded to lower case, so `b` must already be lower case. Folding covers ASCII
// letters and does not depend on the locale.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (x != b[i]) return false;
    }
    return true;
}

}  // namespace

Colour Colour::HSVToRGB(float h, float s, float v) {
    h = Mathf::Repeat(h, 1.0f);
    s = Mathf::Clamp01(s);
    v = Mathf::Clamp01(v);
    const float scaled = h * 6.0f;
    // The hue circle has six sectors, and f is the position inside one. For h = 0.25, s = v = 1,
    // scaled is 1.5, so sector 1 with f = 0.5 gives (0.5, 1, 0).
    const int sector = Mathf::Clamp(static_cast<int>(scaled), 0, 5);
    const float f = scaled - static_cast<float>(sector);
    const float p = v * (1.0f - s);
    const float q = v * (1.0f - s * f);
    const float t = v * (1.0f - s * (1.0f - f));
    switch (sector) {
        case 0: return {v, t, p, 1.0f};
        case 1: return {q, v, p, 1.0f};
        case 2: return {p, v, t, 1.0f};
        case 3: return {p, q, v, 1.0f};
        case 4: return {t, p, v, 1.0f};
        default: return {v, p, q, 1.0f};
    }
}

void Colour::RGBToHSV(const Colour& c, float& h, float& s, float& v) {
    const float maxC = Mathf::Max(c.r, Mathf::Max(c.g, c.b));
    const float minC = Mathf::Min(c.r, Mathf::Min(c.g, c.b));
    const float delta = maxC - minC;
    v = maxC;
    s = maxC > 0.0f ? delta / maxC : 0.0f;
    // Without a spread between channels hue is undefined, and the divisions below would be by
    // zero.
    if (!(delta > 0.0f)) {
        h = 0.0f;
        return;
    }
    float hue;
    if (maxC == c.r) {
        hue = (c.g - c.b) / delta;
    } else if (maxC == c.g) {
        hue = 2.0f + (c.b - c.r) / delta;
    } else {
        hue = 4.0f + (c.r - c.g) / delta;
    }
    // When red is largest and blue exceeds green, hue is negative and has to wrap: magenta gives
    // -1, then -1/6, then 0.833.
    h = Mathf::Repeat(hue / 6.0f, 1.0f);
}

Colour32 Colour32::FromColour(const Colour& c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

Colour32 Colour::ToColour32() const { return Colour32::FromColour(*this); }

bool ApproxEqual(const Colour& x, const Colour& y, float eps) {
    return std::abs(x.r - y.r) <= eps && std::abs(x.g - y.g) <= eps && std::abs(x.b - y.b) <= eps &&
           std::abs(x.a - y.a) <= eps;
}

std::string ToHexRGB(const Colour& c) {
    const Colour32 b = Colour32::FromColour(c);
    std::string s;
    s.reserve(6);
    AppendHexByte(s, b.r);
    AppendHexByte(s, b.g);
    AppendHexByte(s, b.b);
    return s;
}

std::string ToHexRGBA(const Colour& c) {
    std::string s = ToHexRGB(c);
    AppendHexByte(s, Colour32::FromColour(c).a);
    return s;
}

bool TryParseHtml(std::string_view text, Colour& out) {
    // A leading '#' commits to the hex form; a bad length or digit fails here without trying the
    // names.
    if (!text.empty() && text[0] == '#') {
        const std::string_view hex = text.substr(1);
        const size_t n = hex.size();
        if (n != 3 && n != 4 && n != 6 && n != 8) return false;
        int values[8] = {};
        for (size_t i = 0; i < n; ++i) {
            values[i] = HexValue(hex[i]);
            if (values[i] < 0) return false;
        }
        // Alpha starts at 255 so that the 3 and 6 digit forms, which never write bytes[3], come
        // out opaque.
        std::uint8_t bytes[4] = {0, 0, 0, 255};
        if (n <= 4) {
            // Short form: each digit stands for a doubled digit (#F80 = #FF8800).
            for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(values[i] * 17);
        } else {
            // Two digits make one byte, high digit first: "80" gives 8 * 16 + 0 = 128.
            for (size_t i = 0; i < n / 2; ++i) {
                bytes[i] = static_cast<std::uint8_t>(values[2 * i] * 16 + values[2 * i + 1]);
            }
        }
        out = Colour32{bytes[0], bytes[1], bytes[2], bytes[3]}.ToColour();
        return true;
    }
    struct Named {
        std::string_view name;
        Colour colour;
    };
    static constexpr Named NAMES[] = {
        {"white", Colour::White()}, {"black", Colour::Black()},     {"clear", Colour::Clear()},
        {"red", Colour::Red()},     {"green", Colour::Green()},     {"blue", Colour::Blue()},
        {"yellow", Colour::Yellow()}, {"cyan", Colour::Cyan()},     {"magenta", Colour::Magenta()},
        {"grey", Colour::Grey()},   {"gray", Colour::Grey()},
    };
    // The whole text must match a name; surrounding spaces are not trimmed, and empty text matches
    // nothing.
    for (const Named& named : NAMES) {
        if (EqualsIgnoreCase(text, named.name)) {
            out = named.colour;
            return true;
        }
    }
    return false;
}

}  // namespace engine
