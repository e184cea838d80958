/*
 * Turns the backend's level records into playable levels and answers scene queries from them.
 * SetOrder or GetLevels sends the request, and each answer clears and rebuilds two parallel
 * tables, m_scenes and m_levels, before listeners are told. The tables share one outer index, so
 * code that adds or removes a level must change both. Queries first map the asked level through
 * AdjustLevel and stop on a negative result. Filters edit the built tables, so they have to be
 * applied again after each rebuild.
 */
#include "game/levels/level_data_velmo.h"

#include <algorithm>
#include <cctype>

#include "backend_client/features/request_builders.h"
#include "backend_client/server/cache_search_criteria.h"
#include "backend_client/server/response_object_handler.h"
#include "engine/core/engine.h"
#include "engine/platform/log.h"
#include "engine/scene/scene_manager.h"
#include "gameplay_toolkit/levels/game_requests.h"
#include "gameplay_toolkit/levels/level_looping.h"

namespace OilField {

using BRGameplay::GameRequests::LevelOrder;
using BRGameplay::GameRequests::LevelRequest;

namespace {

std::string Lower(std::string text) {
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char can hold for non-ASCII bytes.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

}  // namespace

LevelDataVelmo::LevelDataVelmo(int loopedLevelBuffer) : m_loopedLevelBuffer(loopedLevelBuffer) {}

// Destroying m_alive expires the weak pointer held by pending requests, so an answer that arrives
// later is dropped.
LevelDataVelmo::~LevelDataVelmo() = default;

int LevelDataVelmo::LoopedLevelBuffer() {
    const int n = static_cast<int>(m_scenes.size());
    if (n == 0) return m_loopedLevelBuffer;
    // With 30 levels, a setting of 0 gives 30, 50 gives 30 and 5 gives 5. The empty table returned
    // earlier because a clamp from 1 to 0 is not allowed.
    return std::clamp(m_loopedLevelBuffer <= 0 ? n : m_loopedLevelBuffer, 1, n);
}

int LevelDataVelmo::AdjustLevel(int level) const {
    const int n = static_cast<int>(m_scenes.size());
    // A setting of 0 or less is replaced by the level count, so the whole list repeats. Callers
    // must test for a negative result before they index the tables.
    return BRGameplay::LoopedLevelIndex(level, n, m_loopedLevelBuffer <= 0 ? n : m_loopedLevelBuffer);
}

bool LevelDataVelmo::SceneShipped(const std::string& name) const {
    if (m_sceneExists) return m_sceneExists(name);
    engine::Engine* engine = engine::Engine::Current();
    // With neither a check function nor a running engine the answer is false, and every backend
    // scene is then left out. Code that runs without an engine needs SetSceneCheck.
    return engine && engine->GetSubsystem<engine::SceneManager>().CanLoadScene(name);
}

void LevelDataVelmo::SetStartEndChunk(std::string startChunk, std::string endChunk) {
    m_startChunk = std::move(startChunk);
    m_endChunk = std::move(endChunk);
}

std::vector<std::string> LevelDataVelmo::GetScenesInternal(int level, int stage) {
    const int a = AdjustLevel(level);
    // The negative test has to come first, since the last condition indexes m_scenes with a.
    if (a < 0 || stage < 0 || stage >= static_cast<int>(m_scenes[a].size())) return {};
    const std::string& entry = m_scenes[a][stage];
    std::vector<std::string> names;
    if (m_order == OrderType::LEVELS_WITH_STAGES) {
        names.push_back(entry);
    } else {
        size_t start = 0;
        // Splits at semicolons. "x;y;" has size 4 and yields "x", "y" and an empty tail at start
        // 4; the next start, 5, ends the loop. The min turns a failed find into the end of the
        // text, and the empty tail is skipped below.
        while (start <= entry.size()) {
            const size_t end = std::min(entry.find(';', start), entry.size());
            names.push_back(entry.substr(start, end - start));
            start = end + 1;
        }
    }
    std::vector<std::string> out;
    // The start and end chunks skip the shipped-scene check that the backend's names go through,
    // and they are returned even when all of those names were left out.
    if (!m_startChunk.empty()) out.push_back(m_startChunk);
    for (std::string& name : names) {
        if (name.empty()) continue;
        if (!SceneShipped(name)) {
            engine::Log::Error("levels: the backend's level " + std::to_string(a) + " names scene \"" + name +
                               "\", which the game does not ship; left out");
            continue;
        }
        out.push_back(std::move(name));
    }
    if (!m_endChunk.empty()) out.push_back(m_endChunk);
    return out;
}

int LevelDataVelmo::GetLevelSizeInternal(int level) {
    const int a = AdjustLevel(level);
    return a < 0 ? 0 : static_cast<int>(m_scenes[a].size());
}

std::optional<std::string> LevelDataVelmo::GetUniqueIdInternal(int level, int stage) {
    const int a = AdjustLevel(level);
    if (a < 0) return std::nullopt;
    // Built from the adjusted index, so level index 3, stage 1 gives "l3s1" and a repeated level
    // has the id of the level it repeats. The stage is not checked against the level's size.
    return "l" + std::to_string(a) + "s" + std::to_string(stage);
}

std::shared_ptr<const LevelDataVelmo::Level> LevelDataVelmo::GetSeverLevelData(int level, int stage) {
    const int a = AdjustLevel(level);
    if (a < 0 || stage < 0) return nullptr;
    const std::vector<std::shared_ptr<Level>>& records = m_levels[a];
    // One record stands for all stages here, so the stage is checked against the scene entries and
    // not against the records.
    if (m_order == OrderType::LEVELS_WITH_STAGES)
        return !records.empty() && stage < static_cast<int>(m_scenes[a].size()) ? records.front() : nullptr;
    return stage < static_cast<int>(records.size()) ? records[stage] : nullptr;
}

void LevelDataVelmo::SetOrder(OrderType order) {
    m_order = order;
    // Levels already held stay in place until an answer arrives. The answer is then built by
    // whatever order is set at that time.
    GetLevels();
}

void LevelDataVelmo::GetLevels(BRServer::Server* server) {
    BRServer::Requests::BaseOptions options;
    options.cacheTimeOut = LEVELS_CACHE_TIMEOUT_MS;
    auto search = std::make_shared<BRServer::CacheSearchCriteria>(BRServer::CacheSearchCriteria::For<Level>());
    std::vector<std::shared_ptr<BRServer::CacheSearchCriteria>> helpers{
        std::make_shared<BRServer::CacheSearchCriteria>(BRServer::CacheSearchCriteria::For<LevelOrder>())};
    AddToSearch(helpers);
    // The callback holds a plain `this`, so it carries a weak pointer to m_alive and tests it
    // before touching the object.
    std::weak_ptr<char> alive = m_alive;
    auto answered = [this, alive](std::shared_ptr<BRServer::ResponseObjectHandler> view) {
        if (!alive.expired()) GetLevelsSuccessCallback(view);
    };
    auto failed = [](const BRCore::JsonObject&) {};  // keeps the levels it has
    // The same callback serves both the cached and the backend answer, so it can run twice for one
    // request. The rebuild therefore starts from empty tables.
    if (server) LevelRequest::GetLevels(*server, options, search, helpers, failed, answered, answered);
    else LevelRequest::GetLevels(options, search, helpers, failed, answered, answered);
}

void LevelDataVelmo::GetLevelsSuccessCallback(const std::shared_ptr<BRServer::ResponseObjectHandler>& objHandler) {
    // Cleared before the reply is looked at: a null handler or a reply without an order leaves no
    // levels, and the event is still sent.
    m_levels.clear();
    m_scenes.clear();
    std::vector<std::shared_ptr<Level>> ordered;
    if (objHandler) {
        if (std::shared_ptr<LevelOrder> order = objHandler->GetHelperObject<LevelOrder>(); order && order->orderedLevelIDs) {
            for (const std::string& id : *order->orderedLevelIDs) {
                std::shared_ptr<Level> record = objHandler->GetHit<Level>(id);
                if (!record) {
                    engine::Log::Warning("levels: the level order names \"" + id + "\", which the reply does not hold");
                    continue;
                }
                ordered.push_back(std::move(record));
            }
        }
    }
    if (m_order == OrderType::OVERRIDE) OverrideGetLevelsSuccess(ordered, objHandler);
    else GetLevelsSuccess(ordered);
    // Sent last, so listeners that query the levels at once see the finished tables.
    m_levelsUpdated.Send();
}

void LevelDataVelmo::GetLevelsSuccess(const std::vector<std::shared_ptr<Level>>& orderedLevels) {
    size_t index = 0;
    std::string gathered;
    for (const std::shared_ptr<Level>& record : orderedLevels) {
        switch (m_order) {
            case OrderType::LEVELS_WITH_CHUNKS:
                gathered += record->clientID + ";";
                // The closing record's own id is part of its level, and only that record is kept.
                // Records a, b, c, d with c marked as the end make one level "a;b;c;" stored with
                // c; d is dropped unless a later record closes its group.
                if (Lower(record->levelType) == END_STAGE_TAG) {
                    AddLevel(index++, record, {gathered});
                    gathered.clear();
                }
                break;
            case OrderType::LEVELS_WITH_STAGES:
                // A record without stage ids still becomes a level, with size 0, so later levels
                // keep their index.
                AddLevel(index++, record, record->stageIDs.value_or(std::vector<std::string>{}));
                break;
            case OrderType::LEVELS:
                AddLevel(index++, record, {record->clientID});
                break;
            default:
                break;
        }
    }
}

void LevelDataVelmo::AddLevel(size_t index, std::shared_ptr<Level> record, std::vector<std::string> entries) {
    // Both tables grow together to keep their outer sizes equal.
    if (index >= m_levels.size()) {
        m_levels.resize(index + 1);
        m_scenes.resize(index + 1);
    }
    m_levels[index].push_back(std::move(record));
    for (std::string& entry : entries) m_scenes[index].push_back(std::move(entry));
}

// Drops a whole level as soon as one of its entries fails, which moves later levels down by one.
// Under LEVELS_WITH_CHUNKS the filter is given the joined text, such as "a;b;c;", not single ids.
void LevelDataVelmo::ApplyDataFilter(BRGameplay::FilterByClientId filterFunc) {
    if (!filterFunc) return;
    for (size_t i = 0; i < m_scenes.size();) {
        const bool fails = std::any_of(m_scenes[i].begin(), m_scenes[i].end(),
                                       [&](const std::string& entry) { return !filterFunc(entry); });
        // After an erase the next level sits at i, so i only advances when nothing was removed.
        if (fails) {
            m_scenes.erase(m_scenes.begin() + static_cast<std::ptrdiff_t>(i));
            m_levels.erase(m_levels.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

void LevelDataVelmo::ApplyStageFilter(BRGameplay::FilterByClientId filterFunc) {
    if (!filterFunc) return;
    for (size_t level = 0; level < m_scenes.size(); ++level) {
        std::vector<std::string>& entries = m_scenes[level];
        std::vector<std::shared_ptr<Level>>& records = m_levels[level];
        // Runs from the back so that an erase does not shift entries still to be visited. A level
        // that loses all its entries stays, so level indices do not change.
        for (size_t i = entries.size(); i-- > 0;) {
            if (filterFunc(entries[i])) continue;
            entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
            // Under LEVELS_WITH_STAGES there is one record for several entries.
            if (i < records.size()) records.erase(records.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

std::shared_ptr<engine::Asset> LevelDataVelmo::GetLevelCustomDataAsset(int) {
    engine::Log::Warning("levels: the backend's level source has no custom level data");
    return nullptr;
}

}  // namespace OilField
