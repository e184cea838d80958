#pragma once
// LevelDataVelmo: a level data source built from the backend's level
// records (GET "welldriver/levels": the level records as hits, the level
// order as a helper document). The game ships with LevelDataLocal; this one
// is offered for a server-driven level order.
//
// SetOrder stores the order and asks for the levels; every answer (the
// cached one first, then the backend's) rebuilds the levels in the order's
// sequence and raises LevelsUpdatedEvent:
//   LEVELS              one level per record, its scene the record's client id
//   LEVELS_WITH_STAGES  one level per record, one stage per stage id
//   LEVELS_WITH_CHUNKS  records gather until one whose level type is
//                       "end_stage" (any case): one level of one stage, its
//                       scenes the gathered client ids ("x;y;z;")
//   OVERRIDE            handed to OverrideGetLevelsSuccess (nothing here)
// A failed request changes nothing.
//
// The level list comes from outside, so it is read defensively: an ordered
// id without a level record is skipped, the loop buffer is kept to [1, the
// number of levels] (0 or less: every level loops), a negative level or a
// stage past the level's size has no scenes, and a scene name the game does
// not ship is left out of a stage (logged) rather than loaded.
//
// Under LEVELS_WITH_STAGES a level keeps one record for all its stages:
// every stage of it answers that record.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "gameplay_toolkit/levels/level_data.h"

namespace BRServer {
class ResponseObjectHandler;
class Server;
}  // namespace BRServer
namespace BRServer::Requests {
class BaseOptions;
}
namespace BRServer {
class CacheSearchCriteria;
}

namespace OilField {

class LevelDataVelmo : public BRGameplay::ILevelData {
public:
    using Level = BRGameplay::GameRequests::Level;
    static constexpr const char* END_STAGE_TAG = "end_stage";
    static constexpr int64_t LEVELS_CACHE_TIMEOUT_MS = 5000;

    // `loopedLevelBuffer`: the settings' gameplaySettings.repeatLastXLevels.
    explicit LevelDataVelmo(int loopedLevelBuffer = 0);
    ~LevelDataVelmo() override;

    std::vector<std::string> GetScenesInternal(int level, int stage = 0) override;
    // The buffer in force: the settings' value kept to [1, levels], or all
    // the levels when it is 0 or less (the value set while there are none).
    int LoopedLevelBuffer() override;
    int GetLevelSizeInternal(int level) override;
    std::optional<std::string> GetUniqueIdInternal(int level, int stage = 0) override;
    void SetOrder(OrderType order) override;
    std::shared_ptr<const Level> GetSeverLevelData(int level, int stage = 0) override;
    std::shared_ptr<const Level> GetServerMetadata(int level, int stage = 0) { return GetSeverLevelData(level, stage); }
    int GetLevelCount() override { return static_cast<int>(m_levels.size()); }
    void ApplyDataFilter(BRGameplay::FilterByClientId filterFunc) override;
    void ApplyStageFilter(BRGameplay::FilterByClientId filterFunc) override;
    engine::Event<>& LevelsUpdatedEvent() override { return m_levelsUpdated; }
    // Not offered by this source: always null.
    std::shared_ptr<engine::Asset> GetLevelCustomDataAsset(int level) override;

    void SetStartEndChunk(std::string startChunk, std::string endChunk);
    // Asks for the levels on the run's backend client (or `server`).
    void GetLevels(BRServer::Server* server = nullptr);
    void GetLevelsSuccessCallback(const std::shared_ptr<BRServer::ResponseObjectHandler>& objHandler);

    // Whether a scene of this name ships with the game; by default the
    // current engine's scene manager answers.
    void SetSceneCheck(std::function<bool(std::string_view)> sceneExists) { m_sceneExists = std::move(sceneExists); }
    OrderType Order() const { return m_order; }
    const std::vector<std::vector<std::string>>& Scenes() const { return m_scenes; }

protected:
    // More helper searches of the level request (nothing here).
    virtual void AddToSearch(std::vector<std::shared_ptr<BRServer::CacheSearchCriteria>>& helperSearches) {}
    virtual void OverrideGetLevelsSuccess(const std::vector<std::shared_ptr<Level>>& orderedLevels,
                                          const std::shared_ptr<BRServer::ResponseObjectHandler>& objHandler) {}
    void GetLevelsSuccess(const std::vector<std::shared_ptr<Level>>& orderedLevels);

private:
    void AddLevel(size_t index, std::shared_ptr<Level> record, std::vector<std::string> entries);
    // The level index to read, or -1 for none.
    int AdjustLevel(int level) const;
    bool SceneShipped(const std::string& name) const;

    std::vector<std::vector<std::string>> m_scenes;
    std::vector<std::vector<std::shared_ptr<Level>>> m_levels;
    std::string m_startChunk;
    std::string m_endChunk;
    int m_loopedLevelBuffer = 0;
    OrderType m_order = OrderType::LEVELS;
    engine::Event<> m_levelsUpdated;
    std::function<bool(std::string_view)> m_sceneExists;
    std::shared_ptr<char> m_alive = std::make_shared<char>(0);
};

}  // namespace OilField
