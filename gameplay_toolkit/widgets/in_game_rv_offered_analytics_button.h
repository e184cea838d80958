#pragma once
// InGameRVOfferedAnalyticsButton: the "in_game_rv_offered" event of a
// rewarded-video offer shown in play. Opened when the button starts, with
// the current level and stage; closed when the button goes away, with the
// reward offered and whether the player pressed it.

#include <string>
#include <string_view>

#include "core_framework/utilities/base_behaviour.h"

namespace BRGameplay {

class InGameRVOfferedAnalyticsButton : public BRCore::BaseBehaviour {
public:
    static constexpr std::string_view EVENT_NAME = "in_game_rv_offered";

    void SetOfferReward(const std::string& value) { m_offerReward = value; }
    bool Accepted() const { return m_accepted; }
    int EventKey() const { return m_evKey; }

    void OnCreated() override;
    void OnFirstFrame() override;
    void OnDestroyed() override;
    void Reflect(engine::Fields& fields) override;

private:
    std::string m_offerReward;
    bool m_accepted = false;
    int m_evKey = -1;
};

}  // namespace BRGameplay
