#pragma once
// ConfigParams: the player's movement settings, read from the data asset
// "ConfigParams" (or "Configs/ConfigParams") on first use and kept. Both
// values come from the asset; the zeros below only stand until it loads.

#include "engine/content/fields.h"
#include "gameplay_toolkit/helpers/generic_config.h"

namespace OilField {

class ConfigParams : public BRGameplay::GenericConfig<ConfigParams> {
public:
    float movementSpeed = 0;  // running speed, world units per second
    float rotationSpeed = 0;  // turning speed, degrees per second

    void Reflect(engine::Fields& f) override {
        f("movementSpeed", movementSpeed);
        f("rotationSpeed", rotationSpeed);
    }
};

}  // namespace OilField
