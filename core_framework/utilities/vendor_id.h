#pragma once
// VendorID: the per-install vendor id. Read from saved data ("vendor_id",
// bucket "BUCKET_DEVICE"); made once when missing: the upper-case MD5 of
// the device's unique identifier, or, on a device that has none ("n/a"),
// "com.pelliwand.welldriver:" and the MD5 of the epoch milliseconds
// followed by a random number in [0, 1].

#include <cstdint>
#include <string>
#include <string_view>

namespace BRCore {

class VendorID {
public:
    static constexpr std::string_view SAVE_KEY = "vendor_id";
    static constexpr std::string_view NO_DEVICE_ID = "n/a";
    static constexpr std::string_view RANDOM_PREFIX = "com.pelliwand.welldriver:";

    // The saved id, made and saved on first use from the device's unique
    // identifier (engine::Device).
    static std::string Get();
    // The same for a device whose unique identifier is `deviceUniqueId`.
    // Before start-up has given the facade its store, the id made is kept
    // for the rest of the run so every read agrees.
    static std::string Get(std::string_view deviceUniqueId);

    // The id made for a device (no saved value read or written).
    static std::string Make(std::string_view deviceUniqueId, int64_t epochMs, float random01);
};

}  // namespace BRCore
