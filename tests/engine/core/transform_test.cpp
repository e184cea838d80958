/*
 * Checks how transforms compose through a parent, how reparenting and sibling order behave, how
 * activity is inherited, and that a kept object survives a scene unload. The fixture puts the
 * parent at x = 10, turned 90 degrees about y and scaled by 2, with the child one unit along its
 * z, so expected values can be worked out by hand. No test steps the engine: each change must show
 * at once.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"

using engine::Engine;
using engine::Quaternion;
using engine::SceneObject;
using engine::Vector3;

namespace {

// Compares by component, with a tolerance for the rounding that rotations bring in.
void ExpectNear(const Vector3& a, const Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// Member order matters: the engine must exist before it creates the objects, and the parent before
// the child that is placed under it.
struct Hierarchy : ::testing::Test {
    Engine engine;
    SceneObject& parent = engine.CreateObject("parent");
    SceneObject& child = engine.CreateObject("child", &parent.GetTransform());
    Hierarchy() {
        auto& p = parent.GetTransform();
        p.SetLocalPosition({10, 0, 0});
        p.SetLocalRotation(Quaternion::Euler(0, 90, 0));  // +z turns to +x
        p.SetLocalScale({2, 2, 2});
        child.GetTransform().SetLocalPosition({0, 0, 1});
    }
};

TEST_F(Hierarchy, WorldPlacementComposesThroughParents) {
    auto& c = child.GetTransform();
    // The child's (0, 0, 1) is scaled to (0, 0, 2), turned to (2, 0, 0) and moved by 10 to (12, 0,
    // 0).
    ExpectNear(c.Position(), {12, 0, 0});
    ExpectNear(c.Forward(), {1, 0, 0});
    ExpectNear(c.LossyScale(), {2, 2, 2});
    // A point takes scale, rotation and position, a direction rotation alone, and a vector
    // rotation and scale: 12, 1 and 2 along x for the same input.
    ExpectNear(parent.GetTransform().TransformPoint({0, 0, 1}), {12, 0, 0});
    ExpectNear(parent.GetTransform().TransformDirection({0, 0, 1}), {1, 0, 0});
    ExpectNear(parent.GetTransform().TransformVector({0, 0, 1}), {2, 0, 0});
    ExpectNear(parent.GetTransform().InverseTransformPoint({12, 0, 0}), {0, 0, 1});
    ExpectNear(c.LocalToWorld().MultiplyPoint3x4({0, 0, 0}), c.Position());

    // The offset from the parent is (0, 4, 0); the turn about y leaves it alone and the scale of 2
    // halves it.
    c.SetPosition({10, 4, 0});
    ExpectNear(c.LocalPosition(), {0, 2, 0});
}

TEST_F(Hierarchy, ReparentingKeepsWorldOrLocalPlacementOnRequest) {
    SceneObject& other = engine.CreateObject("other");
    other.GetTransform().SetLocalPosition({0, 5, 0});

    // The new parent is unturned and unscaled at y = 5, so keeping the world placement makes the
    // local position (12, -5, 0) and the local scale 2.
    ASSERT_TRUE(child.GetTransform().SetParent(&other.GetTransform(), true));
    ExpectNear(child.GetTransform().Position(), {12, 0, 0});
    ExpectNear(child.GetTransform().LocalScale(), {2, 2, 2});
    ExpectNear(child.GetTransform().Forward(), {1, 0, 0});

    ASSERT_TRUE(child.GetTransform().SetParent(&parent.GetTransform(), false));
    ExpectNear(child.GetTransform().LocalPosition(), {12, -5, 0});  // the local values stay as they were

    ASSERT_TRUE(child.GetTransform().SetParent(nullptr, true));
    EXPECT_EQ(child.GetScene(), &engine.ActiveScene());
    EXPECT_EQ(child.GetTransform().Parent(), nullptr);
}

TEST_F(Hierarchy, RefusesCyclesAndKeepsSiblingOrder) {
    EXPECT_FALSE(parent.GetTransform().SetParent(&child.GetTransform()));
    EXPECT_FALSE(parent.GetTransform().SetParent(&parent.GetTransform()));
    SceneObject& b = engine.CreateObject("b", &parent.GetTransform());
    SceneObject& c = engine.CreateObject("c", &parent.GetTransform());
    // The order runs child, b, c, then c, child, b once c is moved to the front.
    EXPECT_EQ(c.GetTransform().SiblingIndex(), 2);
    c.GetTransform().SetAsFirstSibling();
    EXPECT_EQ(parent.GetTransform().Child(0), &c.GetTransform());
    EXPECT_EQ(child.GetTransform().SiblingIndex(), 1);
    b.GetTransform().SetSiblingIndex(99);  // clamped to the end
    EXPECT_EQ(b.GetTransform().SiblingIndex(), 2);
    EXPECT_EQ(parent.GetTransform().Find("b"), &b.GetTransform());
    SceneObject& deep = engine.CreateObject("deep", &b.GetTransform());
    EXPECT_EQ(parent.GetTransform().Find("b/deep"), &deep.GetTransform());
    EXPECT_EQ(parent.GetTransform().Find("b/missing"), nullptr);
}

TEST_F(Hierarchy, ParentingUnderAnInactiveObjectDeactivates) {
    SceneObject& off = engine.CreateObject("off");
    off.SetActive(false);
    // Only the inherited state changes; the child's own active flag stays set.
    child.GetTransform().SetParent(&off.GetTransform());
    EXPECT_TRUE(child.ActiveSelf());
    EXPECT_FALSE(child.ActiveInHierarchy());
}

TEST(Persistence, KeptObjectsLiveInThePersistentScene) {
    Engine engine;
    SceneObject& keep = engine.CreateObject("keep");
    engine::Ref<SceneObject> ref(keep);
    engine.KeepAcrossSceneLoads(keep);
    EXPECT_EQ(keep.GetScene(), &engine.PersistentScene());
    // The kept object has already left the active scene, so this unload doesn't take it along.
    engine.UnloadScene(engine.ActiveScene());
    EXPECT_TRUE(ref);
    EXPECT_EQ(engine.FindObject("keep"), &keep);
}

}  // namespace
