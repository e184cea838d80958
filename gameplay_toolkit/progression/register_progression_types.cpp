/*
 * Makes the progression classes known to the engine's type registry in one call: ExpData goes in
 * as an asset, the others as components, each under its class name as a string. The full headers
 * are included because the registration templates are given the class types.
 */
#include "gameplay_toolkit/progression/register_progression_types.h"

#include "engine/content/type_registry.h"
#include "gameplay_toolkit/progression/exp_data.h"
#include "gameplay_toolkit/progression/experience.h"
#include "gameplay_toolkit/progression/experience_manager.h"
#include "gameplay_toolkit/progression/experience_widget.h"
#include "gameplay_toolkit/progression/ranked_player.h"
#include "gameplay_toolkit/progression/ranking.h"
#include "gameplay_toolkit/progression/ranking_cell.h"
#include "gameplay_toolkit/progression/ranking_widget.h"
#include "gameplay_toolkit/progression/real_time_ranking_widget.h"
#include "gameplay_toolkit/progression/score_manager.h"
#include "gameplay_toolkit/progression/score_widget.h"

namespace BRGameplay {

void RegisterProgressionTypes(engine::TypeRegistry& registry) {
    // RandomAINameManager has no entry here, as it holds only static members and isn't a
    // component.
    registry.RegisterAsset<ExpData>("ExpData");
    registry.RegisterComponent<Experience>("Experience");
    registry.RegisterComponent<ExperienceManager>("ExperienceManager");
    registry.RegisterComponent<ExperienceWidget>("ExperienceWidget");
    registry.RegisterComponent<ScoreManager>("ScoreManager");
    registry.RegisterComponent<ScoreWidget>("ScoreWidget");
    registry.RegisterComponent<Ranking>("Ranking");
    registry.RegisterComponent<RankedPlayer>("RankedPlayer");
    registry.RegisterComponent<RankingCell>("RankingCell");
    registry.RegisterComponent<RankingWidget>("RankingWidget");
    registry.RegisterComponent<RealTimeRankingWidget>("RealTimeRankingWidget");
}

}  // namespace BRGameplay
