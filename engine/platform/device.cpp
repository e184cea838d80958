/*
 * Describes the machine from environment variables, uname and a machine id file, then lets an
 * optional JSON file override single fields. Current gathers the real inputs once, hands them to
 * Read and keeps the result in s_profile under s_mutex. Read takes its inputs as arguments, so it
 * can run on made-up ones.
 */
#include "engine/platform/device.h"

#include <sys/utsname.h>

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/platform/crypto.h"
#include "engine/platform/log.h"

namespace engine {

namespace {

// Keys the machine id so that the id this app sees cannot be joined with
// what other software reads from the same file.
constexpr std::string_view UNIQUE_ID_KEY = "com.pelliwand.welldriver";
constexpr size_t MAX_PROFILE_BYTES = 64 * 1024;

std::mutex s_mutex;
std::optional<DeviceProfile> s_profile;

// Takes the first line of the first file that has a non-empty one; an empty answer makes Read fall
// back to NO_UNIQUE_ID.
std::string ReadMachineId() {
    for (const char* file : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        std::ifstream in(file);
        std::string id;
        if (in && std::getline(in, id) && !id.empty()) return id;
    }
    return {};
}

// Changes only the fields the file supplies, so an early return leaves the others as Read set
// them. A text field of the wrong type is reported but does not stop the rest; `error` keeps just
// the last message.
void ReadProfileFile(const char* path, DeviceProfile& profile, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = std::string("device profile ") + path + ": " + why;
    };
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail("cannot be read");
    // The extra byte tells a file of exactly 65536 bytes, which is accepted, from a longer one
    // without reading all of it.
    std::string text(MAX_PROFILE_BYTES + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    if (text.size() > MAX_PROFILE_BYTES) return fail("larger than 64 KiB");
    // With exceptions turned off, malformed text parses to a discarded value, which is no object
    // and so is refused by the next check.
    nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object()) return fail("not a JSON object");
    auto text_field = [&](const char* name, std::string& into) {
        auto it = json.find(name);
        if (it == json.end()) return;
        if (it->is_string()) into = it->get<std::string>();
        else fail(std::string("\"") + name + "\" is not a string");
    };
    text_field("model", profile.model);
    text_field("os", profile.operatingSystem);
    text_field("language", profile.languageTag);
    text_field("country", profile.country);
    text_field("uniqueId", profile.uniqueIdentifier);
    text_field("advertisingId", profile.advertisingId);
    text_field("processor", profile.processorType);
    if (auto it = json.find("keyboards"); it != json.end()) {
        if (!it->is_array()) return fail("\"keyboards\" is not a list");
        // The file's list replaces the old one instead of adding to it; entries that are not
        // strings are skipped.
        profile.keyboards.clear();
        for (const auto& k : *it)
            if (k.is_string()) profile.keyboards.push_back(k.get<std::string>());
    }
}

}  // namespace

std::pair<std::string, std::string> Device::FromLocaleName(std::string_view locale) {
    // Cuts at whichever of '.' and '@' comes first: "pt_BR.UTF-8@euro" becomes "pt_BR", and
    // "de@euro" becomes "de", which has no country.
    const size_t cut = locale.find_first_of(".@");
    if (cut != std::string_view::npos) locale = locale.substr(0, cut);
    if (locale.empty() || locale == "C" || locale == "POSIX") return {"en", ""};
    const size_t underscore = locale.find('_');
    std::string language(locale.substr(0, underscore));
    if (underscore == std::string_view::npos) return {language, ""};
    std::string country(locale.substr(underscore + 1));
    return {language + "-" + country, country};
}

DeviceProfile Device::Read(const std::function<const char*(const char*)>& getenv, std::string_view machineId,
                           std::string_view systemName, std::string_view machine, std::string* error) {
    DeviceProfile profile;
    profile.model = "Desktop " + std::string(machine);
    profile.operatingSystem = std::string(systemName);
    profile.processorType = std::string(machine);
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = getenv(variable);
        // A variable set to an empty string counts as unset, so LC_ALL="" lets LC_MESSAGES decide.
        if (!value || !*value) continue;
        std::tie(profile.languageTag, profile.country) = FromLocaleName(value);
        break;
    }
    // Keeps 32 of the 64 hex digits, that is 128 bits of the hash.
    profile.uniqueIdentifier =
        machineId.empty() ? std::string(NO_UNIQUE_ID) : HmacSha256Hex(UNIQUE_ID_KEY, machineId).substr(0, 32);
    profile.advertisingId = std::string(ZERO_ADVERTISING_ID);
    // Must come last, since the file's values overwrite those set above.
    if (const char* file = getenv(std::string(PROFILE_VARIABLE).c_str()); file && *file)
        ReadProfileFile(file, profile, error);
    return profile;
}

// The reference outlives the lock, so don't hold it across SetForTesting, which replaces or
// destroys the profile behind it.
const DeviceProfile& Device::Current() {
    std::lock_guard lock(s_mutex);
    if (!s_profile) {
        struct utsname names {};
        const bool named = ::uname(&names) == 0;
        std::string error;
        s_profile = Read([](const char* name) { return std::getenv(name); }, ReadMachineId(),
                         named ? std::string(names.sysname) + " " + names.release : "Linux",
                         named ? names.machine : "", &error);
        if (!error.empty()) Log::Error(error);
    }
    return *s_profile;
}

void Device::SetForTesting(std::optional<DeviceProfile> profile) {
    std::lock_guard lock(s_mutex);
    s_profile = std::move(profile);
}

}  // namespace engine
