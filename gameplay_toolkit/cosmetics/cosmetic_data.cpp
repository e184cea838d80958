/*
 * Hands each field of a cosmetic item to the engine's field visitor under the member's own name.
 */
#include "gameplay_toolkit/cosmetics/cosmetic_data.h"

#include "engine/content/fields.h"

namespace BRGameplay {

void CosmeticData::Reflect(engine::Fields& f) {
    f("clientID", clientID);
    f("localKey", localKey);
    f("gameObject", gameObject);
    f("displayImage", displayImage);
    f("buttonImage", buttonImage);
}

}  // namespace BRGameplay
