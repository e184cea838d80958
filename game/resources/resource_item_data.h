#pragma once
// ResourceItemData: the data asset of one resource type: the type, the
// template an item of it is made from and its icon. Every asset of this
// kind lives in the resource folder "ResourceItem" (FOLDER), where the
// back-pack looks for the template of a saved type.
//     {"type": "ResourceItemData", "fields": {"type": "OIL_BARREL",
//      "item": "Prefabs/Resources/Barrel", "sprite": "Sprites/Barrel"}}

#include <string>
#include <string_view>

#include "engine/content/asset.h"
#include "engine/content/resource_ref.h"
#include "engine/content/template.h"
#include "game/events/game_types.h"

namespace OilField {

class ResourceItemData : public engine::Asset {
public:
    static constexpr std::string_view FOLDER = "ResourceItem";

    ResourceType type = ResourceType::OIL_BARREL;
    engine::ResourceRef<engine::Template> item;
    std::string sprite;

    void Reflect(engine::Fields& fields) override;
};

}  // namespace OilField

template <>
struct engine::EnumNames<OilField::ResourceType> {
    static constexpr std::pair<OilField::ResourceType, std::string_view> VALUES[] = {
        {OilField::ResourceType::OIL_BARREL, "OIL_BARREL"},
        {OilField::ResourceType::JERRY_CAN, "JERRY_CAN"},
        {OilField::ResourceType::COUNT, "COUNT"},
    };
};
