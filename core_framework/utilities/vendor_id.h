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

    static std::string Get();

    // The id made for a device (no saved value read or written).
    static std::string Make(std::string_view deviceUniqueId, int64_t epochMs, float random01);
};

}  // namespace BRCore
