/*
 * Pins how server objects are filled from JSON tables and written back, using mappings that tie a
 * key to a member. Two sample classes supply the mappings, one nested in the other, and the tests
 * fill them, read the members and generate tables again. The list of keys and their uploadable
 * marks are looked up by class, not by object. The last tests cover delayed filling, the
 * comparison of update times, and a process-wide factory that makes objects by type name.
 */
#include "backend_client/requests/server_object_base.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "backend_client/requests/server_object_factory.h"
#include "core_framework/json/json.h"

using namespace BRServer::Requests;
using BRCore::JsonArray;
using BRCore::JsonObject;
using BRCore::JsonValue;

namespace {

// Malformed text fails the test and is shown in the message. This is an EXPECT because an ASSERT
// can only be used in a function that returns void.
JsonObject Table(std::string_view text) {
    bool ok = false;
    JsonValue v = JSON::JsonDecode(text, ok);
    EXPECT_TRUE(ok) << text;
    return v.IsObject() ? *v.GetObject() : JsonObject{};
}

class Leaf : public ServerObjectBase {
public:
    std::string name;
    int32_t count = 0;

protected:
    // The third argument marks a member as uploadable. The count has no mark, so {"name": "a",
    // "count": 2} is read in full but uploaded as {"name": "a"}.
    void AddMappings() override {
        AddMapping("name", name, true);
        AddMapping("count", count);
    }
};

// One of every kind, with the level record's two names for one field and a
// name bound twice.
class Everything : public ServerObjectDocument {
public:
    bool flag = false;
    // Starts at -7 so that a failed conversion, which leaves the member alone, can be told from
    // one that produced 0.
    int32_t number = -7;
    int32_t other = 0;
    int64_t big = 0;
    float ratio = 0;
    std::string text;
    JsonValue anything;
    std::shared_ptr<Leaf> leaf;
    ServerArray<int32_t> stageIDs;
    ServerArray<std::shared_ptr<Leaf>> leaves;
    ServerArray<ServerArray<int32_t>> grid;
    ServerTable<int32_t> counts;
    ServerTable<std::shared_ptr<Leaf>> leafTable;
    ServerTable<ServerTable<std::string>> nested;

protected:
    void AddMappings() override {
        // Called first so that the document's own keys, such as "object_id", come ahead of this
        // class's keys in binding order.
        ServerObjectDocument::AddMappings();
        AddMapping("flag", flag);
        AddMapping("number", number, true);
        AddMapping("number", other);  // ignored: the first binding wins
        AddMapping("big", big);
        AddMapping("ratio", ratio);
        AddMapping("text", text);
        AddMapping("anything", anything);
        AddMapping("leaf", leaf, true);
        // Both keys fill the same member, so their order here decides the result when a reply
        // carries both: the later binding is read last and wins.
        AddMapping("minigame_ids", stageIDs);
        AddMapping("stage_ids", stageIDs);
        AddMapping("leaves", leaves, true);
        AddMapping("grid", grid);
        AddMapping("counts", counts);
        AddMapping("leaf_table", leafTable, true);
        AddMapping("nested", nested);
    }
};

}  // namespace

TEST(ServerObjectMappingsTest, BindingOrderKeepsTheFirstBindingOfAName) {
    Everything e;
    // Makes the bindings without filling anything, so the key list exists before a reply has been
    // parsed.
    e.EnsureMappings();
    std::optional<std::vector<std::string>> keys = ServerObjectMappings::GetKeys(typeid(Everything));
    ASSERT_TRUE(keys);
    // "number" appears once although it was bound twice, and the second attempt does not move it
    // from its place.
    std::vector<std::string> expected = {"object_id", "object_type", "deleted_on", "created_on", "updated_on",
                                         "flag",      "number",      "big",        "ratio",      "text",
                                         "anything",  "leaf",        "minigame_ids", "stage_ids", "leaves",
                                         "grid",      "counts",      "leaf_table", "nested"};
    EXPECT_EQ(*keys, expected);
    // The nested class's bindings were made when the parent bound it.
    EXPECT_TRUE(ServerObjectMappings::GetKeys(typeid(Leaf)));
    EXPECT_TRUE(ServerObjectMappings::GetUploadable(typeid(Everything), "number"));
    EXPECT_FALSE(ServerObjectMappings::GetUploadable(typeid(Everything), "flag"));
    // A type that was never bound gives no list at all, as opposed to an empty one.
    EXPECT_FALSE(ServerObjectMappings::GetKeys(typeid(int)));

    // The value must reach the member bound first; the one from the ignored binding keeps its 0.
    e.ParseResponse(Table(R"({"number": 5})"), true);
    EXPECT_EQ(e.number, 5);
    EXPECT_EQ(e.other, 0);
}

