#pragma once
// WorldDigest: a short fingerprint of where a run ended, so two runs with
// the same seed, clock and data folder can be compared (they must match).
//
// Transforms: every object of every loaded scene (the persistent one
// included), roots in scene order, children depth first in sibling order:
// its name, whether it is active, and the bits of its local position,
// rotation and scale. Saved data: every preference key in sorted order with
// its kind and value. Both are FNV-1a 64-bit over those bytes.

#include <cstdint>
#include <string>

namespace engine {
class Engine;
class PreferenceStore;
}  // namespace engine

namespace welldriver {

uint64_t DigestTransforms(const engine::Engine& engine);
uint64_t DigestPreferences(const engine::PreferenceStore& preferences);
// "digest transforms=<16 hex digits> saved=<16 hex digits>"
std::string DigestLine(const engine::Engine& engine, const engine::PreferenceStore& preferences);

}  // namespace welldriver
