#pragma once
// ScoreWidget: score labels of the scene's ScoreManager, by where it stands.
// START and GAME show a score of 0, the best and this run's best (a GAME
// widget's score label then follows the score); GAMEOVER shows the round's
// score, the best and the run's best as they were before the round was
// counted, shows m_bestTag on a new best (with the "NewRecord" sound) or
// m_dailyBestTag when only the run's best was beaten, and counts the round
// (UpdateScores) — before setting its labels with m_useUpdatedRecords, after
// them otherwise. Every widget starts again when the placement changes and
// when it is switched on again. Labels show the number followed by m_suffix.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/content/fields.h"

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace engine {
class SceneObject;
class TextLabel;
}  // namespace engine

namespace BRGameplay {

class ScoreWidget : public engine::Component {
public:
    enum class TYPE { START = 0, GAME = 1, GAMEOVER = 2 };
    static constexpr const char* NEW_RECORD_SOUND = "NewRecord";

    void OnFirstFrame() override;
    void OnEnabled() override;
    void OnDestroyed() override;
    void Reflect(engine::Fields& fields) override;

    void Initialise();

    void SetWhere(TYPE where) { m_where = where; }
    void SetLabels(engine::TextLabel* score, engine::TextLabel* best, engine::TextLabel* sessionBest);
    void SetTags(engine::SceneObject* bestTag, engine::SceneObject* dailyBestTag);
    void SetSuffix(std::string suffix) { m_suffix = std::move(suffix); }
    void SetUseUpdatedRecords(bool on) { m_useUpdatedRecords = on; }

private:
    void Show(engine::Ref<engine::TextLabel>& label, int value) const;

    TYPE m_where = TYPE::START;
    engine::Ref<engine::TextLabel> m_score;
    engine::Ref<engine::TextLabel> m_bestScore;
    engine::Ref<engine::TextLabel> m_sessionBestScore;
    std::string m_suffix;
    bool m_useUpdatedRecords = false;
    engine::Ref<engine::SceneObject> m_bestTag;
    engine::Ref<engine::SceneObject> m_dailyBestTag;
    std::vector<engine::Ref<engine::SceneObject>> m_toDisableOnBest;
    std::vector<engine::Ref<engine::SceneObject>> m_toDisableOnSessionBest;
    bool m_tallyScore = true;  // kept for scenes that set it; nothing tallies
    bool m_tallyBests = true;
    bool m_started = false;
    engine::EventToken m_scoreToken{};
    engine::EventToken m_placementToken{};
};

}  // namespace BRGameplay

// Content may name the type ("GAMEOVER") as well as number it.
template <>
struct engine::EnumNames<BRGameplay::ScoreWidget::TYPE> {
    static constexpr std::pair<BRGameplay::ScoreWidget::TYPE, std::string_view> VALUES[] = {
        {BRGameplay::ScoreWidget::TYPE::START, "START"},
        {BRGameplay::ScoreWidget::TYPE::GAME, "GAME"},
        {BRGameplay::ScoreWidget::TYPE::GAMEOVER, "GAMEOVER"},
    };
};
