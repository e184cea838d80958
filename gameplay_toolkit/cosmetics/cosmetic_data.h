#pragma once
// CosmeticData: one cosmetic item (a skin, a hat): its id in the settings'
// unlock order and in the saved lists, the localisation key of its name,
// the model shown on the character and its two pictures (image paths; the
// small button picture is optional).

#include <string>

#include "engine/content/asset.h"
#include "engine/content/resource_ref.h"

namespace BRGameplay {

class CosmeticData : public engine::Asset {
public:
    std::string clientID;
    std::string localKey;
    engine::ResourceRef<engine::Template> gameObject;
    std::string displayImage;
    std::string buttonImage;  // "" = none: the display image stands in

    void Reflect(engine::Fields& fields) override;
};

}  // namespace BRGameplay
