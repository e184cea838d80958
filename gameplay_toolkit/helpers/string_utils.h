#pragma once
// StringUtils: text helpers for names that become constants and keys.

#include <string>
#include <string_view>

namespace BRGameplay {

class StringUtils {
public:
    // "myValueName" -> "MY_VALUE_NAME", "GameSettings" -> "GAME_SETTINGS":
    // an underscore goes before each upper-case letter (not the first
    // character) that follows at least one lower-case letter since the
    // previous underscore, so runs of capitals stay together ("ABCValue" ->
    // "ABCVALUE"). The result is upper case with all white space removed.
    static std::string ConvertToConstCase(std::string_view input);
};

}  // namespace BRGameplay
