#pragma once
// GameTagsLayers: the physics layers the game's triggers are sorted by.
// Resource items lie on "ResourceItem", hose handles on "Pipeline", machine
// connectors on "Connector" and interaction areas on "Interactable"; the
// player's triggers test those four. A component with no behaviour, so a
// scene may carry it as a marker.

#include <string_view>

#include "engine/core/component.h"

namespace OilField {

class GameTagsLayers : public engine::Component {
public:
    static constexpr std::string_view LAYER_WORLD = "World";
    static constexpr std::string_view LAYER_PLAYER = "Player";
    static constexpr std::string_view LAYER_RESOURCE_ITEM = "ResourceItem";
    static constexpr std::string_view LAYER_PIPELINE = "Pipeline";
    static constexpr std::string_view LAYER_CONNECTOR = "Connector";
    static constexpr std::string_view LAYER_INTERACTION = "Interactable";
};

}  // namespace OilField
