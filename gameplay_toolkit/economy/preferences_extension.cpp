/*
 * Stores long and boolean values through the string and integer calls of the current engine's
 * preference store, which each call looks up afresh.
 */
#include "gameplay_toolkit/economy/preferences_extension.h"

#include <charconv>
#include <string>

#include "engine/core/engine.h"
#include "engine/platform/preference_store.h"

namespace BRGameplay {

namespace {

engine::PreferenceStore* Store() {
    engine::Engine* bound = engine::Engine::Current();
    return bound ? bound->Preferences() : nullptr;
}

}  // namespace

int64_t PreferencesExtension::GetLong(std::string_view key, int64_t defaultValue) {
    engine::PreferenceStore* store = Store();
    if (!store) return defaultValue;
    const std::string text = store->GetString(key, "");
    if (text.empty()) return defaultValue;
    int64_t value = 0;
    const char* end = text.data() + text.size();
    // from_chars reports overflow through ec and stops at the first foreign character, so the end
    // test rejects text such as "12x"; both give 0, not the default.
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc{} || ptr != end) return 0;
    return value;
}

void PreferencesExtension::SetLong(std::string_view key, int64_t value) {
    if (engine::PreferenceStore* store = Store()) store->SetString(key, std::to_string(value));
}

bool PreferencesExtension::GetBool(std::string_view key, bool defaultValue) {
    engine::PreferenceStore* store = Store();
    if (!store) return defaultValue;
    // The default travels as 1 or 0; a stored 2 reads as false.
    return store->GetInt(key, defaultValue ? 1 : 0) == 1;
}

void PreferencesExtension::SetBool(std::string_view key, bool value) {
    if (engine::PreferenceStore* store = Store()) store->SetInt(key, value ? 1 : 0);
}

}  // namespace BRGameplay
