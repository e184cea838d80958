/*
 * Checks the ownership rules of a callable holder that keeps its capture inside itself. Captures
 * that count their own constructions, or a shared pointer whose use count can be read, show when a
 * capture is moved, replaced or released. The holder can be moved but its capture is never copied
 * on the way, and null sources of several kinds must leave it empty.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/inplace_function.h"
#include "engine/core/object.h"

namespace {

// Counts what happens to the one capture a holder owns.
struct Life {
    int live = 0;
    int copies = 0;
    int moves = 0;
    int destroyed = 0;
};

// Both the source and the result of a move count as live until they are destroyed. The Life must
// therefore outlive each Tracked that points to it.
struct Tracked {
    Life* life;
    explicit Tracked(Life* l) : life(l) { ++life->live; }
    Tracked(const Tracked& o) : life(o.life) {
        ++life->live;
        ++life->copies;
    }
    // The source keeps its pointer, so its destructor is counted as well. The final sum of moves
    // and destructions relies on this.
    Tracked(Tracked&& o) noexcept : life(o.life) {
        ++life->live;
        ++life->moves;
    }
    ~Tracked() {
        --life->live;
        ++life->destroyed;
    }
};

// The range is half-open: the holder's first byte is inside, the byte just past its end is not.
bool Inside(const void* p, const void* holder, size_t size) {
    auto* b = static_cast<const unsigned char*>(holder);
    auto* q = static_cast<const unsigned char*>(p);
    return q >= b && q < b + size;
}

TEST(InplaceFunction, HoldsACaptureInPlaceAndMovesItWithoutCopies) {
    engine::Engine engine;
    engine::SceneObject& object = engine.CreateObject("Target");
    Life life;
    std::vector<const void*> seenAt;
    {
        // A Ref (24 bytes) beside a counted capture: over std::function's room.
        engine::Ref<engine::SceneObject> ref(object);
        engine::InplaceFunction<int(int)> f([ref, t = Tracked(&life), &seenAt](int add) {
            seenAt.push_back(&t);
            return (ref.Get() ? 100 : 0) + add;
        });
        ASSERT_TRUE(f);
        // The 100 shows that the Ref still finds its object, and the 1 is the argument. After the
        // object is destroyed, the same callable gives 0 + 4 = 4.
        EXPECT_EQ(f(1), 101);
        ASSERT_EQ(seenAt.size(), 1u);
        EXPECT_TRUE(Inside(seenAt[0], &f, sizeof f)) << "the capture lives in the holder";
        EXPECT_EQ(life.live, 1);

        engine::InplaceFunction<int(int)> moved(std::move(f));
        // A moved-from holder is guaranteed to test as empty here, whereas the standard leaves a
        // moved-from std::function unspecified.
        EXPECT_FALSE(f);
        ASSERT_TRUE(moved);
        EXPECT_EQ(moved(2), 102);
        EXPECT_TRUE(Inside(seenAt[1], &moved, sizeof moved));

        engine::InplaceFunction<int(int)> assigned;
        assigned = std::move(moved);
        EXPECT_FALSE(moved);
        EXPECT_EQ(assigned(3), 103);
        EXPECT_EQ(life.live, 1) << "one capture however often it moves";
        EXPECT_EQ(life.copies, 0);

        engine.DestroyImmediate(object);
        EXPECT_EQ(assigned(4), 4) << "the Ref inside still reads as empty once its target is gone";
    }
    EXPECT_EQ(life.live, 0);
    // One instance is built directly and each move builds one more, with no copies, so there are
    // moves + 1 instances to destroy.
    EXPECT_EQ(life.destroyed, life.moves + 1) << "every instance, moved-from or last, destroyed exactly once";
}

TEST(InplaceFunction, ReplacingResettingAndDestroyingReleaseTheCaptureOnce) {
    auto shared = std::make_shared<int>(7);
    engine::InplaceFunction<void()> f([shared] {});
    EXPECT_EQ(shared.use_count(), 2);
    f = [] {};  // the old capture goes as the new one comes
    EXPECT_EQ(shared.use_count(), 1);

    f = [shared] {};
    f.Reset();
    EXPECT_FALSE(f);
    EXPECT_EQ(shared.use_count(), 1);
    f.Reset();  // twice is harmless

    {
        engine::InplaceFunction<void()> scoped([shared] {});
        engine::InplaceFunction<void()> other = std::move(scoped);
        // The count is the local pointer plus one capture. A move that left a capture behind in
        // scoped would make it 3.
        EXPECT_EQ(shared.use_count(), 2);
    }
    EXPECT_EQ(shared.use_count(), 1);

    f = [shared] {};
    f = nullptr;
    EXPECT_EQ(shared.use_count(), 1);

    // A move-only capture, which std::function cannot hold.
    auto owned = std::make_unique<std::string>("kept");
    std::string seen;
    engine::InplaceFunction<void()> holdsUnique([p = std::move(owned), &seen] { seen = *p; });
    engine::InplaceFunction<void()> next = std::move(holdsUnique);
    next();
    EXPECT_EQ(seen, "kept");
}

TEST(InplaceFunction, EmptyFromNullSources) {
    struct Case {
        const char* what;
        engine::InplaceFunction<void()> f;
        bool set;
    };
    // These sources have types that can hold a callable, so their emptiness shows only in the
    // value at run time and must be tested when the holder is built.
    void (*nullPointer)() = nullptr;
    void (*pointer)() = [] {};
    std::function<void()> emptyFunction;
    int calls = 0;
    std::function<void()> fullFunction = [&calls] { ++calls; };
    Case cases[] = {
        {"default", {}, false},
        {"nullptr", nullptr, false},
        {"null function pointer", nullPointer, false},
        {"function pointer", pointer, true},
        {"empty std::function", emptyFunction, false},
        {"std::function", fullFunction, true},
    };
    for (Case& c : cases) {
        EXPECT_EQ(static_cast<bool>(c.f), c.set) << c.what;
        EXPECT_EQ(c.f == nullptr, !c.set) << c.what;
        if (c.set) c.f();
    }
    // Three empty sources are never called and the plain function pointer does nothing, so the
    // full std::function accounts for the single call.
    EXPECT_EQ(calls, 1);
}

}  // namespace
