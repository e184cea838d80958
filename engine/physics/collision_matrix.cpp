/*
 * Keeps layer pairs as 32 words of 32 bits and fills them from the settings content. Each pair is
 * stored twice, as bit b of word a and bit a of word b, so a lookup reads just one word. Apply
 * checks every name and number first, working on a matrix of its own, and writes the layer table
 * and the caller's matrix only when nothing has failed.
 */
#include "engine/physics/collision_matrix.h"

#include "engine/content/fields.h"
#include "engine/physics/layers.h"

namespace engine {

bool CollisionMatrix::Collides(int a, int b) const {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return false;
    return (m_masks[static_cast<size_t>(a)] >> b) & 1u;
}

void CollisionMatrix::SetCollides(int a, int b, bool collides) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return;
    auto& ma = m_masks[static_cast<size_t>(a)];
    auto& mb = m_masks[static_cast<size_t>(b)];
    if (collides) {
        ma |= 1u << b;
        mb |= 1u << a;
    } else {
        ma &= ~(1u << b);
        mb &= ~(1u << a);
    }
}

void PhysicsSettings::LayerPair::Reflect(Fields& f) {
    f("m_a", m_a);
    f("m_b", m_b);
}

void PhysicsSettings::Reflect(Fields& f) {
    f("m_layers", m_layers);
    f("m_ignoredPairs", m_ignoredPairs);
    f("m_gravity", m_gravity);
}

bool PhysicsSettings::Apply(CollisionMatrix& matrix, std::string* error) const {
    const std::string where = ResourcePath().empty() ? std::string("physics settings") : ResourcePath();
    auto fail = [&](const std::string& why) {
        if (error) *error = where + ": " + why;
        return false;
    };
    for (const auto& [name, layer] : m_layers) {
        if (name.empty()) return fail("field \"m_layers\": a layer needs a name");
        if (layer < 0 || layer >= Layers::COUNT)
            return fail("field \"m_layers\": layer \"" + name + "\" is " + std::to_string(layer) + ", outside 0..31");
    }
    // Names from this file first, then the ones already known.
    auto find = [&](const std::string& name) {
        if (auto it = m_layers.find(name); it != m_layers.end()) return it->second;
        return Layers::NameToLayer(name);
    };
    // Starts with every pair meeting, so pairs ignored by earlier settings do not carry over. With
    // "Player" as 8 and "Water" as 4, their pair clears bit 4 of word 8 and bit 8 of word 4.
    CollisionMatrix result;
    for (size_t i = 0; i < m_ignoredPairs.size(); ++i) {
        const auto& pair = m_ignoredPairs[i];
        const int a = find(pair.m_a), b = find(pair.m_b);
        const std::string field = "field \"m_ignoredPairs[" + std::to_string(i) + "]\": ";
        if (a < 0) return fail(field + "unknown layer \"" + pair.m_a + "\"");
        if (b < 0) return fail(field + "unknown layer \"" + pair.m_b + "\"");
        result.SetCollides(a, b, false);
    }
    // Nothing below this line can fail, which keeps a rejected file from leaving some of its names
    // behind.
    for (const auto& [name, layer] : m_layers) Layers::SetLayerName(layer, name);
    matrix = result;
    return true;
}

}  // namespace engine