TEST(ServerObjectMappingsTest, TwoNamesOfOneFieldAreReadInBindingOrder) {
    Everything e;
    // The text names "stage_ids" first, but the order in the reply does not matter. "minigame_ids"
    // was bound first, so [1] is read and then replaced by [3, 4].
    e.ParseResponse(Table(R"({"stage_ids": [3, 4], "minigame_ids": [1]})"), true);
    ASSERT_TRUE(e.stageIDs);
    EXPECT_EQ(*e.stageIDs, (std::vector<int32_t>{3, 4}));
    Everything only;
    only.ParseResponse(Table(R"({"minigame_ids": [1]})"), true);
    EXPECT_EQ(*only.stageIDs, (std::vector<int32_t>{1}));
}

TEST(ServerObjectFillTest, ScalarConversions) {
    struct Case {
        const char* json;
        int32_t number;  // starts at -7
        int64_t big;     // starts at 0
        std::string text;
    };
    // Halves round to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. A string
    // converts only if all of it is a number, so "4x" is refused whole. A value that is out of
    // range or of the wrong kind leaves the member as it was, with no wrapping or clamping.
    // Numbers convert to text, but a bool does not.
    const Case cases[] = {
        {R"({"number": 2.5})", 2, 0, ""},
        {R"({"number": 3.5})", 4, 0, ""},
        {R"({"number": -2.5})", -2, 0, ""},
        {R"({"number": 2.4999})", 2, 0, ""},
        {R"({"number": "42"})", 42, 0, ""},
        {R"({"number": "4x"})", -7, 0, ""},
        {R"({"number": ""})", -7, 0, ""},
        {R"({"number": true})", -7, 0, ""},
        {R"({"number": 123456789012})", -7, 0, ""},       // a 64-bit value does not fit
        {R"({"number": 3.0E+10})", -7, 0, ""},            // nor a float beyond the range
        {R"({"number": null})", -7, 0, ""},
        {R"({"big": 123456789012})", -7, 123456789012, ""},
        {R"({"big": "-99"})", -7, -99, ""},
        {R"({"big": 7})", -7, 7, ""},
        {R"({"text": 12})", -7, 0, "12"},
        {R"({"text": 0.5})", -7, 0, "0.5"},
        {R"({"text": false})", -7, 0, ""},
        {R"({"text": "plain"})", -7, 0, "plain"},
    };
    for (const Case& c : cases) {
        // A new object for each case, since a refused value shows only as an unchanged starting
        // value.
        Everything e;
        e.ParseResponse(Table(c.json), true);
        EXPECT_EQ(e.number, c.number) << c.json;
        EXPECT_EQ(e.big, c.big) << c.json;
        EXPECT_EQ(e.text, c.text) << c.json;
    }
}

TEST(ServerObjectFillTest, NonFiniteFloatsDoNotConvert) {
    for (double bad : {std::nan(""), std::numeric_limits<double>::infinity()}) {
        Everything e;
        JsonObject table;
        // JSON text has no form for NaN or infinity, so the value is put into the table directly.
        table.Set("number", JsonValue(static_cast<float>(bad)));
        e.ParseResponse(table, true);
        EXPECT_EQ(e.number, -7);
    }
    Everything e;
    e.ParseResponse(Table(R"({"ratio": "0.25", "flag": 1})"), true);
    EXPECT_FLOAT_EQ(e.ratio, 0.25f);
    EXPECT_FALSE(e.flag);  // a number is not a bool
}

TEST(ServerObjectFillTest, EmptyArraysLeaveTheFieldUnlessAsked) {
    Everything e;
    // The final argument asks for the whole object to be filled at once; it does not ask for empty
    // lists to be created.
    e.ParseResponse(Table(R"({"leaves": [], "grid": [[1, 2], [], null, [3]], "stage_ids": "not a list"})"), true);
    EXPECT_FALSE(e.leaves);
    EXPECT_FALSE(e.stageIDs);  // a non-list counts as an empty list
    ASSERT_TRUE(e.grid);
    // Empty and null inner lists keep their places, so the index of [3] is still 3.
    ASSERT_EQ(e.grid->size(), 4u);
    EXPECT_EQ(*(*e.grid)[0], (std::vector<int32_t>{1, 2}));
    EXPECT_FALSE((*e.grid)[1]);  // an empty inner list stays null
    EXPECT_FALSE((*e.grid)[2]);
    EXPECT_EQ(*(*e.grid)[3], (std::vector<int32_t>{3}));

    Everything wanted;
    // Here the flag means something else: true asks for empty lists to be created, at the inner
    // level too.
    wanted.ParseResponseInternal(Table(R"({"leaves": [], "grid": [[]]})"), true);
    ASSERT_TRUE(wanted.leaves);
    EXPECT_TRUE(wanted.leaves->empty());
    ASSERT_TRUE(wanted.grid && (*wanted.grid)[0]);
    EXPECT_TRUE((*wanted.grid)[0]->empty());

    // A present array is left alone by an empty one.
    Everything kept;
    kept.ParseResponse(Table(R"({"stage_ids": [9]})"), true);
    // Neither creates nor clears: an empty list in a reply cannot be used to empty a member that
    // already has values.
    kept.ParseResponseInternal(Table(R"({"stage_ids": []})"), false);
    EXPECT_EQ(*kept.stageIDs, (std::vector<int32_t>{9}));
}

