/*
 * Looks up level entries for the two kinds of scene list. In both, GetSceneData is the base step:
 * it loops the index, then gives a pointer into the list or null, and the scene and client id
 * getters turn null into an empty value. The server record getters stand apart and use no index at
 * all.
 */
#include "gameplay_toolkit/levels/scene_list_data.h"

#include "engine/platform/log.h"
#include "gameplay_toolkit/levels/level_looping.h"

namespace BRGameplay {

void MultiSceneListData::Reflect(engine::Fields& f) {
    f("isDifficultyScaleData", isDifficultyScaleData);
    f("stageDifficultyData", stageDifficultyData);
    f("startScene", startScene);
    f("inbetweenScene", inbetweenScene);
    f("finalScene", finalScene);
    f("levels", levels);
}

int MultiSceneListData::LoopedLevel(int levelIndex, int loopedLevelBuffer) const {
    // With 5 levels and a buffer of 2, index 5 gives 3, 6 gives 4 and 7 gives 3 again; a buffer of
    // 0 counts as 1, so each of them would give 4.
    return LoopedLevelIndex(levelIndex, GetLevelCount(), loopedLevelBuffer);
}

const MultiSceneListData::SceneData* MultiSceneListData::GetSceneData(int levelIndex, int loopedLevelBuffer) const {
    const int index = LoopedLevel(levelIndex, loopedLevelBuffer);
    // The index is bounded by GetLevelCount, so an override must not answer more than the size of
    // levels. The pointer is valid only until that vector changes.
    return index < 0 ? nullptr : &levels[static_cast<size_t>(index)];
}

std::vector<SceneReference> MultiSceneListData::GetScenes(int levelIndex, int loopedLevelBuffer) const {
    const SceneData* data = GetSceneData(levelIndex, loopedLevelBuffer);
    return data ? data->scenes : std::vector<SceneReference>{};
}

std::string MultiSceneListData::GetClientId(int levelIndex, int loopedLevelBuffer) const {
    const SceneData* data = GetSceneData(levelIndex, loopedLevelBuffer);
    // An empty id can mean no such level or an entry without an id; GetSceneData tells them apart.
    return data ? data->clientId : std::string();
}

// Logs on each call, even for a valid level, and callers must expect null.
std::shared_ptr<const GameRequests::Level> MultiSceneListData::GetLevelData(int, int) const {
    engine::Log::Error("MultiSceneListData.GetLevelData is not implemented: the list holds no server level records");
    return nullptr;
}

void SimpleSceneListData::Reflect(engine::Fields& f) {
    f("startScene", startScene);
    f("finalScene", finalScene);
    f("levels", levels);
}

int SimpleSceneListData::LoopedLevel(int levelIndex, int loopedLevelBuffer) const {
    return LoopedLevelIndex(levelIndex, GetLevelCount(), loopedLevelBuffer);
}

const SimpleSceneListData::SceneData* SimpleSceneListData::GetSceneData(int levelIndex, int loopedLevelBuffer) const {
    const int index = LoopedLevel(levelIndex, loopedLevelBuffer);
    return index < 0 ? nullptr : &levels[static_cast<size_t>(index)];
}

SceneReference SimpleSceneListData::GetScene(int levelIndex, int loopedLevelBuffer) const {
    const SceneData* data = GetSceneData(levelIndex, loopedLevelBuffer);
    // The default reference has an empty name, so callers can test the result with Exists().
    return data ? data->scene : SceneReference{};
}

std::shared_ptr<const GameRequests::Level> SimpleSceneListData::GetLevelData(int, int) const {
    engine::Log::Error("SimpleSceneListData.GetLevelData is not implemented: the list holds no server level records");
    return nullptr;
}

}  // namespace BRGameplay
