#pragma once
// RankingCell: one row of a ranking board. Init(player, position) writes the
// name, the points (the localised m_pointsFormat with the points as {0}; a
// format that is no localisation key is used as it stands, so the default
// "{0}pts" reads "12pts") and position + 1. With m_colorLocalPlayerDifferent
// the background and the name take the local player's colours or the
// others'; with m_colorWinningPositions the icon is gold, silver and the
// third colour for the first three rows. The name's font size shrinks by
// m_fontSizeChangePerPosition per row (never below 1).

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/colour.h"

namespace engine {
class Image;
class TextLabel;
}  // namespace engine

namespace BRGameplay {

class RankedPlayer;

class RankingCell : public engine::Component {
public:
    void Reflect(engine::Fields& fields) override;
    void Init(const RankedPlayer& player, int position);

    void SetParts(engine::Image* background, engine::Image* icon, engine::TextLabel* name, engine::TextLabel* points,
                  engine::TextLabel* position);
    engine::TextLabel* NameText() const { return m_nameText.Get(); }
    engine::TextLabel* PointsText() const { return m_pointsText.Get(); }
    engine::TextLabel* PositionText() const { return m_positionText.Get(); }

private:
    std::string m_pointsFormat = "{0}pts";
    engine::Ref<engine::Image> m_background;
    engine::Ref<engine::Image> m_icon;
    engine::Ref<engine::TextLabel> m_nameText;
    engine::Ref<engine::TextLabel> m_pointsText;
    engine::Ref<engine::TextLabel> m_positionText;
    int m_fontSizeChangePerPosition = 0;
    bool m_colorLocalPlayerDifferent = false;
    engine::Colour m_otherBackgroundColor = engine::Colour::Black();
    engine::Colour m_playeBackgroundrColor = engine::Colour::Grey();
    engine::Colour m_otherTextColor = engine::Colour::Black();
    engine::Colour m_playerTextColor = engine::Colour::Grey();
    bool m_colorWinningPositions = true;
    engine::Colour m_firstColor = engine::Colour::Yellow();
    engine::Colour m_secondColor = engine::Colour::Grey();
    engine::Colour m_thirdColor = engine::Colour::Magenta();
    engine::Colour m_normalColor = engine::Colour::Black();
    int m_baseFontSize = 0;  // the name's size as the template set it
};

}  // namespace BRGameplay
