/*
 * Answers which scenes, id, server record and custom asset belong to a level by reading one of two
 * list assets, picked by the stored order. LEVELS reads the simple list; the other orders read the
 * multi list or have no answer. Queries by level pass the level index and the loop buffer on to
 * the list, which does the looping. SetOrder belongs after the lists are loaded or set, because it
 * trims the buffer to the chosen list's count. A missing list gives an empty, zero or null answer.
 */
#include "game/levels/level_data_local.h"

#include <algorithm>

namespace OilField {

using BRGameplay::SceneReference;

void LevelDataLocal::Reflect(engine::Fields& f) {
    f("m_loopedLevelBuffer", m_loopedLevelBuffer);
    f("m_simpleList", m_simpleList);
    f("m_multiList", m_multiList);
    // Loaded data can hold any number, so reading sends it through the clamp: a stored 0 becomes
    // 1. Writing leaves the field as it is.
    if (f.IsReading()) SetLoopedLevelBuffer(m_loopedLevelBuffer);
}

// Replaces both lists but leaves the buffer alone. Call SetOrder afterwards, as only that compares
// the buffer with the new list's length.
void LevelDataLocal::SetLists(std::shared_ptr<BRGameplay::SimpleSceneListData> simple,
                              std::shared_ptr<BRGameplay::MultiSceneListData> multi) {
    m_simpleList = engine::ResourceRef<BRGameplay::SimpleSceneListData>(std::move(simple));
    m_multiList = engine::ResourceRef<BRGameplay::MultiSceneListData>(std::move(multi));
}

void LevelDataLocal::SetLoopedLevelBuffer(int buffer) {
    // 0 would leave nothing to loop over (and divide by zero).
    m_loopedLevelBuffer = std::clamp(buffer, MIN_LOOPED_LEVEL_BUFFER, MAX_LOOPED_LEVEL_BUFFER);
}

std::shared_ptr<BRGameplay::SimpleSceneListData> LevelDataLocal::Simple() const { return m_simpleList.Get(); }
std::shared_ptr<BRGameplay::MultiSceneListData> LevelDataLocal::Multi() const { return m_multiList.Get(); }

namespace {
void AddIfSet(std::vector<std::string>& out, const SceneReference& scene) {
    if (scene.Exists()) out.push_back(scene.GetName());
}
}  // namespace

std::vector<std::string> LevelDataLocal::GetScenesInternal(int level, int stage) {
    std::vector<std::string> out;
    switch (m_order) {
        case OrderType::LEVELS: {
            auto list = Simple();
            if (!list) break;
            const SceneReference scene = list->GetScene(level, m_loopedLevelBuffer);
            // Checked before the start scene goes in, so an absent level gives an empty result
            // instead of just the start and final scenes.
            if (!scene.Exists()) break;  // no such level: nothing to load
            AddIfSet(out, list->startScene);
            AddIfSet(out, scene);
            AddIfSet(out, list->finalScene);
            break;
        }
        case OrderType::LEVELS_WITH_STAGES: {
            auto list = Multi();
            if (!list) break;
            const std::vector<SceneReference> scenes = list->GetScenes(level, m_loopedLevelBuffer);
            // Stages count from 0: with scenes A, B, C, stage 1 gives start, B, final, and stage 3
            // gives nothing.
            if (stage < 0 || stage >= static_cast<int>(scenes.size())) break;  // no such stage
            AddIfSet(out, list->startScene);
            AddIfSet(out, scenes[static_cast<size_t>(stage)]);
            AddIfSet(out, list->finalScene);
            break;
        }
        case OrderType::LEVELS_WITH_CHUNKS: {
            auto list = Multi();
            if (!list) break;
            const std::vector<SceneReference> scenes = list->GetScenes(level, m_loopedLevelBuffer);
            if (scenes.empty()) break;
            AddIfSet(out, list->startScene);
            for (size_t i = 0; i < scenes.size(); ++i) {
                // The level loads as a whole, so `stage` is not read here. Scenes A, B, C give
                // start, A, in-between, B, in-between, C, final; the test on i keeps the separator
                // from coming before A.
                if (i > 0) AddIfSet(out, list->inbetweenScene);
                AddIfSet(out, scenes[i]);
            }
            AddIfSet(out, list->finalScene);
            break;
        }
        default:
            break;
    }
    return out;
}

int LevelDataLocal::GetLevelSizeInternal(int level) {
    if (m_order == OrderType::LEVELS) return 1;
    auto list = Multi();
    return list ? static_cast<int>(list->GetScenes(level, m_loopedLevelBuffer).size()) : 0;
}

// The id is the scene's own name, so it holds only as long as the scene is not renamed. LEVELS
// ignores the stage, while LEVELS_WITH_CHUNKS takes it as the index of a scene within the level.
std::optional<std::string> LevelDataLocal::GetUniqueIdInternal(int level, int stage) {
    if (m_order == OrderType::LEVELS) {
        auto list = Simple();
        if (!list) return std::nullopt;
        const SceneReference scene = list->GetScene(level, m_loopedLevelBuffer);
        return scene.Exists() ? std::optional<std::string>(scene.GetName()) : std::nullopt;
    }
    if (m_order == OrderType::LEVELS_WITH_CHUNKS) {
        auto list = Multi();
        if (!list) return std::nullopt;
        const std::vector<SceneReference> scenes = list->GetScenes(level, m_loopedLevelBuffer);
        if (stage < 0 || stage >= static_cast<int>(scenes.size())) return std::nullopt;
        return scenes[static_cast<size_t>(stage)].GetName();
    }
    return std::nullopt;
}

void LevelDataLocal::SetOrder(OrderType order) {
    // Must come first: GetLevelCount picks the list to count by m_order.
    m_order = order;
    const int count = GetLevelCount();
    // At most the whole list repeats; an empty list keeps the minimum.
    if (count > 0) m_loopedLevelBuffer = std::min(count, m_loopedLevelBuffer);
}

// The stage is ignored because the record is looked up by level alone.
std::shared_ptr<const BRGameplay::GameRequests::Level> LevelDataLocal::GetSeverLevelData(int level, int) {
    if (m_order == OrderType::LEVELS) {
        auto list = Simple();
        return list ? list->GetLevelData(level, m_loopedLevelBuffer) : nullptr;
    }
    if (m_order == OrderType::LEVELS_WITH_CHUNKS) {
        auto list = Multi();
        return list ? list->GetLevelData(level, m_loopedLevelBuffer) : nullptr;
    }
    return nullptr;
}

int LevelDataLocal::GetLevelCount() {
    if (m_order == OrderType::LEVELS) {
        auto list = Simple();
        return list ? list->GetLevelCount() : 0;
    }
    auto list = Multi();
    return list ? list->GetLevelCount() : 0;
}

std::shared_ptr<engine::Asset> LevelDataLocal::GetLevelCustomDataAsset(int level) {
    if (m_order == OrderType::LEVELS) {
        auto list = Simple();
        const auto* data = list ? list->GetSceneData(level, m_loopedLevelBuffer) : nullptr;
        return data ? data->m_customData.Get() : nullptr;
    }
    if (m_order == OrderType::LEVELS_WITH_STAGES || m_order == OrderType::LEVELS_WITH_CHUNKS) {
        auto list = Multi();
        const auto* data = list ? list->GetSceneData(level, m_loopedLevelBuffer) : nullptr;
        return data ? data->m_customData.Get() : nullptr;
    }
    return nullptr;
}

}  // namespace OilField
