/*
 * Runs the helpers that work on live scene objects: the element pool, child and layer operations,
 * configuration assets, collision checks and random points in shapes. Each test builds a small
 * scene in its own engine, and several depend on the difference between immediate destruction and
 * the kind that waits for the next engine step. The configuration tests write JSON files to a
 * temporary folder and point the global resource settings at it, so their fixture has to undo that
 * state afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/content/fields.h"
#include "engine/content/resources.h"
#include "engine/content/type_registry.h"
#include "engine/core/engine.h"
#include "engine/physics/layers.h"
#include "engine/platform/log.h"
#include "gameplay_toolkit/helpers/generic_config.h"
#include "gameplay_toolkit/helpers/pool.h"
#include "gameplay_toolkit/helpers/scene_object_extensions.h"
#include "gameplay_toolkit/helpers/transform_extensions.h"
#include "tests/support/temp_folder.h"

using BRGameplay::GenericConfig;
using BRGameplay::Pool;
using BRGameplay::SceneObjectExtensions;
using BRGameplay::TransformExtensions;

namespace {

class PoolItem : public engine::Component {
public:
    int created = 0;
    void OnCreated() override { ++created; }
};

// This exists only to be searched for by type in the parent lookup.
class Marker : public engine::Component {};

TEST(Pool, HandsOutQueuedCopiesAndTakesThemBack) {
    ASSERT_TRUE(engine::TypeRegistry::Instance().RegisterComponent<PoolItem>("PoolItemForTests"));
    engine::Engine engine;
    engine::SceneObject& prototype = engine.CreateObject("Coin");
    PoolItem& item = prototype.AddComponent<PoolItem>();
    engine::SceneObject& shelf = engine.CreateObject("shelf");
    engine::SceneObject& hand = engine.CreateObject("hand");
    hand.GetTransform().SetPosition({10, 0, 0});

    // The arguments are: may not grow, the prototype, two copies up front, and the parent of
    // queued copies. The prototype itself is not queued, so the shelf has exactly two children.
    Pool<PoolItem> pool(false, &item, 2, &shelf.GetTransform());
    ASSERT_EQ(shelf.GetTransform().ChildCount(), 2u);
    for (engine::Transform* child : shelf.GetTransform().Children()) {
        // Copies carry the prototype's name without a suffix.
        EXPECT_EQ(child->GetObject().Name(), "Coin");
        EXPECT_FALSE(child->GetObject().ActiveSelf());
    }

    PoolItem* first = pool.GetElement(&hand.GetTransform(), false);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->GetObject().ActiveSelf());
    EXPECT_EQ(first->GetTransform().Parent(), &hand.GetTransform());
    EXPECT_EQ(first->GetTransform().Position().x, 10.0f);  // local placement kept under the new parent
    // Without a parent argument the element stays where it was queued, under the shelf.
    PoolItem* second = pool.GetElement();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetTransform().Parent(), &shelf.GetTransform());
    EXPECT_EQ(pool.GetElement(), nullptr);  // empty and not dynamic

    pool.ReturnElement(first);
    EXPECT_FALSE(first->GetObject().ActiveSelf());
    EXPECT_EQ(first->GetTransform().Parent(), &shelf.GetTransform());
    EXPECT_EQ(first->GetTransform().Position().x, 10.0f);  // world placement kept on the way back

    // A queued element destroyed by someone else is never handed out.
    engine.DestroyImmediate(first->GetObject());
    // `first` was the only element queued, as `second` is still handed out. The pool has to notice
    // the dead entry and end up with nothing to give.
    EXPECT_EQ(pool.GetElement(), nullptr);

    // Starts with no copies, so the first request must make one, which the pool above could not
    // do.
    Pool<PoolItem> growing(true, &item, 0, &shelf.GetTransform());
    PoolItem* made = growing.GetElement();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetObject().Name(), "Coin");
    growing.ReturnElement(made);
    EXPECT_EQ(growing.QueuedCount(), 1u);
    // The queue is empty straight away; the step that follows lets the destroyed copies leave the
    // shelf before its children are counted.
    growing.Clear();
    engine.Step();
    EXPECT_EQ(growing.QueuedCount(), 0u);
    EXPECT_EQ(shelf.GetTransform().ChildCount(), 1u);  // the handed-out `second` is not the pool's to clear
}

TEST(TransformExtensions, ChildrenAndLayers) {
    engine::Engine engine;
    engine::SceneObject& root = engine.CreateObject("root");
    engine::SceneObject& a = engine.CreateObject("a", &root.GetTransform());
    engine::SceneObject& b = engine.CreateObject("b", &root.GetTransform());
    engine::SceneObject& deep = engine.CreateObject("deep", &b.GetTransform());
    // `deep` stays active itself but now sits below an inactive parent, so it shows whether a walk
    // stops at an inactive branch.
    b.SetActive(false);

    EXPECT_EQ(TransformExtensions::GetFirstLevelChildren(root.GetTransform(), false),
              (std::vector<engine::Transform*>{&a.GetTransform()}));
    EXPECT_EQ(TransformExtensions::GetFirstLevelChildren(root.GetTransform(), true).size(), 2u);

    // The two flags are: include inactive objects, then include children.
    TransformExtensions::SetLayer(root, 5, false, true);
    EXPECT_EQ(root.Layer(), 5);
    EXPECT_EQ(a.Layer(), 5);
    EXPECT_EQ(b.Layer(), 0);  // inactive branch skipped
    EXPECT_EQ(deep.Layer(), 0);
    TransformExtensions::SetLayer(root, 7, true, true);
    EXPECT_EQ(deep.Layer(), 7);
    TransformExtensions::SetLayer(root, 8);
    EXPECT_EQ(a.Layer(), 7);  // without children only the object itself

    // By name: the defaults, a name a game gave, and an unknown name that
    // changes nothing.
    EXPECT_TRUE(TransformExtensions::SetLayer(root, "Water", true, true));
    EXPECT_EQ(deep.Layer(), 4);
    engine::Layers::SetLayerName(9, "Oil");
    // The name was found, so the result is true, although the inactive branch kept its old layer.
    EXPECT_TRUE(TransformExtensions::SetLayer(root, "Oil", false, true));
    EXPECT_EQ(a.Layer(), 9);
    EXPECT_EQ(deep.Layer(), 4);
    {
        // Takes in what the refused names log, so the test output stays clear of it.
        engine::LogCapture quiet;
        EXPECT_FALSE(TransformExtensions::SetLayer(root, "Lava", true, true));
        EXPECT_FALSE(TransformExtensions::SetLayer(root, "", true, true));
    }
    // An unknown or empty name leaves all layers alone, even with both flags set.
    EXPECT_EQ(root.Layer(), 9);
    EXPECT_EQ(deep.Layer(), 4);
    // Layer names are shared by the whole process, so "Oil" has to go before other tests run.
    engine::Layers::ResetToDefaults();

    root.AddComponent<Marker>();
    // The search climbs from `deep` through `b` to `root` and is not stopped by `b` being
    // inactive.
    EXPECT_EQ(SceneObjectExtensions::GetComponentInSelfOrFirstParent<Marker>(deep), root.GetComponent<Marker>());
    EXPECT_EQ(SceneObjectExtensions::GetComponentInSelfOrFirstParent<PoolItem>(deep), nullptr);

    TransformExtensions::DisableAllChildren(root.GetTransform());
    EXPECT_FALSE(a.ActiveSelf());
    TransformExtensions::DestroyAllChildren(root.GetTransform());
    EXPECT_EQ(root.GetTransform().ChildCount(), 2u);  // deferred to the end of the frame
    engine.Step();
    EXPECT_EQ(root.GetTransform().ChildCount(), 0u);
}

class SpeedConfig : public GenericConfig<SpeedConfig> {
public:
    float m_speed = 1.0f;
    // The name given here must match the key in the JSON, since this call ties the file's entry to
    // the member.
    void Reflect(engine::Fields& f) override { f("m_speed", m_speed); }
};

class MissingConfig : public GenericConfig<MissingConfig> {};

struct ConfigTest : ::testing::Test {
    test_support::TempFolder folder;
    // A reference into `folder`, which therefore has to be declared before it.
    const std::filesystem::path& root = folder.Path();
    std::filesystem::path previousRoot = engine::Resources::Root();
    engine::TypeRegistry registry;

    ConfigTest() {
        // An output file stream does not create folders, so without this Write would fail
        // silently.
        std::filesystem::create_directories(root / "Resources" / "Configs");
        engine::Resources::SetRoot(root);
        // Loading goes through this test's own registry, so the types registered below do not stay
        // behind in the shared one.
        engine::Resources::SetRegistry(&registry);
        registry.RegisterAsset<SpeedConfig>("SpeedConfig");
        registry.RegisterAsset<MissingConfig>("MissingConfig");
    }
    // The config instances are static and outlive the fixture, so they are dropped together with
    // the cached assets. The registry is a member, so Resources has to release its pointer before
    // it is destroyed.
    ~ConfigTest() override {
        SpeedConfig::SetInstance(nullptr);
        MissingConfig::SetInstance(nullptr);
        engine::Resources::ClearCache();
        engine::Resources::SetRegistry(nullptr);
        engine::Resources::SetRoot(previousRoot);
    }
    // Writes the wrapper an asset file needs, the type name plus its fields. `fields` is inserted
    // as it is and must already be a JSON object.
    void Write(const std::string& path, const std::string& type, const std::string& fields) {
        std::ofstream(root / "Resources" / (path + ".json")) << R"({"type": ")" << type << R"(", "fields": )" << fields << "}";
    }
    void Write(const std::string& path, float speed) {
        Write(path, "SpeedConfig", R"({"m_speed": )" + std::to_string(speed) + "}");
    }
};

TEST_F(ConfigTest, LoadsByTypeNameThenUnderConfigsAndKeepsIt) {
    engine::LogCapture quiet;
    EXPECT_EQ(MissingConfig::Instance(), nullptr);
    // A failed lookup is not remembered, and asking a second time gives null again.
    EXPECT_EQ(MissingConfig::Instance(), nullptr);
    EXPECT_EQ(quiet.Count(engine::LogLevel::Error), 0u);  // looking again is not an error
    // Each call looks again, so an asset that appears later is found.
    Write("Configs/MissingConfig", "MissingConfig", "{}");
    EXPECT_NE(MissingConfig::Instance(), nullptr);

    Write("Configs/SpeedConfig", 2.5f);
    // Only the file under Configs exists at this point, so this is the fallback path.
    auto fromConfigs = SpeedConfig::Instance();
    ASSERT_NE(fromConfigs, nullptr);
    EXPECT_EQ(fromConfigs->m_speed, 2.5f);
    Write("SpeedConfig", 4.0f);
    EXPECT_EQ(SpeedConfig::Instance(), fromConfigs);  // stays loaded for the run

    // Both layers have to be emptied: the instance held by the class and the asset held by
    // Resources. With either left in place the old speed of 2.5 could come back.
    SpeedConfig::SetInstance(nullptr);
    engine::Resources::ClearCache();
    EXPECT_EQ(SpeedConfig::Instance()->m_speed, 4.0f);  // the type's own path comes first
}

TEST_F(ConfigTest, ValidateDirectoryCreatesMissingFolders) {
    const auto folder = root / "authoring" / "Configs";
    EXPECT_TRUE(SpeedConfig::ValidateDirectory(folder));
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    // A folder that is already there counts as success, so the call can be repeated.
    EXPECT_TRUE(SpeedConfig::ValidateDirectory(folder));
}

}  // namespace

#include "engine/physics/collider.h"
#include "gameplay_toolkit/helpers/collider_extension.h"
#include "gameplay_toolkit/helpers/collision_helper.h"

namespace {

TEST(CollisionHelper, ChecksOnlyNearLiveCollidingObjects) {
    engine::Engine engine;
    auto spawn = [&](const char* name, engine::Vector3 p) -> engine::SceneObject& {
        engine::SceneObject& o = engine.CreateObject(name);
        o.GetTransform().SetPosition(p);
        return o;
    };
    engine::SceneObject& target = spawn("target", {0, 0, 0});
    std::vector<engine::Ref<engine::SceneObject>> others;
    // A target without a collider cannot be tested and is reported as intersecting, even against
    // an empty list.
    EXPECT_TRUE(BRGameplay::CollisionHelper::DoesIntersectWithOtherSpawnedObjects(target, others));  // no collider

    target.AddComponent<engine::SphereCollider>().SetRadius(1.0f);
    engine::SceneObject& bare = spawn("bare", {0, 0, 0});          // overlaps in place, but has no collider
    engine::SceneObject& far = spawn("far", {5, 0, 0});
    far.AddComponent<engine::BoxCollider>().SetSize({10, 1, 1});    // reaches the target from 5 away
    // The target is in its own list and must be skipped, or it would overlap itself.
    others = {&target, &bare, &far};
    // `far` sits 5 away, beyond the limit of 4, so its collider is not examined. With the default
    // limit it is: its box is 10 wide around x = 5, reaches back to x = 0 and meets the sphere.
    EXPECT_FALSE(BRGameplay::CollisionHelper::DoesIntersectWithOtherSpawnedObjects(target, others, 4.0f));
    EXPECT_TRUE(BRGameplay::CollisionHelper::DoesIntersectWithOtherSpawnedObjects(target, others));

    engine::SceneObject& mesh = spawn("rock", {0.5f, 0, 0});
    // The mesh is not marked convex and cannot be tested for overlap. It is 0.5 from the target,
    // near enough that distance does not rule it out.
    mesh.AddComponent<engine::MeshCollider>().SetVertices({{-1, -1, -1}, {1, 1, 1}, {1, -1, 0}, {-1, 1, 0}});
    others = {&mesh, &far};
    engine.DestroyImmediate(far);  // a stale handle is skipped
    engine::LogCapture capture;
    // An object that cannot be tested counts as not overlapping; the only sign is the warning,
    // which names the object.
    EXPECT_FALSE(BRGameplay::CollisionHelper::DoesIntersectWithOtherSpawnedObjects(target, others));
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "Overlapping will happen. rock needs a convex mesh collider"));
}

using BRGameplay::ColliderExtension;

TEST(ColliderExtension, RandomPointsStayInsideTheirShapes) {
    engine::Engine engine;
    engine::Random random(11);
    engine::SceneObject& ball = engine.CreateObject("ball");
    ball.GetTransform().SetPosition({3, 0, 0});
    // The largest axis scale applies in all directions: radius 0.5 x 2 = 1 around the object's
    // position.
    ball.GetTransform().SetLocalScale({2, 1, 1});
    auto& sphere = ball.AddComponent<engine::SphereCollider>();
    sphere.SetRadius(0.5f);
    sphere.SetCentre({100, 0, 0});  // not applied
    // The box is flat, with z from 5 to 5, so a random point must land on that plane exactly to be
    // contained.
    const auto box = engine::Bounds::FromMinMax({-1, 2, 5}, {1, 3, 5});
    float farthest = 0;
    for (int i = 0; i < 500; ++i) {
        const float d = engine::Vector3::Distance(ColliderExtension::RandomPointInSphere(sphere, random), {3, 0, 0});
        EXPECT_LE(d, 1.0f + 1e-5f);
        farthest = std::max(farthest, d);
        EXPECT_TRUE(box.Contains(ColliderExtension::RandomPointInBounds(box, random)));
    }
    // Without the scale no point could be farther out than 0.5, so passing 0.8 shows that it is
    // used.
    EXPECT_GT(farthest, 0.8f);  // the local x scale widens the sphere
}

}  // namespace
