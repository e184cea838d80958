#pragma once
// Layers: the names of the 32 object layers (SceneObject::Layer), so code
// and content can say "Water" rather than 4. Layers 0, 1, 2, 4 and 5 are
// named "Default", "TransparentFX", "Ignore Raycast", "Water" and "UI"
// from the start; the others are unnamed until a game names them.
//
// The table is process-wide, like the type registry: a game names its
// layers once at start-up, on the main thread, before content is loaded.

#include <array>
#include <string>
#include <string_view>

namespace engine {

class Layers {
public:
    static constexpr int COUNT = 32;

    // The layer's name; "" for an unnamed layer or a number outside 0..31.
    static const std::string& LayerToName(int layer);
    // The first layer of that name; -1 for an unknown or empty name.
    static int NameToLayer(std::string_view name);
    // Names (or, with "", unnames) a layer; false for a number outside 0..31.
    static bool SetLayerName(int layer, std::string name);
    // Back to the five default names.
    static void ResetToDefaults();

private:
    static std::array<std::string, COUNT>& Table();
};

}  // namespace engine
