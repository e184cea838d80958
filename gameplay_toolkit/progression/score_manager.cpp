/*
 * Keeps the running score in memory and the best scores per placement in two layers: saved data
 * that outlives the run and a map that lasts only as long as the manager. Init and ChangePlacement
 * both load the current placement's figures through InitialisePlacement, and ReadBest supplies the
 * saved one. During a round AddScore and SetScore change the score and announce it, and
 * UpdateScores then folds it into the bests. Listeners such as ScoreWidget learn of changes
 * through the two static events and read the figures back from the manager.
 */
#include "gameplay_toolkit/progression/score_manager.h"

#include <climits>
#include <optional>
#include <variant>

#include "core_framework/facades/brelvo.h"
#include "core_framework/save_data/core_buckets.h"
#include "engine/core/engine.h"
#include "engine/platform/preference_store.h"

namespace BRGameplay {

namespace {
using Keys = BRCore::BucketGameplaySubmodule;
// Marks "no entry" when passed as the default to GetInt. Zero could not do this job, because a
// saved best of 0 must stay distinct from a missing one.
constexpr int32_t ABSENT = INT32_MIN;
}  // namespace

void ScoreManager::Init() { InitialisePlacement(); }

// Expects m_scorePlacement to be set already, since both lookups use it as their key. A placement
// not yet played in this run has no map entry, so its session best starts at 0.
void ScoreManager::InitialisePlacement() {
    m_score = 0;
    auto it = m_sessionScoreSave.find(m_scorePlacement);
    m_bestSessionScore = it == m_sessionScoreSave.end() ? 0 : it->second;
    m_bestScore = ReadBest(m_scorePlacement);
}

// Tries the saved data first, then the old preference, and gives 0 when neither has a value. With
// no saved entry and an int preference "bestScoreDetaulf" of 40, it writes 40 to the saved data
// and returns it; the next call stops at the first lookup.
int ScoreManager::ReadBest(const std::string& placement) {
    const int32_t saved = Brelvo::GetInt(Keys::BEST_SCORE, ABSENT, placement);
    if (saved != ABSENT) return saved;
    engine::Engine* engine = engine::Engine::Current();
    engine::PreferenceStore* prefs = engine ? engine->Preferences() : nullptr;
    const std::string oldKey = std::string(BEST_SCORE) + placement;
    // Records were written as ints; anything else under that name is not ours.
    const auto stored = prefs ? prefs->Find(oldKey) : std::nullopt;
    // Points into stored, which is why that is a named local that lives to the end of the
    // function. A preference of another type gives null here, just like a missing one.
    const int* old = stored ? std::get_if<int>(&*stored) : nullptr;
    if (!old) return 0;
    Brelvo::SetInt(Keys::BEST_SCORE, *old, placement);
    return *old;
}

// Sends the event even when addScore is 0, unlike SetScore, which stays silent when the value is
// unchanged. The new total is stored first, so a listener that calls Score() sees the same number
// it was sent.
void ScoreManager::AddScore(int addScore) {
    m_score += addScore;
    ScoreChanged.Send(m_score);
}

void ScoreManager::SetScore(int newScore) {
    if (newScore == m_score) return;
    m_score = newScore;
    ScoreChanged.Send(m_score);
}

// The two bests are tested separately. With a best of 50, a session best of 30 and a score of 40,
// only the session best moves, to 40, and nothing is written to the saved data.
void ScoreManager::UpdateScores() {
    if (m_score > m_bestScore) {
        m_bestScore = m_score;
        Brelvo::SetInt(Keys::BEST_SCORE, m_bestScore, m_scorePlacement);
        Brelvo::Save();
    }
    if (m_score > m_bestSessionScore) {
        m_bestSessionScore = m_score;
        m_sessionScoreSave[m_scorePlacement] = m_score;
    }
    // Must come after both comparisons, which need the round's score. This reset sends no
    // ScoreChanged.
    m_score = 0;
}

// The new placement's figures are loaded before the event goes out, because ScoreWidget reads them
// from the manager inside its handler. Sent earlier, the event would make it show the previous
// placement's bests.
void ScoreManager::ChangePlacement(const std::string& newPlacement) {
    if (newPlacement == m_scorePlacement) return;
    m_scorePlacement = newPlacement;
    InitialisePlacement();
    PlacementChanged.Send();
}

// Asking for another placement goes through ReadBest, so despite the const this call can copy an
// old preference into the saved data. The manager's own members stay as they are.
int ScoreManager::GetBestScore(const std::optional<std::string>& placement) const {
    if (!placement || *placement == m_scorePlacement) return m_bestScore;
    return ReadBest(*placement);
}

}  // namespace BRGameplay
