/*
 * Fills score labels and record markers from the scene's ScoreManager. OnFirstFrame subscribes to
 * the manager's events and runs Initialise, which runs again on a placement change and on each
 * later enabling. Initialise either shows the standing figures or, for GAMEOVER, judges the
 * finished round against the bests and then has the manager count it. Because counting resets the
 * manager's score, the figures are copied out before that happens.
 */
#include "gameplay_toolkit/progression/score_widget.h"

#include "core_framework/facades/brelvo.h"
#include "engine/content/fields.h"
#include "engine/core/scene_object.h"
#include "engine/ui/text_label.h"
#include "gameplay_toolkit/progression/score_manager.h"

namespace BRGameplay {

// Ties each content field name to its member. Scenes refer to these strings, so renaming one
// breaks the link with existing content. The event tokens and m_started are left out because they
// are run-time state.
void ScoreWidget::Reflect(engine::Fields& f) {
    f("m_where", m_where);
    f("m_score", m_score);
    f("m_bestScore", m_bestScore);
    f("m_sessionBestScore", m_sessionBestScore);
    f("m_suffix", m_suffix);
    f("m_useUpdatedRecords", m_useUpdatedRecords);
    f("m_bestTag", m_bestTag);
    f("m_dailyBestTag", m_dailyBestTag);
    f("m_toDisableOnBest", m_toDisableOnBest);
    f("m_toDisableOnSessionBest", m_toDisableOnSessionBest);
    f("m_tallyScore", m_tallyScore);
    f("m_tallyBests", m_tallyBests);
}

void ScoreWidget::SetLabels(engine::TextLabel* score, engine::TextLabel* best, engine::TextLabel* sessionBest) {
    m_score = engine::Ref<engine::TextLabel>(score);
    m_bestScore = engine::Ref<engine::TextLabel>(best);
    m_sessionBestScore = engine::Ref<engine::TextLabel>(sessionBest);
}

// dailyBestTag marks a session best that is not also an overall best; Initialise never switches
// both tags on for the same round.
void ScoreWidget::SetTags(engine::SceneObject* bestTag, engine::SceneObject* dailyBestTag) {
    m_bestTag = engine::Ref<engine::SceneObject>(bestTag);
    m_dailyBestTag = engine::Ref<engine::SceneObject>(dailyBestTag);
}

// m_where is read here to decide on the score subscription, so SetWhere has to be called before
// the first frame for a GAME widget to follow the score.
void ScoreWidget::OnFirstFrame() {
    if (m_where == TYPE::GAME)
        m_scoreToken = ScoreManager::ScoreChanged.Add([this](int score) { Show(m_score, score); }, *this);
    m_placementToken = ScoreManager::PlacementChanged.Add([this] { Initialise(); }, *this);
    m_started = true;
    Initialise();
}

// Does nothing until OnFirstFrame has run, so a widget enabled before then is not initialised
// twice. For GAMEOVER a second pass would find the score already reset to 0 and replace the
// round's result.
void ScoreWidget::OnEnabled() {
    if (m_started) Initialise();
}

// The events are static and outlive the widget, and their callbacks capture this, so both
// subscriptions are dropped here.
void ScoreWidget::OnDestroyed() {
    ScoreManager::ScoreChanged.Remove(m_scoreToken);
    ScoreManager::PlacementChanged.Remove(m_placementToken);
}

// An unset label is skipped, so a widget may carry just some of the three. A value of 12 with the
// suffix " pts" gives "12 pts".
void ScoreWidget::Show(engine::Ref<engine::TextLabel>& label, int value) const {
    if (engine::TextLabel* l = label.Get()) l->SetText(std::to_string(value) + m_suffix);
}

// Without a manager in the scene the labels and tags keep whatever they held.
void ScoreWidget::Initialise() {
    ScoreManager* manager = ScoreManager::Instance();
    if (!manager) return;
    const int best = manager->BestScore();
    const int session = manager->BestSessionScore();
    if (m_where != TYPE::GAMEOVER) {
        Show(m_score, 0);
        Show(m_bestScore, best);
        Show(m_sessionBestScore, session);
        return;
    }
    // Copied, like best and session, because UpdateScores sets the manager's score to 0 and may
    // raise both bests. Read afterwards, a round of 40 would show as 0.
    const int score = manager->Score();
    // Both tests are strict, so equalling a record does not count. With a best of 50 and a session
    // best of 30, a score of 40 turns on m_dailyBestTag alone, 60 turns on m_bestTag alone, and 30
    // turns on neither.
    const bool newBest = best < score;
    const bool newSessionBest = session < score;
    if (engine::SceneObject* tag = m_bestTag.Get()) tag->SetActive(newBest);
    if (engine::SceneObject* tag = m_dailyBestTag.Get()) tag->SetActive(!newBest && newSessionBest);
    if (newBest) Brelvo::PlaySFX(NEW_RECORD_SOUND);
    // SetActive gets the negated result, so these objects are also switched back on when the round
    // brought no record.
    for (auto& object : m_toDisableOnBest)
        if (engine::SceneObject* o = object.Get()) o->SetActive(!newBest);
    for (auto& object : m_toDisableOnSessionBest)
        if (engine::SceneObject* o = object.Get()) o->SetActive(!newSessionBest);
    if (m_useUpdatedRecords) manager->UpdateScores();
    Show(m_score, score);
    Show(m_bestScore, best);
    Show(m_sessionBestScore, session);
    if (!m_useUpdatedRecords) manager->UpdateScores();
}

}  // namespace BRGameplay
