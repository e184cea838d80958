#pragma once
// ScoreManager: the run's score and the best scores per placement (a
// placement names a board: a mode, a level, "Detaulf" when nobody chose).
//
// The best score of a placement lives in one store: the saved data, key
// "best_score" with the placement as sub key. Earlier builds wrote new
// records to a plain preference "bestScore" + placement (and read the saved
// data), so a record never came back after a restart; such a preference is
// read once, when the saved data has no entry for its placement yet, and its
// value is kept in the saved data from then on (the preference itself is
// left untouched).
//
// UpdateScores ends a round: a score above the best (strictly: 0 never
// beats 0) becomes the best and is saved at once; a score above this run's
// best becomes the run's best; then the score returns to 0. The run's bests
// (m_sessionScoreSave) are not saved.

#include <map>
#include <optional>
#include <string>

#include "core_framework/utilities/scene_singleton.h"
#include "engine/core/event.h"

namespace BRGameplay {

class ScoreManager : public BRCore::SceneSingleton<ScoreManager> {
public:
    static constexpr const char* DEFAULT = "Detaulf";
    // The plain-preference prefix of records written by earlier builds.
    static constexpr const char* BEST_SCORE = "bestScore";

    static inline engine::Event<int> ScoreChanged;
    static inline engine::Event<> PlacementChanged;

    void Init() override;

    void AddScore(int addScore);
    void SetScore(int newScore);
    void UpdateScores();
    void ChangePlacement(const std::string& newPlacement);
    // The current placement's best without an argument (or with the current
    // placement's name); another placement's saved best otherwise.
    int GetBestScore(const std::optional<std::string>& placement = std::nullopt) const;

    int Score() const { return m_score; }
    int BestScore() const { return m_bestScore; }
    int BestSessionScore() const { return m_bestSessionScore; }
    const std::string& Placement() const { return m_scorePlacement; }

private:
    void InitialisePlacement();
    static int ReadBest(const std::string& placement);

    int m_score = 0;
    int m_bestScore = 0;
    int m_bestSessionScore = 0;
    std::string m_scorePlacement = DEFAULT;
    std::map<std::string, int> m_sessionScoreSave;
};

}  // namespace BRGameplay