TEST(ServerObjectFillTest, NestedObjectsArraysAndTables) {
    Everything e;
    e.ParseResponse(Table(R"({
        "leaf": {"name": "a", "count": 2},
        "leaves": [{"name": "b"}, null, 5, {"count": "3"}],
        "counts": {"x": 1, "y": "2", "z": "no", "n": null, "f": 1.5},
        "leaf_table": {"k": {"name": "c"}},
        "nested": {"outer": {"inner": "v", "num": 4}},
        "anything": {"free": [1, "two"]}
    })"), true);
    ASSERT_TRUE(e.leaf);
    EXPECT_EQ(e.leaf->name, "a");
    EXPECT_EQ(e.leaf->count, 2);
    EXPECT_TRUE(e.leaf->IsPopulated());
    ASSERT_TRUE(e.leaves);
    // An array keeps one place for each element of the reply. The null and the 5 become null
    // pointers, so callers must check each entry before using it.
    ASSERT_EQ(e.leaves->size(), 4u);
    EXPECT_EQ((*e.leaves)[0]->name, "b");
    EXPECT_FALSE((*e.leaves)[1]);
    EXPECT_FALSE((*e.leaves)[2]);  // not a table: no object
    EXPECT_EQ((*e.leaves)[3]->count, 3);
    ASSERT_TRUE(e.counts);
    // A table, in contrast, drops what does not convert: "z" and "n" leave no entry. "y" is read
    // from its string, and 1.5 rounds to 2.
    EXPECT_EQ(*e.counts, (std::map<std::string, int32_t, std::less<>>{{"x", 1}, {"y", 2}, {"f", 2}}));
    EXPECT_EQ(e.leafTable->at("k")->name, "c");
    EXPECT_EQ(e.nested->at("outer")->at("inner"), "v");
    EXPECT_EQ(e.nested->at("outer")->at("num"), "4");
    EXPECT_EQ(*e.anything.Find("free"), JsonValue(JsonArray{JsonValue(1), JsonValue("two")}));

    // A second filling reuses the nested object and the present table.
    Leaf* before = e.leaf.get();
    // Members missing from the new table keep their values: the leaf's count becomes 9 and its
    // name stays "a". The counts gain "w" next to "x", "y" and "f", which makes four. The object
    // under "k" is merged in the same way.
    e.ParseResponseInternal(Table(R"({"leaf": {"count": 9}, "counts": {"w": 4}, "leaf_table": {"k": {"count": 1}}})"),
                            false);
    EXPECT_EQ(e.leaf.get(), before);
    EXPECT_EQ(e.leaf->name, "a");
    EXPECT_EQ(e.leaf->count, 9);
    EXPECT_EQ(e.counts->size(), 4u);
    EXPECT_EQ(e.leafTable->at("k")->name, "c");
    EXPECT_EQ(e.leafTable->at("k")->count, 1);
}

TEST(ServerObjectWriteTest, UploadableOnlyAtEveryLevel) {
    Everything e;
    e.ParseResponse(Table(R"({"object_id": "id1", "number": 3, "flag": true,
        "leaf": {"name": "a", "count": 2},
        "leaves": [{"name": "b", "count": 5}],
        "leaf_table": {"k": {"name": "c", "count": 1}}})"), true);
    // A container's own mark is not enough: the mark is applied again inside each nested object,
    // so "count" is dropped from the leaf, the list and the table alike.
    JsonObject uploadable = e.GenerateHashTable(true);
    EXPECT_EQ(uploadable, Table(R"({"number": 3, "leaf": {"name": "a"}, "leaves": [{"name": "b"}],
                                    "leaf_table": {"k": {"name": "c"}}})"));

    // The full form includes members that were never set. A null array is written as JSON null,
    // but a null table as an empty object, so a reader cannot tell a null table from an empty one.
    JsonObject full = e.GenerateHashTable(false);
    EXPECT_EQ(*full.Find("object_id"), JsonValue("id1"));
    EXPECT_EQ(*full.Find("big"), JsonValue(int64_t{0}));
    EXPECT_TRUE(full.Find("grid")->IsNull());            // a null array
    EXPECT_EQ(*full.Find("counts"), JsonValue(JsonObject{}));  // a null table
    EXPECT_EQ(*full.Find("leaves"), JsonValue(JsonArray{JsonValue(Table(R"({"name": "b", "count": 5})"))}));

    // What is written fills an equal object.
    Everything copy;
    copy.Clone(e);
    // Comparing the written tables covers each bound member at once, nested ones included.
    EXPECT_EQ(copy.GenerateHashTable(false), full);
}

