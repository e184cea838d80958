#pragma once
// TextExtensions: small helpers for text labels.

namespace engine {
class TextLabel;
}

namespace BRLocalisation {

class TextExtensions {
public:
    // The label's colour with alpha min(alpha, 1); red, green and blue kept.
    static void SetTextAlpha(engine::TextLabel& label, float alpha);
};

}  // namespace BRLocalisation
