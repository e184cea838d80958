#include "core_framework/save_data/bucket_codec.h"

#include <gtest/gtest.h>

#include "engine/platform/log.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>
#include <string>

#include "core_framework/json/json_codec.h"
#include "core_framework/json/json_serializer.h"
#include "engine/platform/base64.h"
#include "engine/platform/gzip.h"

using namespace BRCore;

namespace {

// Every kind a bucket holds, under keys and texts that need escapes.
SaveTable EveryKind() {
    SaveTable table;
    table["a_null"] = std::monostate{};
    table["bool_true"] = true;
    table["bool_false"] = false;
    table["int_value_x"] = int32_t{-42};
    table["int_max"] = std::numeric_limits<int32_t>::max();
    table["long_value"] = int64_t{1'700'000'000'000};
    table["long_min"] = std::numeric_limits<int64_t>::min();
    table["float_value"] = 0.1f;
    table["float_big"] = 1e20f;
    table["float_whole"] = 2.0f;
    table["string_value"] = std::string("caf\xc3\xa9 \xf0\x9f\x98\x80 \"q\" \\ \n\t\x01");
    table["key \"quoted\" \xe2\x82\xac"] = std::string("");
    table["raw_list"] = SaveRawJson{"[1, 2.5, \"x\", {\"k\": null}]"};
    table["raw_table"] = SaveRawJson{R"({"z": [true, false], "a": {"b": 12345678901234}})"};
    return table;
}

// The same table as the JSON codec's own object.
JsonValue AsObject(const SaveTable& table) {
    JsonObject object;
    for (const auto& [name, value] : table) {
        std::visit(
            [&](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, std::monostate>) object.Set(name, JsonValue());
                else if constexpr (std::is_same_v<V, SaveRawJson>) object.Set(name, JsonSerializer::JsonDecode(v.text));
                else object.Set(name, JsonValue(v));
            },
            value);
    }
    return JsonValue(std::move(object));
}

std::string Nested(int levels) {
    return std::string(static_cast<size_t>(levels), '[') + std::string(static_cast<size_t>(levels), ']');
}

}  // namespace

// Stored buckets are read by older builds and the backend: the table and
// its envelope are exactly the JSON codec's text of the same objects.
TEST(BucketCodec, WritesTheCodecsOwnTextOfTheTableAndItsEnvelope) {
    const SaveTable table = EveryKind();
    const auto plain = BucketCodec::EncodeTable(table);
    ASSERT_TRUE(plain);
    EXPECT_EQ(*plain, JsonSerializer::JsonEncode(AsObject(table)));

    const auto stored = BucketCodec::EncodeEnvelope(table, "1.2.\"3\"");
    ASSERT_TRUE(stored);
    JsonObject envelope;
    envelope.Set("version", JsonValue("1.2.\"3\""));
    envelope.Set("compressed", JsonValue(true));
    envelope.Set("data", JsonValue(engine::Base64Encode(engine::GzipCompress(*plain))));
    EXPECT_EQ(*stored, JsonSerializer::JsonEncode(JsonValue(envelope)));

    // Both forms read back; raw values come back in their compact text.
    const BucketCodec::Decoded back = BucketCodec::Decode(*stored);
    ASSERT_TRUE(back.table) << back.error;
    EXPECT_EQ(back.table->size(), table.size());
    EXPECT_EQ(back.table->at("string_value"), table.at("string_value"));
    EXPECT_EQ(back.table->at("long_min"), table.at("long_min"));
    EXPECT_EQ(back.table->at("float_value"), table.at("float_value"));
    EXPECT_EQ(std::get<SaveRawJson>(back.table->at("raw_list")).text, "[1, 2.5, \"x\", {\"k\":null}]");
    const BucketCodec::Decoded fromPlain = BucketCodec::Decode(*plain);
    ASSERT_TRUE(fromPlain.table);
    EXPECT_EQ(*fromPlain.table, *back.table);

    // Another table through the same kept compressor and decompressor.
    SaveTable small{{"int_value", int32_t{7}}};
    const BucketCodec::Decoded second = BucketCodec::Decode(*BucketCodec::EncodeEnvelope(small, "v"));
    ASSERT_TRUE(second.table);
    EXPECT_EQ(*second.table, small);
}

