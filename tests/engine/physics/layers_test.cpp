/*
 * Checks the table of layer names, in both directions and at its limits: 32 slots numbered 0 to
 * 31, of which some start with a name. The table is static and shared by the whole process, so the
 * fixture restores it after each test.
 */
#include <gtest/gtest.h>

#include "engine/physics/layers.h"

namespace {

using engine::Layers;

// The reset sits in the destructor so that it also runs after a failed assertion, and renamed
// layers do not reach the next test.
struct LayersTest : ::testing::Test {
    ~LayersTest() override { Layers::ResetToDefaults(); }
};

TEST_F(LayersTest, DefaultNamesAndLookUpsBothWays) {
    const struct {
        int layer;
        const char* name;
    } defaults[] = {{0, "Default"}, {1, "TransparentFX"}, {2, "Ignore Raycast"}, {4, "Water"}, {5, "UI"}};
    for (const auto& d : defaults) {
        EXPECT_EQ(Layers::LayerToName(d.layer), d.name);
        EXPECT_EQ(Layers::NameToLayer(d.name), d.layer);
    }
    // An unnamed slot and a number outside the range both give an empty name, so the result alone
    // cannot tell them apart.
    EXPECT_EQ(Layers::LayerToName(3), "");
    EXPECT_EQ(Layers::LayerToName(-1), "");
    EXPECT_EQ(Layers::LayerToName(32), "");
    EXPECT_EQ(Layers::NameToLayer(""), -1) << "unnamed layers are not found by an empty name";
    EXPECT_EQ(Layers::NameToLayer("water"), -1) << "names are case-sensitive";
}

TEST_F(LayersTest, CodeNamesRenamesAndUnnamesLayers) {
    EXPECT_TRUE(Layers::SetLayerName(31, "Truck"));
    EXPECT_EQ(Layers::NameToLayer("Truck"), 31);
    // A layer holds one name at a time: naming slot 4 again makes "Water" unknown.
    EXPECT_TRUE(Layers::SetLayerName(4, "Oil"));
    EXPECT_EQ(Layers::NameToLayer("Water"), -1);
    EXPECT_EQ(Layers::NameToLayer("Oil"), 4);
    // An empty name frees the slot, so the former name is no longer found.
    EXPECT_TRUE(Layers::SetLayerName(31, ""));
    EXPECT_EQ(Layers::NameToLayer("Truck"), -1);
    // A number outside 0 to 31 is refused with false, and the name is not stored anywhere.
    EXPECT_FALSE(Layers::SetLayerName(32, "Beyond"));
    EXPECT_FALSE(Layers::SetLayerName(-1, "Below"));
    EXPECT_EQ(Layers::NameToLayer("Beyond"), -1);

    Layers::ResetToDefaults();
    EXPECT_EQ(Layers::NameToLayer("Water"), 4);
    EXPECT_EQ(Layers::NameToLayer("Oil"), -1);
}

}  // namespace
