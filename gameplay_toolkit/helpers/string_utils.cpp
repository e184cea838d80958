/*
 * Turns mixed-case names into constant-style ones in a single pass over the bytes.
 */
#include "gameplay_toolkit/helpers/string_utils.h"

#include <cctype>

namespace BRGameplay {

std::string StringUtils::ConvertToConstCase(std::string_view input) {
    std::string out;
    out.reserve(input.size() + input.size() / 2);
    bool lowerSinceBreak = false;
    for (size_t i = 0; i < input.size(); ++i) {
        // The cctype functions are undefined for negative values other than EOF.
        const auto c = static_cast<unsigned char>(input[i]);
        if (std::isupper(c)) {
            if (i > 0 && lowerSinceBreak) {
                out.push_back('_');
                lowerSinceBreak = false;
            }
        } else if (std::islower(c)) {
            lowerSinceBreak = true;
        }
        // Skipped space leaves the flag set, so "my Value" gives "MY_VALUE".
        if (std::isspace(c)) continue;
        out.push_back(static_cast<char>(std::toupper(c)));
    }
    return out;
}

}  // namespace BRGameplay