// A table that could not be read back is not written at all.
TEST(BucketCodec, RefusesTablesThatWouldNotReadBack) {
    struct Case {
        const char* what;
        SaveValue value;
        bool written;
    };
    const Case cases[] = {
        {"infinite float", std::numeric_limits<float>::infinity(), false},
        {"not-a-number", std::numeric_limits<float>::quiet_NaN(), false},
        {"raw text that is not JSON", SaveRawJson{"[1,"}, false},
        {"raw list at the deepest readable nesting", SaveRawJson{Nested(JSON_MAX_DEPTH - 1)}, true},
        {"raw list one level deeper", SaveRawJson{Nested(JSON_MAX_DEPTH)}, false},
    };
    for (const Case& c : cases) {
        SaveTable table{{"int_value", int32_t{1}}, {"x", c.value}};
        const auto plain = BucketCodec::EncodeTable(table);
        EXPECT_EQ(plain.has_value(), c.written) << c.what;
        EXPECT_EQ(BucketCodec::EncodeEnvelope(table, "v").has_value(), c.written) << c.what;
        if (plain) {
            EXPECT_TRUE(BucketCodec::Decode(*plain).table) << c.what;
        }
    }
}

// A damaged stored table can hold names that are not UTF-8; written back,
// "\xd9" and "\xd8" would both become U+FFFD and read back as one entry.
TEST(BucketCodec, RefusesNamesThatAreNotUtf8RatherThanMergeThem) {
    const auto decoded = BucketCodec::Decode("{\"\xd9\":\"1\",\"\xd8\":\"1\"}");
    ASSERT_TRUE(decoded.table);
    ASSERT_EQ(decoded.table->size(), 2u);
    engine::LogCapture log;
    EXPECT_FALSE(BucketCodec::EncodeTable(*decoded.table));
    EXPECT_FALSE(BucketCodec::EncodeEnvelope(*decoded.table, "v"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "the entry name \"\\xD8\" is not valid UTF-8"));
}

// Floats are most of a game's table; each is written exactly as the JSON
// codec writes the same double, whichever way the writer takes to it:
// values from every range (fixed and exponent forms, both edges of the
// switch between them), fractions that need all 15 digits, and whole
// numbers past 15 digits.
TEST(BucketCodec, WritesEveryFloatAsTheCodecDoes) {
    std::vector<float> floats = {0.0f, -0.0f, 1.0f, -1.0f, 0.1f, 0.25f, 312.5f, 2.75f, 1e-4f, 1e-5f, 9.99e-5f,
                                 1e14f, 1e15f, 1e16f, 123456789.0f, 3.4028235e38f, 1.17549435e-38f, 1.4e-45f,
                                 16777216.0f, 0.3f, 2.5e-5f, 99999999999999.0f, 999999999999999.0f};
    uint32_t bits = 0x12345678u;
    for (int i = 0; i < 20000; ++i) {
        bits = bits * 1664525u + 1013904223u;  // every exponent and mantissa pattern
        float f;
        std::memcpy(&f, &bits, sizeof f);
        if (std::isfinite(f)) floats.push_back(f);
        floats.push_back(static_cast<float>(i % 4000) * 0.25f - 500.0f);  // the game's kind of value
        floats.push_back(static_cast<float>(i) / 100.0f);
    }
    SaveTable table;
    for (size_t i = 0; i < floats.size(); ++i) table["f" + std::to_string(i)] = floats[i];
    const auto plain = BucketCodec::EncodeTable(table);
    ASSERT_TRUE(plain);
    EXPECT_EQ(*plain, JsonSerializer::JsonEncode(AsObject(table)));
}
