/*
 * Checks where VendorID gets its identifier: a saved one first, then the hash of the device's own,
 * then a random one. The fixture connects a store over in-memory preferences through the global
 * Umbrella, which is how the static Get reaches it.
 */
#include <gtest/gtest.h>

#include <regex>

#include "core_framework/facades/umbrella.h"
#include "core_framework/save_data/save_data_manager.h"
#include "core_framework/utilities/encryption.h"
#include "core_framework/utilities/vendor_id.h"
#include "engine/platform/preference_store.h"

using BRCore::Umbrella;
using BRCore::VendorID;

namespace {

struct VendorIDTest : ::testing::Test {
    engine::MemoryPreferenceStore prefs;
    // Built on prefs, so it has to stay declared after it.
    BRCore::SaveDataManager store{prefs};
    VendorIDTest() {
        Umbrella::Reset();
        // An ASSERT cannot be used in a constructor, because it returns from the function.
        EXPECT_TRUE(store.Initialise(nullptr));
        Umbrella::InitialiseCoreUmbrella(&store, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                         nullptr);
    }
    // Runs before the store is destroyed, so the Umbrella does not keep a pointer to a dead store.
    ~VendorIDTest() override { Umbrella::Reset(); }
};

}  // namespace

TEST_F(VendorIDTest, DeviceWithoutIdentifierGetsOneRandomIdForGood) {
    const std::string id = VendorID::Get("n/a");
    EXPECT_TRUE(std::regex_match(id, std::regex("com\\.pelliwand\\.welldriver:[0-9A-F]{32}"))) << id;
    // The random id was stored by the first call, so later calls repeat it.
    EXPECT_EQ(VendorID::Get("n/a"), id);
    EXPECT_EQ(VendorID::Get(), id);
    EXPECT_EQ(store.GetString("vendor_id"), id);
    Umbrella::Core()->SaveBucketData();
    EXPECT_TRUE(prefs.HasKey("BUCKET_DEVICE"));
}

TEST_F(VendorIDTest, DeviceIdentifierIsHashedAndASavedIdWins) {
    EXPECT_EQ(VendorID::Get("device-123"), BRCore::Encryption::CalculateMD5Hash("device-123"));
    // Replaces the hash that the call above has just saved.
    store.SetString("vendor_id", "kept-from-last-run");
    EXPECT_EQ(VendorID::Get("device-123"), "kept-from-last-run");
}

TEST(VendorID, MadeFromTheClockAndARandomNumber) {
    // The time and the random number are joined as text, "1620000000000" followed by "0.5", and
    // then hashed.
    EXPECT_EQ(VendorID::Make("n/a", 1620000000000, 0.5f),
              "com.pelliwand.welldriver:" + BRCore::Encryption::CalculateMD5Hash("16200000000000.5"));
    EXPECT_NE(VendorID::Make("n/a", 1620000000000, 0.5f), VendorID::Make("n/a", 1620000000001, 0.5f));
}
