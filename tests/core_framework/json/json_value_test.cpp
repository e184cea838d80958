/*
 * Checks the JSON value types apart from the text format: which kind a number gets, what
 * converting reads return, and how objects keep order, replace, erase and compare. The later tests
 * decode one text that has long strings, a large object and nesting, then take parts out of the
 * tree, move its root or change it. There the encoded text is the measure, compared with text
 * recorded beforehand or with a copy given the same change.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core_framework/json/json.h"
#include "core_framework/json/json_value.h"

using BRCore::JsonArray;
using BRCore::JsonObject;
using BRCore::JsonValue;

TEST(JsonValue, KeepsTheKindOfIntegersByWidth) {
    EXPECT_EQ(JsonValue(int16_t{5}).GetType(), JsonValue::Type::Int);
    EXPECT_EQ(JsonValue(uint16_t{5}).GetType(), JsonValue::Type::Int);
    EXPECT_EQ(JsonValue(5).GetType(), JsonValue::Type::Int);
    // An unsigned 32-bit value becomes a Long even when small, since its upper half would not fit
    // an Int. An unsigned 64-bit value is a Long while it fits and a Double beyond that. The last
    // line shows that the kind is part of equality: Int 1 is not Long 1.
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
    // Fractions are cut toward zero, so 2.9 gives 2 and -2.9 gives -2. A value outside the
    // target's range gives the fallback: 3e9 is too large for 32 bits but reads as a Long, and
    // 1e30 fits neither. NaN, text, booleans and null are not converted.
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
    // Without a fallback argument a mismatched read returns the empty value of its type: no text
    // for a number, and false for the number 1.
    EXPECT_EQ(JsonValue(1).AsString(), "");
    EXPECT_TRUE(JsonValue(true).AsBool());
    EXPECT_FALSE(JsonValue(1).AsBool());
}

TEST(JsonObject, KeepsInsertionOrderAndReplacesInPlace) {
    // Enough members to switch from scanning to the hashed index.
    JsonObject o;
    for (int i = 0; i < 40; ++i) o.Set("k" + std::to_string(i), i);
    // Setting an existing key changes the value where it stands, so the size stays 40 and k3 stays
    // at index 3.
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
    // Erasing the first member moves the others down by one. k39 goes from index 39 to 38, and a
    // lookup has to follow it.
    EXPECT_EQ(o.Find("k39")->AsInt(), 39);
    EXPECT_EQ(o.Members().front().key, "k1");

    // The index operator adds an absent key at the end.
    o["new"] = 5;
    EXPECT_EQ(o.Members().back().key, "new");
    JsonObject copy = o;
    // The copy owns its members, so this change must not reach the original.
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
    // Order is ignored for the members of an object but counts for the items of an array.
    EXPECT_NE(JsonValue(JsonArray{1, 2}), JsonValue(JsonArray{2, 1}));
}

namespace {

// Long texts and keys (past the short-text buffer), a large object (hashed
// index) and nesting: every part of a decoded tree that owns something.
const char* const TREE_TEXT =
    R"({"id":"a text well past the short-text buffer","n":1,)"
    R"("list":[1,"another text well past the short buffer",{"k":"v"},[2.5,null]],)"
    R"("a key well past the short-text buffer":true,)"
    R"("big":{"k0":0,"k1":1,"k2":2,"k3":3,"k4":4,"k5":5,"k6":6,"k7":7,"k8":8,"k9":9,"k10":10,)"
    R"("k11":11,"a long key in the large object, hashed":"x","k12":"twelve and then some more"}})";

std::string Text(const JsonValue& v) { return JSON::JsonEncode(v).value_or("<none>"); }

}  // namespace

TEST(JsonDecodedTree, PartsTakenOutOutliveIt) {
    JsonValue copied, moved, listCopy, bigMoved;
    JsonArray arrayMoved;
    std::string expectedList, expectedBig;
    {
        JsonValue tree = JSON::JsonDecode(TREE_TEXT);
        ASSERT_TRUE(tree.IsObject());
        const JsonValue& view = tree;
        // The expected texts are taken first, because the moves below empty these parts of the
        // tree.
        expectedList = Text(*view.Find("list"));
        expectedBig = Text(*view.Find("big"));
        copied = *view.Find("id");
        listCopy = *view.Find("list");
        // One part is moved out as a value and another as a bare array, and the moved value is
        // then copied. Each has to own its contents, since the tree is destroyed at the end of
        // this block.
        moved = std::move(*tree.Find("big"));
        arrayMoved = std::move(*tree.Find("list")->GetArray());
        bigMoved = moved;
    }
    // The tree is gone: what was taken from it stands on its own.
    EXPECT_EQ(copied.AsString(), "a text well past the short-text buffer");
    EXPECT_EQ(Text(listCopy), expectedList);
    EXPECT_EQ(Text(JsonValue(arrayMoved)), expectedList);
    EXPECT_EQ(Text(moved), expectedBig);
    EXPECT_EQ(bigMoved.Find("a long key in the large object, hashed")->AsString(), "x");
    EXPECT_EQ(moved.Find("k12")->AsString(), "twelve and then some more");

    // Moving the root moves the tree itself: what was found in it stays put.
    JsonValue tree = JSON::JsonDecode(TREE_TEXT);
    // This pointer reaches two levels into the tree. Moving the root there and back must keep both
    // the address and the text, so a move may not rebuild the members.
    const JsonValue* inner = static_cast<const JsonValue&>(tree).Find("big")->Find("k12");
    JsonValue root = std::move(tree);
    EXPECT_EQ(static_cast<const JsonValue&>(root).Find("big")->Find("k12"), inner);
    tree = std::move(root);
    EXPECT_EQ(inner->AsString(), "twelve and then some more");

    // A cut tree fails without keeping or losing anything it built.
    const std::string text = TREE_TEXT;
    // Cuts are taken every 7 characters, starting at 1 and stopping short of the full length, so
    // the closing brace is always missing.
    for (size_t n = 1; n < text.size(); n += 7) EXPECT_TRUE(JSON::JsonDecode(std::string_view(text).substr(0, n)).IsNull());
}

// The same changes made to a decoded tree and to a copy built on the heap
// give the same text; the sanitizers watch what each releases.
TEST(JsonDecodedTree, TakesChangesLikeABuiltTree) {
    using Change = void (*)(JsonValue&);
    // Each change is a lambda without captures, as the plain function pointer requires, so nothing
    // carries over between the two trees. Where a part replaces its parent, the source lies inside
    // the target and must be secured before the old contents go. Where a part moves over a
    // sibling, the emptied source stays in the tree and is compared too.
    const std::pair<const char*, Change> changes[] = {
        {"replace a long text by a number", [](JsonValue& t) { *t.Find("id") = 5; }},
        {"replace a number by a long text", [](JsonValue& t) { (*t.GetObject())["n"] = std::string(40, 'n'); }},
        {"grow an array past its block",
         [](JsonValue& t) {
             for (int i = 0; i < 20; ++i) t.Find("list")->GetArray()->push_back(std::string(20 + i, 'a'));
         }},
        {"grow an object past its block",
         [](JsonValue& t) {
             for (int i = 0; i < 20; ++i) t.GetObject()->Set("added key number " + std::to_string(i), JsonArray{i});
         }},
        {"erase members of a large object",
         [](JsonValue& t) {
             t.Find("big")->GetObject()->Erase("k0");
             t.Find("big")->GetObject()->Erase("a long key in the large object, hashed");
         }},
        {"erase and insert items", [](JsonValue& t) {
             JsonArray& list = *t.Find("list")->GetArray();
             list.erase(list.begin() + 1);
             list.insert(list.begin(), JsonValue("a text put first, long enough"));
         }},
        {"a part replaces its parent", [](JsonValue& t) { t = *t.Find("big"); }},
        {"a part moved over its parent", [](JsonValue& t) { t = std::move(*t.Find("list")); }},
        {"a part moved over a sibling", [](JsonValue& t) { *t.Find("id") = std::move(*t.Find("big")); }},
        {"the object assigned from another decoded one",
         [](JsonValue& t) { *t.Find("big")->GetObject() = *JSON::JsonDecode(R"({"z":"zz"})").GetObject(); }},
        {"cleared", [](JsonValue& t) {
             t.Find("list")->GetArray()->clear();
             t.GetObject()->Clear();
             t.GetObject()->Set("after", "the clear, a long text again");
         }},
    };
    for (const auto& [what, change] : changes) {
        JsonValue decoded = JSON::JsonDecode(TREE_TEXT);
        JsonValue built = static_cast<const JsonValue&>(decoded);  // a copy is built on the heap
        // Changing the decoded tree first also tests the copy's independence: if they shared a
        // part, the built tree would receive the change twice.
        change(decoded);
        change(built);
        // Both checks are needed. The text shows member order, which equality ignores, and
        // equality shows kinds, which the text can hide: Int 2 and Float 2 are both written as
        // "2".
        EXPECT_EQ(Text(decoded), Text(built)) << what;
        EXPECT_EQ(decoded, built) << what;
    }
}
