/*
 * Fills ranking rows and the two boards made of them. RankingCell::Init writes one player into a
 * row and is the common end of both paths. RankingWidget sorts the ranking itself and makes its
 * rows once, while RealTimeRankingWidget reuses fixed rows and relies on the sort done before
 * RankingChanged. Positions passed to Init count from zero and are shown from one.
 */
#include <algorithm>

#include "core_framework/facades/brelvo.h"
#include "core_framework/utilities/text_format.h"
#include "engine/content/fields.h"
#include "engine/content/instantiate.h"
#include "engine/core/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "gameplay_toolkit/progression/ranked_player.h"
#include "gameplay_toolkit/progression/ranking.h"
#include "gameplay_toolkit/progression/ranking_cell.h"
#include "gameplay_toolkit/progression/ranking_widget.h"
#include "gameplay_toolkit/progression/real_time_ranking_widget.h"
#include "player_services/localisation/localisation_manager.h"

namespace BRGameplay {

// --- one row ----------------------------------------------------------------------

void RankingCell::Reflect(engine::Fields& f) {
    f("m_pointsFormat", m_pointsFormat);
    f("m_background", m_background);
    f("m_icon", m_icon);
    f("m_nameText", m_nameText);
    f("m_pointsText", m_pointsText);
    f("m_positionText", m_positionText);
    f("m_fontSizeChangePerPosition", m_fontSizeChangePerPosition);
    f("m_colorLocalPlayerDifferent", m_colorLocalPlayerDifferent);
    f("m_otherBackgroundColor", m_otherBackgroundColor);
    f("m_playeBackgroundrColor", m_playeBackgroundrColor);
    f("m_otherTextColor", m_otherTextColor);
    f("m_playerTextColor", m_playerTextColor);
    f("m_colorWinningPositions", m_colorWinningPositions);
    f("m_firstColor", m_firstColor);
    f("m_secondColor", m_secondColor);
    f("m_thirdColor", m_thirdColor);
    f("m_normalColor", m_normalColor);
}

void RankingCell::SetParts(engine::Image* background, engine::Image* icon, engine::TextLabel* name,
                           engine::TextLabel* points, engine::TextLabel* position) {
    m_background = engine::Ref<engine::Image>(background);
    m_icon = engine::Ref<engine::Image>(icon);
    m_nameText = engine::Ref<engine::TextLabel>(name);
    m_pointsText = engine::Ref<engine::TextLabel>(points);
    m_positionText = engine::Ref<engine::TextLabel>(position);
}

void RankingCell::Init(const RankedPlayer& player, int position) {
    engine::TextLabel* name = m_nameText.Get();
    if (name) name->SetText(player.Name());
    if (engine::TextLabel* points = m_pointsText.Get()) {
        std::string format = Brelvo::GetLocalisedText(m_pointsFormat);
        if (format == BRLocalisation::LocalisationManager::FALLBACK_TEXT) format = m_pointsFormat;
        points->SetText(BRCore::TextFormat::Composite(format, {std::to_string(player.Points())}));
    }
    if (m_colorLocalPlayerDifferent) {
        // Both cases set a colour, because on the live board a row that held the local player can
        // hold a rival after the next refresh.
        const bool local = player.IsLocalPlayer();
        if (engine::Image* background = m_background.Get())
            background->SetColour(local ? m_playeBackgroundrColor : m_otherBackgroundColor);
        if (name) name->SetColour(local ? m_playerTextColor : m_otherTextColor);
    }
    if (engine::TextLabel* label = m_positionText.Get()) label->SetText(std::to_string(position + 1));
    if (name) {
        // Read once, because the next line overwrites the label's size and a second reading would
        // shrink it again at each refresh. From 40 with a change of 3, row 2 stays at 34.
        if (m_baseFontSize == 0) m_baseFontSize = name->FontSize();
        name->SetFontSize(std::max(1, m_baseFontSize - position * m_fontSizeChangePerPosition));
    }
    if (m_colorWinningPositions) {
        if (engine::Image* icon = m_icon.Get()) {
            const engine::Colour colours[] = {m_firstColor, m_secondColor, m_thirdColor};
            // Positions outside 0 to 2 take the normal colour, which also keeps the array access
            // within its three entries.
            icon->SetColour(position >= 0 && position < 3 ? colours[position] : m_normalColor);
        }
    }
}

// --- boards -----------------------------------------------------------------------

void RankingWidget::Reflect(engine::Fields& f) {
    f("m_cellModel", m_cellModel);
    f("m_layout", m_layout);
}

void RankingWidget::SetParts(RankingCell* cellModel, engine::Transform* layout) {
    m_cellModel = engine::Ref<RankingCell>(cellModel);
    // layout must not be null here, since its object is read to build the reference.
    m_layout = engine::Ref<engine::Transform>(layout, layout->GetObject());
}

void RankingWidget::OnFirstFrame() {
    RankingCell* model = m_cellModel.Get();
    engine::Transform* layout = m_layout.Get();
    if (!model || !layout) return;
    // The first frame can come before a late update has sorted the list. This call leaves the
    // dirty mark alone, so a pending RankingChanged is still raised.
    Ranking::Sort();
    const std::vector<RankedPlayer*> players = Ranking::RankedPlayers();
    for (size_t i = 0; i < players.size(); ++i) {
        engine::SceneObject* copy = engine::Instantiate(model->GetObject(), layout);
        if (!copy) continue;
        copy->SetActive(true);
        if (auto* cell = copy->GetComponent<RankingCell>()) cell->Init(*players[i], static_cast<int>(i));
    }
}

void RealTimeRankingWidget::Reflect(engine::Fields& f) {
    f("m_elements", m_elements);
    f("m_extraElement", m_extraElement);
}

void RealTimeRankingWidget::SetParts(std::vector<RankingCell*> elements, RankingCell* extraElement) {
    m_elements.clear();
    for (RankingCell* cell : elements) m_elements.emplace_back(cell);
    m_extraElement = engine::Ref<RankingCell>(extraElement);
}

void RealTimeRankingWidget::OnCreated() {
    // The event is static and the handler captures this, so the token is kept for OnDestroyed to
    // remove it.
    m_rankingToken = Ranking::RankingChanged.Add([this] { Refresh(); }, *this);
    // Shows the order of the last sort until the next RankingChanged; players who joined since
    // then stand at the end.
    Refresh();
}

void RealTimeRankingWidget::OnDestroyed() { Ranking::RankingChanged.Remove(m_rankingToken); }

void RealTimeRankingWidget::Refresh() {
    const std::vector<RankedPlayer*> players = Ranking::RankedPlayers();
    bool localShown = false;
    for (size_t i = 0; i < m_elements.size(); ++i) {
        RankingCell* cell = m_elements[i].Get();
        // An empty slot doesn't shift the entries: with slot 1 empty, entry 1 isn't drawn, and if
        // that is the local player the extra cell shows it.
        if (!cell) continue;
        const bool has = i < players.size();
        cell->GetObject().SetActive(has);
        if (!has) continue;
        cell->Init(*players[i], static_cast<int>(i));
        localShown = localShown || players[i]->IsLocalPlayer();
    }
    RankingCell* extra = m_extraElement.Get();
    if (!extra) return;
    // With several local players the last in ranking order is taken.
    int localIndex = -1;
    for (size_t i = 0; i < players.size(); ++i)
        if (players[i]->IsLocalPlayer()) localIndex = static_cast<int>(i);
    // Example: with five filled cells and the local player at index 7, the extra cell appears and
    // its position reads 8. At index 3 it is hidden.
    const bool show = !localShown && localIndex >= 0;
    extra->GetObject().SetActive(show);
    if (show) extra->Init(*players[static_cast<size_t>(localIndex)], localIndex);
}

}  // namespace BRGameplay
