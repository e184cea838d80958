#pragma once
// The two level-list assets a level data source composes its scene lists
// from:
//   SimpleSceneListData  one scene per level, with a start and a final scene;
//   MultiSceneListData   several scenes per level (stages or chunks), with a
//                        start, an in-between and a final scene.
// Every query by level loops the index past the end of the list (see
// LoopedLevelIndex) and answers the empty value for an index with no level.
// Neither list carries server level records: GetLevelData reports that it
// is not implemented and answers none.

#include <memory>
#include <string>
#include <vector>

#include "engine/content/asset.h"
#include "engine/content/fields.h"
#include "engine/content/resource_ref.h"
#include "gameplay_toolkit/levels/scene_reference.h"

namespace BRGameplay {

namespace GameRequests {
class Level;
}

// The editor's difficulty labels per stage; offered, not read by the game.
class StageDifficultyData : public engine::Asset {
public:
    struct LevelDifficulty {
        std::vector<int> difficulties;
        void Reflect(engine::Fields& f) { f("difficulties", difficulties); }
    };
    std::vector<std::string> difficultyList{"Easy", "Easy medium", "Medium", "Medium Hard", "Hard"};
    std::vector<LevelDifficulty> levels;
    void Reflect(engine::Fields& f) override {
        f("difficultyList", difficultyList);
        f("levels", levels);
    }
};

class MultiSceneListData : public engine::Asset {
public:
    struct SceneData {
        std::string clientId;
        std::vector<SceneReference> scenes;
        engine::ResourceRef<engine::Asset> m_customData;
        void Reflect(engine::Fields& f) {
            f("clientId", clientId);
            f("scenes", scenes);
            f("m_customData", m_customData);
        }
        template <class T> std::shared_ptr<T> GetCustomData() const {
            return std::dynamic_pointer_cast<T>(m_customData.Get());
        }
    };

    bool isDifficultyScaleData = false;
    engine::ResourceRef<StageDifficultyData> stageDifficultyData;
    SceneReference startScene;
    SceneReference inbetweenScene;
    SceneReference finalScene;
    std::vector<SceneData> levels;

    void Reflect(engine::Fields& f) override;

    virtual int LoopedLevel(int levelIndex, int loopedLevelBuffer) const;
    // The level's scenes; empty for no level.
    virtual std::vector<SceneReference> GetScenes(int levelIndex, int loopedLevelBuffer) const;
    // The level's entry, or null.
    virtual const SceneData* GetSceneData(int levelIndex, int loopedLevelBuffer) const;
    virtual std::string GetClientId(int levelIndex, int loopedLevelBuffer) const;
    virtual int GetLevelCount() const { return static_cast<int>(levels.size()); }
    virtual std::shared_ptr<const GameRequests::Level> GetLevelData(int levelIndex, int loopedLevelBuffer) const;
};

class SimpleSceneListData : public engine::Asset {
public:
    struct SceneData {
        SceneReference scene;
        engine::ResourceRef<engine::Asset> m_customData;
        void Reflect(engine::Fields& f) {
            f("scene", scene);
            f("m_customData", m_customData);
        }
        template <class T> std::shared_ptr<T> GetCustomData() const {
            return std::dynamic_pointer_cast<T>(m_customData.Get());
        }
    };

    SceneReference startScene;
    SceneReference finalScene;
    std::vector<SceneData> levels;

    void Reflect(engine::Fields& f) override;

    // The level's scene; unset for no level.
    virtual SceneReference GetScene(int levelIndex, int loopedLevelBuffer) const;
    virtual int GetLevelCount() const { return static_cast<int>(levels.size()); }
    virtual std::shared_ptr<const GameRequests::Level> GetLevelData(int levelIndex, int loopedLevelBuffer) const;
    virtual const SceneData* GetSceneData(int levelIndex, int loopedLevelBuffer) const;
    int LoopedLevel(int levelIndex, int loopedLevelBuffer) const;
};

}  // namespace BRGameplay
