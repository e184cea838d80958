/*
 * Supplies an id that stays the same between calls. Get prefers the saved id, then the one held in
 * memory by UnsavedId, and calls Make only when both are empty. The result is then written to the
 * store, or to memory while there is none.
 */
#include "core_framework/utilities/vendor_id.h"

#include <charconv>

#include "core_framework/facades/umbrella.h"
#include "core_framework/utilities/encryption.h"
#include "core_framework/utilities/time_utils.h"
#include "engine/platform/device.h"
#include "engine/platform/random.h"

namespace BRCore {

namespace {
// The id of this run while there is no store to keep it in.
std::string& UnsavedId() {
    static std::string s_unsaved;
    return s_unsaved;
}
}  // namespace

std::string VendorID::Make(std::string_view deviceUniqueId, int64_t epochMs, float random01) {
    // With a real device identifier the time and random number play no part, so the same device
    // gives the same id again.
    if (deviceUniqueId != NO_DEVICE_ID) return Encryption::CalculateMD5Hash(deviceUniqueId);
    char number[32];
    auto [end, ec] = std::to_chars(number, number + sizeof number, random01, std::chars_format::general, 7);
    // to_chars writes no terminating zero, so the string is built from the range it filled.
    std::string seed = std::to_string(epochMs) + std::string(number, end);
    return std::string(RANDOM_PREFIX) + Encryption::CalculateMD5Hash(seed);
}

std::string VendorID::Get() { return Get(engine::Device::Current().uniqueIdentifier); }

std::string VendorID::Get(std::string_view deviceUniqueId) {
    Umbrella::CoreAccess* core = Umbrella::Core();
    if (core && core->SaveData()) {
        std::string saved = core->GetString(SAVE_KEY);
        if (!saved.empty()) return saved;
    }
    std::string id = UnsavedId().empty()
                         ? Make(deviceUniqueId, TimeUtils::GetEpochTimeMills(), engine::Random::Shared().Value())
                         : UnsavedId();
    if (core && core->SaveData()) {
        core->SetString(SAVE_KEY, id);
        // From here on the store answers, and the early id is no longer needed.
        UnsavedId().clear();
    } else {
        UnsavedId() = id;
    }
    return id;
}

}  // namespace BRCore
