#pragma once
// Device: what the program knows of the machine it runs on, as a phone
// would tell it: model, operating system, language and country, a stable
// unique identifier, the advertising identifier, the processor type and
// the installed keyboards.
//
// The desktop answers from a device profile when the environment variable
// WELLDRIVER_DEVICE_PROFILE names one (a JSON object with any of "model",
// "os", "language" (a tag such as "pt-BR"), "country" ("BR"), "uniqueId",
// "advertisingId", "processor" and "keyboards" (tags such as "en_US"));
// what the profile leaves out comes from the machine: language and country
// from LC_ALL, else LC_MESSAGES, else LANG ("pt_BR.UTF-8" gives "pt-BR" and
// "BR"; "C" and "POSIX" give "en" and no country), the model, system and
// processor type from uname.
//
// The unique identifier is derived from the machine id (/etc/machine-id)
// with a keyed hash for this app, so the raw machine id never leaves the
// process; a machine without one answers NO_UNIQUE_ID. The advertising id
// is the all-zero id (tracking off) unless the profile gives one.
//
// Read once per process; tests replace it with SetForTesting.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct DeviceProfile {
    std::string model;
    std::string operatingSystem;
    std::string languageTag = "en";
    std::string country;
    std::string uniqueIdentifier;
    std::string advertisingId;
    std::string processorType;  // "x86_64", "arm64-v8a"
    std::vector<std::string> keyboards;
};

class Device {
public:
    static constexpr std::string_view PROFILE_VARIABLE = "WELLDRIVER_DEVICE_PROFILE";
    static constexpr std::string_view NO_UNIQUE_ID = "n/a";
    static constexpr std::string_view ZERO_ADVERTISING_ID = "00000000-0000-0000-0000-000000000000";

    static const DeviceProfile& Current();
    // Replaces the profile for this process; nullopt reads the machine again.
    static void SetForTesting(std::optional<DeviceProfile> profile);

    // The profile made from an environment (`getenv` answers a variable or
    // null), a machine id and the uname fields; a profile file named by the
    // environment overrides field by field. `error` tells of a profile that
    // could not be read (the machine's values are kept then).
    static DeviceProfile Read(const std::function<const char*(const char*)>& getenv, std::string_view machineId,
                              std::string_view systemName, std::string_view machine, std::string* error = nullptr);

    // A POSIX locale name ("pt_BR.UTF-8@euro") as a language tag and a
    // country ("pt-BR", "BR"); "C", "POSIX" and "" give "en" and "".
    static std::pair<std::string, std::string> FromLocaleName(std::string_view locale);
};

}  // namespace engine
