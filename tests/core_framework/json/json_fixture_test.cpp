// A document holding every kind of value the codecs know, in the forms
// stored buckets and backend replies use, with its encoded texts kept beside
// it: both writers must keep producing exactly these bytes.

#include <gtest/gtest.h>

#include <string>

#include "core_framework/json/json.h"
#include "core_framework/json/json_serializer.h"
#include "tests/support/temp_folder.h"

using BRCore::JsonSerializer;
using BRCore::JsonValue;

namespace {

const std::string DATA = std::string(WELLDRIVER_TEST_DATA_DIR) + "/json/";

// One letter per element of an array: the kind each number was given.
std::string Kinds(const JsonValue& array) {
    std::string out;
    for (const JsonValue& v : *array.GetArray()) out.push_back("nbILFDSAO"[static_cast<int>(v.GetType())]);
    return out;
}

}  // namespace

TEST(JsonFixture, EveryKindEncodesToTheKeptBytes) {
    const std::string source = test_support::ReadFile(DATA + "every_kind.json");
    const std::string compact = test_support::ReadFile(DATA + "every_kind.compact.json");
    const std::string pretty = test_support::ReadFile(DATA + "every_kind.pretty.json");
    ASSERT_FALSE(source.empty());
    ASSERT_FALSE(compact.empty());
    ASSERT_FALSE(pretty.empty());

    bool ok = false;
    const JsonValue tree = JsonSerializer::JsonDecode(source, ok);
    ASSERT_TRUE(ok);
    bool backendOk = false;
    EXPECT_EQ(JSON::JsonDecode(source, backendOk), tree);
    EXPECT_TRUE(backendOk);

    EXPECT_EQ(JSON::JsonEncode(tree), compact);
    EXPECT_EQ(JsonSerializer::JsonEncode(tree), compact);
    EXPECT_EQ(JsonSerializer::JsonEncode(tree, true), pretty);

    // Numbers keep the kind their text gives them.
    EXPECT_EQ(Kinds(*tree.Find("ints")), "IIIIIIIILLL");
    EXPECT_EQ(Kinds(*tree.Find("longs")), "LLLL");
    EXPECT_EQ(Kinds(*tree.Find("floats")), "FFFFFFFFFFFF");
    EXPECT_EQ(tree.Find("nested")->Find("records")->GetArray()->at(1).Find("price")->GetType(),
              JsonValue::Type::Float);

    // The written text reads back, from text and from bytes alike.
    bool again = false;
    const JsonValue back = JsonSerializer::JsonDecode(compact, again);
    EXPECT_TRUE(again);
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(compact.data()), compact.size());
    bool fromBytes = false;
    EXPECT_EQ(JSON::JsonDecode(bytes, fromBytes), back);
    EXPECT_TRUE(fromBytes);
}
