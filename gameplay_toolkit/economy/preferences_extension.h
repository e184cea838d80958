#pragma once
// PreferencesExtension: 64-bit integers and booleans in the engine's
// preference store (the bound engine's). A long is kept as decimal text; a
// bool as the integer 1 or 0. Without an engine or a store the reads answer
// their defaults and the writes do nothing.

#include <cstdint>
#include <string_view>

namespace BRGameplay {

class PreferencesExtension {
public:
    // Missing or empty text gives `defaultValue`; text that is not a decimal
    // 64-bit integer gives 0.
    static int64_t GetLong(std::string_view key, int64_t defaultValue = 0);
    static void SetLong(std::string_view key, int64_t value);
    // True exactly when the stored integer (the default's 1 or 0 when
    // missing) is 1.
    static bool GetBool(std::string_view key, bool defaultValue = false);
    static void SetBool(std::string_view key, bool value);
};

}  // namespace BRGameplay
