#pragma once
// LevelTimeManager: when the application quits, the current stage's play
// time is added to the level's saved "level_duration" (sub key: the level
// index, no level suffix) and the store is saved.

#include "engine/core/component.h"

namespace OilField {

class LevelTimeManager : public engine::Component {
public:
    void OnApplicationQuit() override;
};

}  // namespace OilField
