/*
 * Answers the device questions by calling static methods on a native class found through the
 * bridge. Each query fetches the handle first and falls back to an empty string, zero or false
 * when the class is missing, so callers must accept empty answers. Language tags pass through one
 * of two converters: LanguageCodeFromTag makes framework codes with underscores, while
 * NativeCultureName expects dashes and looks up a display name. The keyboard list is read once and
 * then served from the inherited m_keyboards.
 */
#include "core_framework/device_settings/android_device_settings.h"

#include <algorithm>
#include <map>

#include "engine/platform/native_bridge.h"

namespace BRCore::Utils {

namespace {

// The cultures a keyboard may name, by language, with their own names.
const std::map<std::string, std::string, std::less<>>& CultureNames() {
    // Built on the first call and shared afterwards. The transparent std::less<> lets find take a
    // string_view without making a string.
    static const std::map<std::string, std::string, std::less<>> s_names = {
        {"ar", "العربية"}, {"da", "dansk"},      {"de", "Deutsch"},   {"en", "English"},   {"es", "español"},
        {"fi", "suomi"},   {"fr", "français"},   {"it", "italiano"},  {"ja", "日本語"},    {"ko", "한국어"},
        {"nb", "norsk bokmål"}, {"nl", "Nederlands"}, {"pl", "polski"}, {"pt", "português"}, {"ru", "русский"},
        {"sr", "српски"},  {"sv", "svenska"},    {"tr", "Türkçe"},    {"uk", "українська"}, {"zh", "中文"},
    };
    return s_names;
}

}  // namespace

std::string AndroidDeviceSettings::LanguageCodeFromTag(std::string_view tag) {
    // Has to come before the general split, which would return a bare "zh" unchanged.
    if (tag.find(CHINESE) != std::string_view::npos)
        return std::string(tag.find(TRADITIONAL) != std::string_view::npos ? TRADITIONAL_CHINESE : SIMPLIFIED_CHINESE);
    const size_t dash = tag.find('-');
    if (dash == std::string_view::npos) return std::string(tag);
    // Keeps the first two parts only. For "sr-Latn-RS" the dashes are at 2 and 7, so 4 characters
    // from index 3 give "Latn"; "pt-BR" has no second dash and takes the rest.
    const size_t next = tag.find('-', dash + 1);
    return std::string(tag.substr(0, dash)) + "_" +
           std::string(tag.substr(dash + 1, next == std::string_view::npos ? std::string_view::npos : next - dash - 1));
}

std::string AndroidDeviceSettings::NativeCultureName(std::string_view tag) {
    // A specific culture ("fr-CA") shows its neutral parent's name.
    const std::string_view language = tag.substr(0, tag.find('-'));
    // The lookup is case-sensitive, so "FR" finds nothing.
    auto it = CultureNames().find(language);
    return it == CultureNames().end() ? std::string{} : it->second;
}

// The member keeps ownership; callers borrow the pointer. A failed search leaves the member null,
// so the next call searches again.
engine::NativeClass* AndroidDeviceSettings::GetLocationClass() {
    if (!m_androidLocationCls) m_androidLocationCls = m_bridge.FindClass(engine::NativeBridge::DEVICE_LOCATION);
    return m_androidLocationCls.get();
}

engine::NativeClass* AndroidDeviceSettings::GetPermissionsClass() {
    if (!m_androidPermissionsCls) m_androidPermissionsCls = m_bridge.FindClass(engine::NativeBridge::DEVICE_PERMISSIONS);
    return m_androidPermissionsCls.get();
}

std::string AndroidDeviceSettings::GetLanguageCode() {
    engine::NativeClass* location = GetLocationClass();
    return LanguageCodeFromTag(location ? location->CallStaticString("GetLanguageCode") : std::string{});
}

std::vector<DeviceSettings::InstalledKeyboard> AndroidDeviceSettings::GetKeyboards() {
    if (m_keyboardsRead) return m_keyboards;
    // A separate flag, because an empty list is a valid result and must not cause another round of
    // native calls.
    m_keyboardsRead = true;
    engine::NativeClass* location = GetLocationClass();
    const int count = location ? location->CallStaticInt("GetNumKeyboards") : 0;
    for (int i = 0; i < count; ++i) {
        // The native method takes the index as text.
        std::string tag = location->CallStaticString("GetKeyboardLanguage", {std::to_string(i)});
        // NativeCultureName splits at '-', so "en_US" has to become "en-US" or its language would
        // not be found.
        std::replace(tag.begin(), tag.end(), '_', '-');
        if (tag.empty()) continue;
        std::string name = NativeCultureName(tag);
        if (name.empty()) continue;  // no known culture
        m_keyboards.push_back({tag, std::move(name)});
    }
    return m_keyboards;
}

// The product ID is unused; the country is sent as an event within this call, as an empty string
// if the class is missing.
void AndroidDeviceSettings::RequestProductLocale(const std::string&) {
    engine::NativeClass* location = GetLocationClass();
    SendRecievedCountryCode(location ? location->CallStaticString("GetCountry") : std::string{});
}

// Only asks, and returns no answer; HasStoragePermission reads the current state. Without the
// class nothing happens.
void AndroidDeviceSettings::RequestStoragePermision(const std::string& title, const std::string& body,
                                                    const std::string& okay) {
    if (engine::NativeClass* location = GetLocationClass())
        location->CallStatic("RequestWriteExternalStoragePermission", {title, body, okay});
}

bool AndroidDeviceSettings::HasStoragePermission() {
    engine::NativeClass* location = GetLocationClass();
    return location && location->CallStaticBool("CheckWriteExternalPermission");
}

// The same native query as RequestProductLocale, but returned to the caller instead of sent as an
// event.
std::string AndroidDeviceSettings::GetRegion() {
    engine::NativeClass* location = GetLocationClass();
    return location ? location->CallStaticString("GetCountry") : std::string{};
}

}  // namespace BRCore::Utils
