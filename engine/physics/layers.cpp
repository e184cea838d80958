/*
 * Holds the layer names in one array indexed by layer number; look-ups by name scan it from 0
 * upwards.
 */
#include "engine/physics/layers.h"

namespace engine {

namespace {
std::array<std::string, Layers::COUNT> Defaults() {
    std::array<std::string, Layers::COUNT> names;
    names[0] = "Default";
    names[1] = "TransparentFX";
    names[2] = "Ignore Raycast";
    names[4] = "Water";
    names[5] = "UI";
    return names;
}
}  // namespace

std::array<std::string, Layers::COUNT>& Layers::Table() {
    // Filled on the first call, so code that runs before main can use the table too.
    static std::array<std::string, COUNT> s_names = Defaults();
    return s_names;
}

const std::string& Layers::LayerToName(int layer) {
    static const std::string s_none;
    return layer >= 0 && layer < COUNT ? Table()[static_cast<size_t>(layer)] : s_none;
}

int Layers::NameToLayer(std::string_view name) {
    // Unnamed layers hold an empty string, so without this test an empty name would match the
    // first of them, layer 3 by default.
    if (name.empty()) return -1;
    const auto& names = Table();
    for (int i = 0; i < COUNT; ++i)
        if (names[static_cast<size_t>(i)] == name) return i;
    return -1;
}

bool Layers::SetLayerName(int layer, std::string name) {
    if (layer < 0 || layer >= COUNT) return false;
    Table()[static_cast<size_t>(layer)] = std::move(name);
    return true;
}

void Layers::ResetToDefaults() { Table() = Defaults(); }

}  // namespace engine
