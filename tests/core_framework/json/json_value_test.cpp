#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core_framework/json/json_value.h"

using BRCore::JsonArray;
using BRCore::JsonObject;
using BRCore::JsonValue;

TEST(JsonValue, KeepsTheKindOfIntegersByWidth) {
    EXPECT_EQ(JsonValue(int16_t{5}).GetType(), JsonValue::Type::Int);
    EXPECT_EQ(JsonValue(uint16_t{5}).GetType(), JsonValue::Type::Int);
    EXPECT_EQ(JsonValue(5).GetType(), JsonValue::Type::Int);
    EXPECT_EQ(JsonValue(5u).GetType(), JsonValue::Type::Long);
    EXPECT_EQ(JsonValue(int64_t{5}).GetType(), JsonValue::Type::Long);
    EXPECT_EQ(JsonValue(uint64_t{5}).GetType(), JsonValue::Type::Long);
    EXPECT_EQ(JsonValue(std::numeric_limits<uint64_t>::max()).GetType(), JsonValue::Type::Double);
    EXPECT_NE(JsonValue(1), JsonValue(int64_t{1}));
}

TEST(JsonValue, ConvertingReads) {
    struct Case {
        JsonValue value;
        int32_t asInt;
        int64_t asLong;
    };
    const int32_t F = -99;  // fallback
    const Case cases[] = {
        {JsonValue(7), 7, 7},
        {JsonValue(int64_t{1} << 40), F, int64_t{1} << 40},
        {JsonValue(2.9f), 2, 2},
        {JsonValue(-2.9), -2, -2},
        {JsonValue(3e9), F, 3000000000},
        {JsonValue(1e30), F, F},
        {JsonValue(std::nan("")), F, F},
        {JsonValue("7"), F, F},
        {JsonValue(true), F, F},
        {JsonValue(), F, F},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.AsInt(F), c.asInt);
        EXPECT_EQ(c.value.AsLong(F), c.asLong);
    }
    EXPECT_FLOAT_EQ(JsonValue(int64_t{3}).AsFloat(), 3.0f);
    EXPECT_EQ(JsonValue(1).AsString(), "");
    EXPECT_TRUE(JsonValue(true).AsBool());
    EXPECT_FALSE(JsonValue(1).AsBool());
}

TEST(JsonObject, KeepsInsertionOrderAndReplacesInPlace) {
    // Enough members to switch from scanning to the hashed index.
    JsonObject o;
    for (int i = 0; i < 40; ++i) o.Set("k" + std::to_string(i), i);
    o.Set("k3", "three");
    ASSERT_EQ(o.Size(), 40u);
    EXPECT_EQ(o.Members()[3].key, "k3");
    EXPECT_EQ(o.Find("k3")->AsString(), "three");
    for (int i = 0; i < 40; ++i)
        if (i != 3) {
            EXPECT_EQ(o.Find("k" + std::to_string(i))->AsInt(), i);
        }

    EXPECT_TRUE(o.Erase("k0"));
    EXPECT_FALSE(o.Erase("k0"));
    EXPECT_EQ(o.Find("k0"), nullptr);
    EXPECT_EQ(o.Find("k39")->AsInt(), 39);
    EXPECT_EQ(o.Members().front().key, "k1");

    o["new"] = 5;
    EXPECT_EQ(o.Members().back().key, "new");
    JsonObject copy = o;
    copy.Set("k39", 0);
    EXPECT_EQ(o.Find("k39")->AsInt(), 39);
    EXPECT_EQ(copy.Find("k39")->AsInt(), 0);
}

TEST(JsonObject, EqualityIgnoresOrder) {
    JsonObject a, b;
    a.Set("x", 1);
    a.Set("y", JsonArray{1, 2});
    b.Set("y", JsonArray{1, 2});
    b.Set("x", 1);
    EXPECT_EQ(JsonValue(a), JsonValue(b));
    b.Set("x", 2);
    EXPECT_NE(JsonValue(a), JsonValue(b));
    EXPECT_NE(JsonValue(JsonArray{1, 2}), JsonValue(JsonArray{2, 1}));
}
