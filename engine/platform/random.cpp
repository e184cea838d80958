#include "engine/platform/random.h"

#include <algorithm>
#include <chrono>
#include <cmath>


namespace engine {

namespace {

// PCG32 (XSH RR) on its default stream.
constexpr uint64_t PCG_MULTIPLIER = 6364136223846793005ULL;
constexpr uint64_t PCG_INCREMENT = 1442695040888963407ULL;

// The largest 24-bit value: floats hold every integer up to it exactly, so
// n / MAX_24 is exact at both ends and the same everywhere.
constexpr float MAX_24 = 16777215.0f;

uint32_t SeedFromTime() {
    uint64_t x = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) ^
                 static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    // splitmix64 finaliser, so nearby times give unrelated seeds.
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    x ^= x >> 31;
    return static_cast<uint32_t>(x ^ (x >> 32));
}

} // namespace

Random::Random() { Seed(0); }

Random::Random(uint32_t seed) { Seed(seed); }

void Random::Seed(uint32_t seed) {
    m_seed = seed;
    m_state = 0;
    NextU32();
    m_state += seed;
    NextU32();
}

uint32_t Random::NextU32() {
    const uint64_t old = m_state;
    m_state = old * PCG_MULTIPLIER + PCG_INCREMENT;
    const auto xorShifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rotation = static_cast<uint32_t>(old >> 59u);
    return (xorShifted >> rotation) | (xorShifted << ((32u - rotation) & 31u));
}

int Random::Range(int a, int b) {
    if (a >= b) {
        return a;
    }
    // Lemire's multiply-and-reject: unbiased, and only integer arithmetic.
    const auto span = static_cast<uint32_t>(static_cast<int64_t>(b) - static_cast<int64_t>(a));
    uint64_t product = uint64_t{NextU32()} * span;
    auto low = static_cast<uint32_t>(product);
    if (low < span) {
        const uint32_t threshold = (0u - span) % span;
        while (low < threshold) {
            product = uint64_t{NextU32()} * span;
            low = static_cast<uint32_t>(product);
        }
    }
    return static_cast<int>(static_cast<int64_t>(a) + static_cast<int64_t>(product >> 32));
}

float Random::Value() { return static_cast<float>(NextU32() >> 8) / MAX_24; }

float Random::Range(float a, float b) {
    const float t = Value();
    // In double so that wide ranges cannot overflow; the clamp keeps the
    // rounding of the final step inside the range.
    const auto value = static_cast<float>(static_cast<double>(a) + (static_cast<double>(b) - a) * t);
    return std::clamp(value, std::min(a, b), std::max(a, b));
}

Vector3 Random::InsideUnitSphere() {
    for (;;) {
        const Vector3 v{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (v.x * v.x + v.y * v.y + v.z * v.z <= 1.0f) {
            return v;
        }
    }
}

Vector2 Random::InsideUnitCircle() {
    for (;;) {
        const Vector2 v{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (v.x * v.x + v.y * v.y <= 1.0f) {
            return v;
        }
    }
}

Vector3 Random::OnUnitSphere() {
    // Points of the ball projected outwards; sqrt is exactly rounded
    // everywhere, unlike sin and cos, so the result is the same everywhere.
    for (;;) {
        const Vector3 v = InsideUnitSphere();
        const float squared = v.x * v.x + v.y * v.y + v.z * v.z;
        if (squared > 1e-4f) {
            const float length = std::sqrt(squared);
            return {v.x / length, v.y / length, v.z / length};
        }
    }
}

Quaternion Random::RotationUniform() {
    // A uniform point on the unit 3-sphere is a uniform rotation.
    for (;;) {
        const float x = Range(-1.0f, 1.0f);
        const float y = Range(-1.0f, 1.0f);
        const float z = Range(-1.0f, 1.0f);
        const float w = Range(-1.0f, 1.0f);
        const float squared = x * x + y * y + z * z + w * w;
        if (squared > 1e-4f && squared <= 1.0f) {
            const float length = std::sqrt(squared);
            return {x / length, y / length, z / length, w / length};
        }
    }
}

Colour Random::ColourHSV(float hueMin, float hueMax, float saturationMin, float saturationMax, float valueMin,
                         float valueMax) {
    const float h = Range(hueMin, hueMax);
    const float s = Range(saturationMin, saturationMax);
    const float v = Range(valueMin, valueMax);
    Colour colour = Colour::HSVToRGB(h, s, v);
    colour.a = 1.0f;
    return colour;
}

Random& Random::Shared() {
    static Random s_shared(SeedFromTime());
    return s_shared;
}

void Random::SeedShared(uint32_t seed) { Shared().Seed(seed); }

} // namespace engine
