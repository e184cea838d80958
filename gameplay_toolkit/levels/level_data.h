#pragma once
// ILevelData: what the level order asks of a level data source — the scene
// names of each stage of each level, how many stages a level has, how many
// of the last levels repeat once the list is exhausted — and the order type
// it is told to compose for.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core_framework/events/hub_event.h"
#include "engine/content/asset.h"
#include "engine/content/fields.h"

namespace BRGameplay {

namespace GameRequests {
class Level;  // the server level record (gameplay_toolkit/levels/game_requests.h)
}

// Levels or stages whose client id fails the filter are left out.
using FilterByClientId = std::function<bool(const std::string& clientId)>;

class LevelOrderTypes {
public:
    enum class OrderType : int32_t {
        LEVELS = 0,                         // one scene per level
        LEVELS_WITH_STAGES = 1,             // a level is a list of stages, one scene each
        LEVELS_WITH_CHUNKS = 2,             // a level is one stage made of several scenes
        LEVELS_WITH_STAGE_WITH_CHUNKS = 3,
        OVERRIDE = 4,
    };
};

class ILevelData {
public:
    using OrderType = LevelOrderTypes::OrderType;

    virtual ~ILevelData() = default;
    // Scene names of the level's stage, in load order.
    virtual std::vector<std::string> GetScenesInternal(int level, int stage = 0) = 0;
    virtual int LoopedLevelBuffer() = 0;
    virtual int GetLevelSizeInternal(int level) = 0;
    // A unique id of the level's stage, or none.
    virtual std::optional<std::string> GetUniqueIdInternal(int level, int stage = 0) = 0;
    virtual void SetOrder(OrderType order) = 0;
    virtual std::shared_ptr<const GameRequests::Level> GetSeverLevelData(int level, int stage = 0) = 0;
    virtual int GetLevelCount() = 0;
    virtual void ApplyDataFilter(FilterByClientId filterFunc) = 0;
    virtual void ApplyStageFilter(FilterByClientId filterFunc) = 0;
    // Raised when the source's levels change.
    virtual engine::Event<>& LevelsUpdatedEvent() = 0;
    // The level's custom data asset, or null (GetLevelCustomData<T> casts it).
    virtual std::shared_ptr<engine::Asset> GetLevelCustomDataAsset(int level) = 0;

    template <class T> std::shared_ptr<T> GetLevelCustomData(int level) {
        return std::dynamic_pointer_cast<T>(GetLevelCustomDataAsset(level));
    }
};

}  // namespace BRGameplay

template <>
struct engine::EnumNames<BRGameplay::LevelOrderTypes::OrderType> {
    using O = BRGameplay::LevelOrderTypes::OrderType;
    static constexpr std::pair<O, std::string_view> VALUES[] = {{O::LEVELS, "LEVELS"},
                                                                {O::LEVELS_WITH_STAGES, "LEVELS_WITH_STAGES"},
                                                                {O::LEVELS_WITH_CHUNKS, "LEVELS_WITH_CHUNKS"},
                                                                {O::LEVELS_WITH_STAGE_WITH_CHUNKS,
                                                                 "LEVELS_WITH_STAGE_WITH_CHUNKS"},
                                                                {O::OVERRIDE, "OVERRIDE"}};
};
