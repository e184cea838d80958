/*
 * Exercises the list helpers in four groups: random order and picks, index arithmetic, in-place
 * editing, and lists of engine references. The random tests use fixed seeds and count outcomes
 * over many draws, so their tolerances give the same verdict on each run. The others walk one list
 * through several calls, where each expectation depends on the edits before it. Much of the
 * checking concerns the edges: empty lists, indices outside the list, and a list passed as both
 * arguments.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "gameplay_toolkit/helpers/list_extensions.h"

using BRGameplay::ListExtensions;
using Ints = std::vector<int>;

namespace {

TEST(ListExtensions, ShuffleIsAUniformPermutation) {
    engine::Random random(1234);
    // The map is keyed by the resulting order, so its size is the number of distinct orders that
    // came up.
    std::map<Ints, int> seen;
    constexpr int TRIALS = 6000;
    for (int i = 0; i < TRIALS; ++i) {
        Ints list{1, 2, 3};
        ListExtensions::Shuffle(list, random);
        ++seen[list];
    }
    // All six orders, each near a sixth: a draw from [0, n - 1) or [0, count)
    // instead of [0, n) skews or loses orders.
    ASSERT_EQ(seen.size(), 6u);
    // The expected count is 6000 / 6 = 1000 with a standard deviation near 29, so 150 leaves about
    // five deviations for chance.
    for (const auto& [order, count] : seen) EXPECT_NEAR(count, TRIALS / 6, 150);

    int swapped = 0;
    for (int i = 0; i < 1000; ++i) {
        std::vector<std::string> pair{"a", "b"};
        ListExtensions::Shuffle(pair, random);
        // The comparison adds 1 whenever the two items changed places, which should be half of the
        // time.
        swapped += pair[0] == "b";
    }
    EXPECT_NEAR(swapped, 500, 60);

    Ints one{7};
    ListExtensions::Shuffle(one, random);
    EXPECT_EQ(one, Ints{7});
}

TEST(ListExtensions, WeightedPickFollowsTheWeights) {
    engine::Random random(99);
    const std::vector<std::string> items{"zero", "one", "three"};
    std::map<std::string, int> picks;
    // The weights add up to 4, so "one" is due 1/4 of the 4000 draws and "three" 3/4.
    for (int i = 0; i < 4000; ++i) ++picks[ListExtensions::GetRandomWithWeights(items, {0.0f, 1.0f, 3.0f}, random)];
    EXPECT_EQ(picks["zero"], 0);  // only a draw of exactly 0 could land on it
    EXPECT_NEAR(picks["one"], 1000, 100);
    EXPECT_NEAR(picks["three"], 3000, 100);

    // Items without a weight are never picked; nothing to pick gives none.
    for (int i = 0; i < 50; ++i) EXPECT_EQ(ListExtensions::GetRandomWithWeights(Ints{4, 5, 6}, {0.0f, 2.0f}, random), 5);
    EXPECT_EQ(ListExtensions::GetRandomWithWeights(std::vector<std::string>{}, {1.0f}, random), "");
    // All weights zero: r is 0 and the first item reaches it.
    EXPECT_EQ(ListExtensions::GetRandomWithWeights(Ints{4, 5}, {0.0f, 0.0f}, random), 4);
}

TEST(ListExtensions, ExcludingPicksNeverAnswerTheExcluded) {
    engine::Random random(7);
    const std::vector<std::string> items{"a", "b", "c"};
    for (int i = 0; i < 200; ++i) {
        // The type of the second argument selects the rule: a value, an index, a list of values or
        // a predicate.
        EXPECT_NE(ListExtensions::GetRandomExcluding(items, std::string("b"), random), "b");
        EXPECT_NE(ListExtensions::GetRandomExcluding(items, 0, random), "a");
        const auto picked = ListExtensions::GetRandomExcluding(items, std::vector<std::string>{"a", "c"}, random);
        EXPECT_EQ(picked, "b");
        // The predicate works the other way round from the rest: it names the items that may be
        // picked, not those left out.
        EXPECT_EQ(ListExtensions::GetRandomExcluding(items, [](const std::string& s) { return s == "c"; }, random), "c");
    }
    EXPECT_EQ(ListExtensions::GetRandomExcluding(items, 3, random), "a");  // index past the end: the first item
    // A list with a single item yields the empty default, even though that item is not the
    // excluded one.
    EXPECT_EQ(ListExtensions::GetRandomExcluding(std::vector<std::string>{"x"}, std::string("y"), random), "");
    // On a list of ints an int argument names an index.
    for (int i = 0; i < 50; ++i) EXPECT_NE(ListExtensions::GetRandomExcluding(Ints{10, 20}, 1, random), 20);
    // Everything excluded: gives up after count x 100 draws with the last draw.
    const auto any = ListExtensions::GetRandomExcluding(items, items, random);
    // The result here is an excluded item, so all that can be asserted is that it comes from the
    // list. Callers cannot tell this case from a proper pick.
    EXPECT_TRUE(ListExtensions::Contains(items, any));
}

TEST(ListExtensions, IndexOperationsStayInsideTheList) {
    const Ints five{0, 1, 2, 3, 4};
    struct Case {
        int index;
        int clamped;
        int wrapped;
        bool valid;
    };
    // WrapIndex is no modulo: 7 on five items gives 0, not 2, and -3 gives 0 as well. ClampIndex
    // goes to the nearer end instead.
    for (const Case& c : {Case{2, 2, 2, true}, Case{7, 4, 0, false}, Case{5, 4, 0, false}, Case{-3, 0, 0, false},
                          Case{0, 0, 0, true}}) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(ListExtensions::ClampIndex(five, c.index), c.clamped);
        EXPECT_EQ(ListExtensions::WrapIndex(five, c.index), c.wrapped);
        EXPECT_EQ(ListExtensions::IsValidIndex(five, c.index), c.valid);
    }
    // An empty list has no index to clamp to, so -1 comes back and must be checked before use.
    EXPECT_EQ(ListExtensions::ClampIndex(Ints{}, 3), -1);
    EXPECT_FALSE(ListExtensions::IsValidIndex(Ints{}, 0));

    struct Range {
        int start, end;
        Ints filled;  // after Fill with 9
        Ints split;
    };
    // Fill includes the end index and Split leaves it out: 1..3 fills three items but splits off
    // {1, 2}. So 0..5 is too far for Fill, which then changes nothing, yet is the whole list for
    // Split. A range that does not fit is refused, not cut to size.
    for (const Range& r : {Range{1, 3, {0, 9, 9, 9, 4}, {1, 2}}, Range{1, 9, five, {}}, Range{0, 5, five, five},
                           Range{-1, 2, five, {}}, Range{3, 1, five, {}}, Range{4, 4, {0, 1, 2, 3, 9}, {}}}) {
        SCOPED_TRACE(testing::Message() << r.start << ".." << r.end);
        // Fill edits in place, so each case starts from a fresh copy, while Split only reads
        // `five`.
        Ints list = five;
        ListExtensions::Fill(list, 9, r.start, r.end);
        EXPECT_EQ(list, r.filled);
        EXPECT_EQ(ListExtensions::Split(five, r.start, r.end), r.split);
    }
}

TEST(ListExtensions, StackAndSetHelpers) {
    Ints list{3, 1, 3};
    EXPECT_EQ(ListExtensions::Pop(list), 3);
    EXPECT_EQ(list, (Ints{3, 1}));  // the last element goes, not the first equal one
    // Push and Unshift return the new length.
    EXPECT_EQ(ListExtensions::Push(list, 5), 3);
    EXPECT_EQ(ListExtensions::Unshift(list, 8), 4);
    EXPECT_EQ(list, (Ints{8, 3, 1, 5}));
    EXPECT_EQ(ListExtensions::LastItem(list), 5);

    Ints empty;
    // Popping an empty list gives the default value, which for ints looks the same as a stored 0.
    EXPECT_EQ(ListExtensions::Pop(empty), 0);
    EXPECT_EQ(ListExtensions::LastItem(empty), 0);
    EXPECT_FALSE(ListExtensions::CheckList(empty));
    // The cast gives the null pointer a list type, so the element type can be deduced.
    EXPECT_FALSE(ListExtensions::CheckList(static_cast<Ints*>(nullptr)));

    auto odd = [](const int& v) { return v % 2 != 0; };
    EXPECT_EQ(ListExtensions::BRWhere(list, odd), (Ints{3, 1, 5}));
    EXPECT_EQ(ListExtensions::BRFindFirstOrDefault(list, odd), 3);
    EXPECT_EQ(ListExtensions::BRFindFirstOrDefault(list, [](const int& v) { return v > 100; }), 0);

    Ints dup{2, 1, 2, 3, 1};
    // The first occurrence of each value stays where it was: {2, 1, 2, 3, 1} becomes {2, 1, 3}.
    ListExtensions::RemoveDuplicates(dup);
    EXPECT_EQ(dup, (Ints{2, 1, 3}));
    EXPECT_FALSE(ListExtensions::AddIfUnique(dup, 3));
    EXPECT_TRUE(ListExtensions::AddIfUnique(dup, 4));

    Ints more{7, 8};
    ListExtensions::ConcatAndClear(dup, more);
    EXPECT_EQ(dup, (Ints{2, 1, 3, 4, 7, 8}));
    EXPECT_TRUE(more.empty());
    ListExtensions::ConcatAndClear(dup, dup);  // the same list: kept, not lost
    EXPECT_EQ(dup.size(), 6u);
    more = {1};
    // Concatenate returns a new list, so both arguments may be the same one.
    EXPECT_EQ(ListExtensions::Concatenate(more, more), (Ints{1, 1}));

    engine::LogCapture capture;  // debug logging is silent in this build
    ListExtensions::DebugLog(more);
    // The list holds two references that point to nothing, which the call has to tolerate.
    ListExtensions::DebugLog(std::vector<engine::Ref<engine::SceneObject>>(2), 3, 1);
    EXPECT_TRUE(capture.Lines().empty());
}

TEST(ListExtensions, RefListsAreCheckedAndDestroyedLastToFirst) {
    engine::Engine engine;
    std::vector<engine::Ref<engine::SceneObject>> objects{&engine.CreateObject("a"), &engine.CreateObject("b")};
    EXPECT_TRUE(ListExtensions::AreAllItemsValid(objects));
    // The list is emptied at once, but the objects stay findable until the step ends the frame.
    ListExtensions::DestroyAllAndClear(objects);
    EXPECT_TRUE(objects.empty());
    EXPECT_NE(engine.FindObject("a"), nullptr);  // deferred to the end of the frame
    engine.Step();
    EXPECT_EQ(engine.FindObject("a"), nullptr);
    EXPECT_EQ(engine.FindObject("b"), nullptr);

    std::vector<engine::Ref<engine::SceneObject>> stale{&engine.CreateObject("c")};
    // Immediate destruction leaves the reference in the list pointing at a dead object, which
    // AreAllItemsValid has to notice.
    engine.DestroyImmediate(*stale[0].Get());
    EXPECT_FALSE(ListExtensions::AreAllItemsValid(stale));
    // An empty list counts as valid, since there is no item in it that could fail.
    EXPECT_TRUE(ListExtensions::AreAllItemsValid(std::vector<engine::Ref<engine::SceneObject>>{}));
}

}  // namespace