TEST(ServerObjectDocumentTest, PartialFillingWaitsForPopulate) {
    Everything e;
    // With false, only the document's own fields, such as the id and the update time, are filled
    // now. The rest is held back until Populate, so "number" still has its starting -7.
    e.ParseResponse(Table(R"({"object_id": "d", "object_type": "t", "updated_on": 5, "number": 1})"), false);
    EXPECT_EQ(e.objectID, "d");
    EXPECT_EQ(e.updatedOn, 5);
    EXPECT_EQ(e.number, -7);
    EXPECT_FALSE(e.IsPopulated());
    e.Populate();
    EXPECT_EQ(e.number, 1);
    EXPECT_TRUE(e.IsPopulated());
    // Writing back fills a waiting object first.
    Everything w;
    w.ParseResponse(Table(R"({"number": 8})"), false);
    // If the waiting table were not applied first, the starting -7 would be written in place of 8.
    EXPECT_EQ(*w.GenerateHashTable(true).Find("number"), JsonValue(8));
}

namespace {
// Stands for a cached document that refuses to be replaced.
class Sticky : public ServerObjectDocument {
public:
    bool DisableOverwriteCache() const override { return true; }
};
}  // namespace

TEST(ServerObjectDocumentTest, NewerThan) {
    Everything cached, incoming;
    cached.updatedOn = 100;
    incoming.updatedOn = 101;
    // The comparison is strict: 101 is newer than 100, but an equal time is not, so an unchanged
    // document does not count as newer.
    EXPECT_TRUE(incoming.IsNewer(&cached));
    incoming.updatedOn = 100;
    EXPECT_FALSE(incoming.IsNewer(&cached));
    // With nothing to compare against, or an object that is not a document and so has no update
    // time, the incoming one counts as newer.
    EXPECT_TRUE(incoming.IsNewer(nullptr));
    Leaf notDocument;
    EXPECT_TRUE(incoming.IsNewer(&notDocument));
    Sticky sticky;
    incoming.updatedOn = 1000;
    // The cached object's refusal outweighs any difference in update times.
    EXPECT_FALSE(incoming.IsNewer(&sticky));
}

namespace {
// Two empty classes are enough to tell which one the factory made. They belong to this test, as
// does the type name, because registrations are shared by the whole process.
class FirstKind : public ServerObjectDocument {};
class SecondKind : public ServerObjectDocument {};
}  // namespace

TEST(ServerObjectFactoryTest, FirstRegistrationOfANameWins) {
    EXPECT_TRUE(ServerObjectFactory::RegisterType<FirstKind>("factory_test_kind"));
    EXPECT_FALSE(ServerObjectFactory::RegisterType<SecondKind>("factory_test_kind"));
    // The refused registration must not have replaced the first one.
    EXPECT_TRUE(dynamic_cast<FirstKind*>(ServerObjectFactory::CreateInstance("factory_test_kind").get()));
    EXPECT_EQ(ServerObjectFactory::GetObjectType<FirstKind>(), "factory_test_kind");
    // The class that was refused ends up with no type name at all.
    EXPECT_FALSE(ServerObjectFactory::GetObjectType<SecondKind>());
    // Unknown and empty names give null, so a caller has to check the result before using it.
    EXPECT_EQ(ServerObjectFactory::CreateInstance("no_such_kind"), nullptr);
    EXPECT_EQ(ServerObjectFactory::CreateInstance(""), nullptr);

    FirstKind made;
    // Makes a temporary object: it takes the given id and looks up its type name from the factory,
    // so the class has to be registered beforehand.
    made.Initialise("tmp-1");
    EXPECT_TRUE(made.isTempObject);
    EXPECT_EQ(made.objectID, "tmp-1");
    EXPECT_EQ(made.objectType, "factory_test_kind");
}
