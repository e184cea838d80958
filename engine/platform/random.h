#pragma once
// Random: a small, seedable generator whose sequences are the same on every
// platform and standard library. It runs PCG32 and maps its 32-bit outputs
// to ranges with its own integer arithmetic (no std:: distributions, whose
// results differ between libraries), so a recorded seed replays a run
// exactly.
//
// Random::Shared() is the one process-wide instance used by gameplay code;
// the app seeds it from --seed, otherwise it seeds itself from the clock on
// first use. It is meant for the main thread; give a worker its own Random.

#include <cstdint>

#include "engine/math/colour.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace engine {

class Random {
public:
    Random();  // seed 0
    explicit Random(uint32_t seed);

    void Seed(uint32_t seed);
    uint32_t SeedValue() const { return m_seed; }

    // The raw generator: uniform over all 32-bit values.
    uint32_t NextU32();

    // Uniform integer in [a, b); a >= b answers a.
    int Range(int a, int b);
    // Uniform float between a and b, both ends included (either order).
    float Range(float a, float b);
    // Uniform float in [0, 1], both ends included.
    float Value();

    Vector3 InsideUnitSphere();
    Vector2 InsideUnitCircle();
    // A uniformly distributed unit-length direction.
    Vector3 OnUnitSphere();
    // A uniformly distributed rotation.
    Quaternion RotationUniform();
    // A colour whose hue, saturation and value are each drawn uniformly from
    // the given ranges (all 0..1); alpha is 1.
    Colour ColourHSV(float hueMin = 0, float hueMax = 1, float saturationMin = 0, float saturationMax = 1,
                     float valueMin = 0, float valueMax = 1);

    static Random& Shared();
    // Seeds the shared instance (the app's --seed).
    static void SeedShared(uint32_t seed);

private:
    uint64_t m_state = 0;
    uint32_t m_seed = 0;
};

} // namespace engine
