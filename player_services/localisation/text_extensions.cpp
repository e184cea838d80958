/*
 * Reads the label's colour, replaces its alpha and writes it back, so an alpha of 1.5 becomes 1.
 */
#include "player_services/localisation/text_extensions.h"

#include <algorithm>

#include "engine/ui/text_label.h"

namespace BRLocalisation {

void TextExtensions::SetTextAlpha(engine::TextLabel& label, float alpha) {
    engine::Colour colour = label.GetColour();
    colour.a = std::min(alpha, 1.0f);
    label.SetColour(colour);
}

}  // namespace BRLocalisation
