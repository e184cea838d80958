#pragma once
// GameRequests: the backend's level records and their request.
//   Level       one level record ("welldriver_level"): category, level type,
//               client id (the scene, or chunk, it names) and stage ids
//               (read from "minigame_ids" or "stage_ids");
//   LevelOrder  the level order ("level_order"): the level ids in order.
// Nothing of them is uploaded. The game registers both types with the
// backend client before its built-in ones (OilField::GameServerInterface).
// LevelRequest asks the backend for them (GET "welldriver/levels").

#include <memory>
#include <string>
#include <vector>

#include "backend_client/features/request_builders.h"
#include "backend_client/requests/server_object_base.h"
#include "backend_client/server/cache_search_criteria.h"
#include "backend_client/server/queue_item.h"

namespace BRGameplay::GameRequests {

class Level : public BRServer::Requests::ServerObjectDocument {
public:
    std::string category;
    std::string levelType;
    std::string clientID;
    BRServer::Requests::ServerArray<std::string> stageIDs;

protected:
    void AddMappings() override {
        ServerObjectDocument::AddMappings();
        AddMapping("category_id", category);
        AddMapping("level_type", levelType);
        AddMapping("client_id", clientID);
        // Older level lists call the stages mini-games; both keys fill the one field.
        AddMapping("minigame_ids", stageIDs);
        AddMapping("stage_ids", stageIDs);
    }
};

class LevelOrder : public BRServer::Requests::ServerObjectDocument {
public:
    BRServer::Requests::ServerArray<std::string> orderedLevelIDs;

protected:
    void AddMappings() override {
        ServerObjectDocument::AddMappings();
        AddMapping("ordered_level_ids", orderedLevelIDs);
    }
};

class LevelRequest {
public:
    static constexpr const char* ENDPOINT = "welldriver/levels";

    // GET "welldriver/levels", cached to disk, with the hit search and the
    // helper searches; queued on the run's backend client. Answers the
    // queue key, or "" when the run has no backend client.
    static std::string GetLevels(const BRServer::Requests::BaseOptions& options,
                                 std::shared_ptr<BRServer::CacheSearchCriteria> cacheSearch,
                                 std::vector<std::shared_ptr<BRServer::CacheSearchCriteria>> helperCacheSearch,
                                 BRServer::ErrorCallback errorCallback, BRServer::FinishedCallback successCallback,
                                 BRServer::CacheCallback cacheCallback);
    // The same on a given backend client.
    static std::string GetLevels(BRServer::Server& server, const BRServer::Requests::BaseOptions& options,
                                 std::shared_ptr<BRServer::CacheSearchCriteria> cacheSearch,
                                 std::vector<std::shared_ptr<BRServer::CacheSearchCriteria>> helperCacheSearch,
                                 BRServer::ErrorCallback errorCallback, BRServer::FinishedCallback successCallback,
                                 BRServer::CacheCallback cacheCallback);
};

}  // namespace BRGameplay::GameRequests
