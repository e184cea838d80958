/*
 * Keeps the players in a static list and puts it in order after the frame's updates, with one sort
 * however many points changed. RankedPlayer enters and leaves the list from its own OnCreated and
 * OnDestroyed, and its setters call ScoreChanged, which just sets a flag. OnLateUpdate acts on
 * that flag: it sorts, then tells the listeners.
 */
#include "gameplay_toolkit/progression/ranking.h"

#include <algorithm>
#include <cctype>

#include "engine/content/fields.h"
#include "gameplay_toolkit/progression/ranked_player.h"

namespace BRGameplay {

// --- the ranking ----------------------------------------------------------------

void Ranking::RegisterElement(RankedPlayer& rankedElement) {
    auto found = std::find_if(s_ranking.begin(), s_ranking.end(),
                              [&](const engine::Ref<RankedPlayer>& r) { return r.Get() == &rankedElement; });
    if (found == s_ranking.end()) s_ranking.emplace_back(&rankedElement);
    ScoreChanged();
}

void Ranking::DeregisterElement(RankedPlayer& rankedElement) {
    // The rest keep their order, so no sort is asked for.
    std::erase_if(s_ranking, [&](const engine::Ref<RankedPlayer>& r) { return !r || r.Get() == &rankedElement; });
}

void Ranking::ScoreChanged() {
    // Without a Ranking in the scene the mark is dropped, though the static list still holds its
    // players.
    if (Ranking* ranking = Instance()) ranking->m_scoreChanged = true;
}

void Ranking::Clear() { s_ranking.clear(); }

std::vector<RankedPlayer*> Ranking::RankedPlayers() {
    std::vector<RankedPlayer*> out;
    for (const auto& r : s_ranking)
        if (RankedPlayer* p = r.Get(); p && !p->IsBeingDestroyed()) out.push_back(p);
    return out;
}

void Ranking::Sort() {
    // Compare takes references, so empty entries must go before the sort dereferences them.
    std::erase_if(s_ranking, [](const engine::Ref<RankedPlayer>& r) { return !r; });
    std::stable_sort(s_ranking.begin(), s_ranking.end(),
                     [](const engine::Ref<RankedPlayer>& a, const engine::Ref<RankedPlayer>& b) {
                         return Compare(*a.Get(), *b.Get()) < 0;
                     });
}

void Ranking::OnLateUpdate() {
    if (!m_scoreChanged) return;
    Sort();
    // Cleared before the event, so a handler that changes points gets another sort at the next
    // late update.
    m_scoreChanged = false;
    RankingChanged.Send();
}

int Ranking::CompareNames(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // tolower is undefined for most negative values, which UTF-8 bytes can be where char is
        // signed.
        const int ca = std::tolower(static_cast<unsigned char>(a[i]));
        const int cb = std::tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    // Reached by names that differ at most in case: "Bob" comes before "bob", as B is 66 and b is
    // 98.
    const int raw = a.compare(b);
    return raw < 0 ? -1 : (raw > 0 ? 1 : 0);
}

int Ranking::Compare(const RankedPlayer& x, const RankedPlayer& y) {
    if (&x == &y) return 0;
    if (x.Points() != y.Points()) return x.Points() > y.Points() ? -1 : 1;
    if (x.IsLocalPlayer() != y.IsLocalPlayer()) return x.IsLocalPlayer() ? -1 : 1;
    // Swapping the arguments turns the order round: on equal points the rival "Ben" ranks above
    // the rival "Ana".
    return CompareNames(y.Name(), x.Name());  // descending
}

// --- one player -------------------------------------------------------------------

void RankedPlayer::Reflect(engine::Fields& f) {
    f("m_points", m_points);
    f("m_name", m_name);
    f("m_isLocalPlayer", m_isLocalPlayer);
}

void RankedPlayer::OnCreated() { Ranking::RegisterElement(*this); }

void RankedPlayer::OnDestroyed() { Ranking::DeregisterElement(*this); }

void RankedPlayer::Init(const std::string& name, bool isLocalPlayer) {
    m_name = name;
    m_isLocalPlayer = isLocalPlayer;
    m_points = 0;
    Ranking::ScoreChanged();
}

void RankedPlayer::ChangeName(const std::string& _name) {
    m_name = _name;
    Ranking::ScoreChanged();
}

void RankedPlayer::AddPoints(int points) {
    m_points += points;
    Ranking::ScoreChanged();
}

void RankedPlayer::SetPoints(int points) {
    m_points = points;
    Ranking::ScoreChanged();
}

}  // namespace BRGameplay
