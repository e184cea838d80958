#pragma once
// CollisionMatrix says which pairs of the 32 object layers meet: solid
// colliders of layers that do not meet pass through each other, triggers
// of such layers do not fire, and queries with a layer mask skip layers
// outside it. Every pair meets until told otherwise.
//
// PhysicsSettings is the content file that names the game's layers and
// lists the pairs that do not meet:
//     {"type": "PhysicsSettings", "fields": {
//        "m_layers": {"Player": 8, "Interaction": 9},
//        "m_ignoredPairs": [{"m_a": "Player", "m_b": "Water"}],
//        "m_gravity": [0, -9.81, 0]}}
// A layer named in a pair must be a known layer name (one of the default
// names or one of m_layers); anything else is a content error naming the
// file and the field, and nothing of the file is applied.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/content/asset.h"
#include "engine/math/vector.h"

namespace engine {

class CollisionMatrix {
public:
    CollisionMatrix() { m_masks.fill(0xffffffffu); }

    // Layers outside 0..31 never meet anything.
    bool Collides(int a, int b) const;
    void SetCollides(int a, int b, bool collides);
    // The layers that layer `a` meets, one bit per layer.
    uint32_t MaskOf(int a) const { return a >= 0 && a < 32 ? m_masks[static_cast<size_t>(a)] : 0u; }
    void Reset() { m_masks.fill(0xffffffffu); }

private:
    std::array<uint32_t, 32> m_masks;
};

class PhysicsSettings : public Asset {
public:
    struct LayerPair {
        std::string m_a;
        std::string m_b;
        void Reflect(Fields& fields);
    };

    std::map<std::string, int> m_layers;
    std::vector<LayerPair> m_ignoredPairs;
    Vector3 m_gravity{0.0f, -9.81f, 0.0f};

    void Reflect(Fields& fields) override;

    // Names the layers (process-wide, see Layers) and fills `matrix`. On a
    // bad layer number or name answers false with the reason in `error`
    // and changes nothing.
    bool Apply(CollisionMatrix& matrix, std::string* error) const;
};

}  // namespace engine
