#pragma once
// LevelCompelteAnalytics: the "level_end" analytics event. It is opened when
// the truck is full (with what the back-pack still held) and closed when the
// stage completes, with the level, its first scene, the play time and those
// two counts.

#include <cstdint>
#include <string_view>

namespace OilField {

class LevelCompelteAnalytics {
public:
    static constexpr std::string_view EVENT_NAME = "level_end";

    static void OpenLevelEndEvent(int numOilRemaining, int numGasRemaining);
    static void SendLevelEndEvent();

    static inline int32_t s_oilBarrelsRemaining = 0;
    static inline int32_t s_gasRemaining = 0;
    static inline int32_t s_key = 0;
};

}  // namespace OilField
