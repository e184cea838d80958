// Building object trees from content: "#id" references, templates under a
// parent, and copies of live objects.

#include "content_fixture.h"

namespace engine::test {
namespace {

// The object must carry a Probe: the expectation only reports the object's name, and the pointer
// is dereferenced either way. On an object with several probes this gives the first, which is why
// line-ups such as Second below put the probe to be read at the front.
Probe& ProbeOn(SceneObject& object) {
    Probe* p = object.GetComponent<Probe>();
    EXPECT_NE(p, nullptr) << object.Name();
    return *p;
}

// The path is looked up from the parent's transform, and the child must exist because the result
// is dereferenced after the check. Inactive children are found too: "Hidden" is fetched this way
// below.
SceneObject& Child(SceneObject& parent, std::string_view path) {
    Transform* t = parent.GetTransform().Find(path);
    EXPECT_NE(t, nullptr) << path;
    return t->GetObject();
}

// First names ids that only appear later in the file, so a reference can be bound only once the
// objects after it are known. The same text "#later" yields three different things, chosen by the
// field's type: the object, its transform, or a component that offers the interface.
TEST_F(ContentTest, ReferencesResolveForwardToObjectsTransformsAndComponents) {
    WriteScene("Refs", R"({"objects": [
        {"name": "First", "components": [{"type": "Probe", "fields": {
            "m_other": "#later", "m_target": "#later", "m_peer": "#laterProbe", "m_ping": "#later"}}]},
        {"name": "Second", "id": "later", "components": [
            {"type": "Probe", "id": "laterProbe", "fields": {"m_peer": "#second"}},
            {"type": "Probe", "id": "second"},
            {"type": "Pinger", "fields": {"m_answer": 42}}]}
    ]})");
    ASSERT_TRUE(Scenes().LoadScene("Refs")) << ::testing::PrintToString(Scenes().LastErrors());

    SceneObject* first = m_engine.FindObject("First");
    SceneObject* second = m_engine.FindObject("Second");
    ASSERT_TRUE(first && second);
    Probe& p = ProbeOn(*first);
    EXPECT_EQ(p.m_other.Get(), second);
    EXPECT_EQ(p.m_target.Get(), &second->GetTransform());
    // Second holds two probes and a Pinger, so its object id could not tell the probes apart. The
    // id "laterProbe" picks index 0, and "second" picks index 1 in the check on m_peer further
    // down.
    EXPECT_EQ(p.m_peer.Get(), second->Components()[0].get()) << "a component id names that component";
    ASSERT_TRUE(p.m_ping);
    EXPECT_EQ(p.m_ping->Ping(), 42) << "an object id gives its first component of the interface";
    EXPECT_EQ(ProbeOn(*second).m_peer.Get(), second->Components()[1].get());
    EXPECT_TRUE(p.m_targetSetAtCreation) << "fields are set before any creation hook runs";

    // This destroys at once, so no frame has to pass before the handles read as empty. First is a
    // separate root and stays alive, which keeps p valid for the checks.
    m_engine.DestroyImmediate(*second);
    EXPECT_FALSE(p.m_target) << "references are weak handles";
    EXPECT_FALSE(p.m_ping);
}

// One template is used four times under the same parent, and only the options change: the plain
// use reads its position as local, keepWorld reads it as world, and setWorldPose replaces it.
TEST_F(ContentTest, TemplateUnderAParentTakesItsLocalPoseAndRunsHooksAtOnce) {
    WriteResource("Prefabs/Popup", R"({"name": "Popup", "position": [1, 2, 3], "scale": [2, 2, 2],
        "components": [{"type": "Probe", "fields": {"m_target": "#body"}}],
        "children": [{"name": "Body", "id": "body", "components": [{"type": "Probe"}]},
                     {"name": "Hidden", "active": false, "components": [{"type": "Probe"}]}]})");
    SceneObject& canvas = m_engine.CreateObject("Canvas");
    // Moving the parent off the origin makes local and world positions differ. The template's x of
    // 1 becomes 10 + 1 = 11 in world space, while the local value stays 1.
    canvas.GetTransform().SetPosition({10, 0, 0});
    auto source = Resources::LoadTemplate("Prefabs/Popup");
    ASSERT_NE(source, nullptr);

    SceneObject* popup = InstantiateWith(*source, Options(&canvas.GetTransform()));
    ASSERT_NE(popup, nullptr) << ::testing::PrintToString(m_errors);

    // No frame is stepped before this check, so whatever is in the log was written during the
    // call. Each object gets both of its hooks before its child gets the first one.
    EXPECT_EQ(HookLog(), (std::vector<std::string>{"created Popup", "enabled Popup", "created Body", "enabled Body"}))
        << "hooks ran inside Instantiate, parents first, none on the inactive child";
    EXPECT_EQ(popup->GetTransform().Parent(), &canvas.GetTransform());
    EXPECT_EQ(popup->GetTransform().LocalPosition(), (Vector3{1, 2, 3}));
    EXPECT_EQ(popup->GetTransform().Position(), (Vector3{11, 2, 3}));
    EXPECT_EQ(ProbeOn(*popup).m_target.Get(), &Child(*popup, "Body").GetTransform());
    EXPECT_FALSE(Child(*popup, "Hidden").ActiveSelf());

    // A second use is a separate tree with its own "#body".
    SceneObject* again = InstantiateWith(*source, Options(&canvas.GetTransform()));
    ASSERT_NE(again, nullptr);
    // Ids are scoped to one use of the template. If they were shared, this probe would point at
    // the Body of the first popup.
    EXPECT_EQ(ProbeOn(*again).m_target.Get(), &Child(*again, "Body").GetTransform());

    InstantiateOptions world = Options(&canvas.GetTransform());
    // The template's position is now kept as a world position, so the parent's offset does not
    // shift it. The object still ends at x = 1, which under a parent at x = 10 means a local x of
    // -9.
    world.keepWorld = true;
    SceneObject* placed = InstantiateWith(*source, world);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->GetTransform().Position(), (Vector3{1, 2, 3}));

    InstantiateOptions posed = Options(&canvas.GetTransform());
    // The given pose wins over the template's own (1, 2, 3), and the object is still attached to
    // the canvas. The comparison allows a small distance instead of asking for exact equality.
    posed.setWorldPose = true;
    posed.position = {5, 5, 5};
    SceneObject* atPose = InstantiateWith(*source, posed);
    ASSERT_NE(atPose, nullptr);
    EXPECT_EQ(atPose->GetTransform().Parent(), &canvas.GetTransform());
    EXPECT_NEAR(Vector3::Distance(atPose->GetTransform().Position(), {5, 5, 5}), 0, 1e-4);
}

TEST_F(ContentTest, InactiveTemplateRootDefersHooksUntilActivated) {
    WriteResource("Prefabs/Sleeper", R"({"name": "Sleeper", "active": false, "components": [{"type": "Probe"}]})");
    // The handle from LoadTemplate is a temporary that lives to the end of this full expression,
    // long enough for the call that reads it.
    SceneObject* sleeper = InstantiateWith(*Resources::LoadTemplate("Prefabs/Sleeper"), Options());
    ASSERT_NE(sleeper, nullptr);
    EXPECT_TRUE(HookLog().empty());
    // Both held-back hooks run before SetActive returns, so the log can be read without stepping a
    // frame.
    sleeper->SetActive(true);
    EXPECT_EQ(HookLog(), (std::vector<std::string>{"created Sleeper", "enabled Sleeper"}));
}

// A scene entry that names a template starts from the template's values and replaces only what it
// states. LeftPump changes name and position and gains a Pinger, while the second entry changes
// nothing but its active flag.
TEST_F(ContentTest, SceneUsesTemplatesWithOverrides) {
    WriteResource("Prefabs/Pump", R"({"name": "Pump", "position": [0, 5, 0],
        "components": [{"type": "Probe", "fields": {"m_count": 3}}]})");
    WriteScene("Field", R"({"objects": [
        {"template": "Prefabs/Pump", "id": "left", "name": "LeftPump", "position": [-4, 0, 0],
         "components": [{"type": "Pinger"}]},
        {"template": "Prefabs/Pump", "active": false},
        {"name": "Board", "components": [{"type": "Probe", "fields": {"m_other": "#left"}}]}
    ]})");
    ASSERT_TRUE(Scenes().LoadScene("Field")) << ::testing::PrintToString(Scenes().LastErrors());

    auto roots = Scenes().ActiveScene().RootObjects();
    // The roots come in file order, so indices 0, 1 and 2 below stand for the two template uses
    // and then Board.
    ASSERT_EQ(roots.size(), 3u);
    EXPECT_EQ(roots[0]->Name(), "LeftPump");
    EXPECT_EQ(roots[0]->GetTransform().LocalPosition(), (Vector3{-4, 0, 0}));
    // The value comes from the template's own Probe. The entry's component list adds to the
    // template's components and does not replace them.
    EXPECT_EQ(ProbeOn(*roots[0]).m_count, 3);
    EXPECT_NE(roots[0]->GetComponent<Pinger>(), nullptr) << "a use may add components";
    EXPECT_EQ(roots[1]->Name(), "Pump");
    EXPECT_EQ(roots[1]->GetTransform().LocalPosition(), (Vector3{0, 5, 0})) << "no override keeps the template's";
    EXPECT_FALSE(roots[1]->ActiveSelf());
    // The id "left" is given by the scene entry, not by the template, and it names the root object
    // that this use created.
    EXPECT_EQ(ProbeOn(*roots[2]).m_other.Get(), roots[0]);
}

// The tree is wired in three directions: the root points down to parts of the wheel, the wheel
// points up to the root, and one reference leaves the tree. A copy has to re-aim the first two
// kinds and leave the third alone.
TEST_F(ContentTest, CopyKeepsInnerReferencesInsideAndOuterOnesOnTheirTarget) {
    SceneObject& outside = m_engine.CreateObject("Outside");
    SceneObject& root = m_engine.CreateObject("Truck");
    SceneObject& wheel = m_engine.CreateObject("Wheel", &root.GetTransform());
    wheel.GetTransform().SetLocalPosition({0, -1, 2});
    Probe& rootProbe = root.AddComponent<Probe>();
    Probe& wheelProbe = wheel.AddComponent<Probe>();
    Pinger& pinger = wheel.AddComponent<Pinger>();
    pinger.m_answer = 9;
    // The two-argument form pairs the pointer with the object or component it belongs to. The
    // IPing reference below needs it as well, since the interface pointer is handed over together
    // with its Pinger.
    rootProbe.m_target = Ref<Transform>(&wheel.GetTransform(), wheel);
    rootProbe.m_peer = Ref<Probe>(&wheelProbe);
    rootProbe.m_ping = Ref<IPing>(&pinger, pinger);
    rootProbe.m_other = Ref<SceneObject>(&outside);
    rootProbe.m_speed = 4;
    rootProbe.m_tuning.m_weights = {1, 2};
    wheelProbe.m_other = Ref<SceneObject>(&root);
    // The flag is changed before the log is cleared, so neither this nor the building of the
    // originals shows up in what the copy is checked against.
    wheelProbe.SetEnabled(false);
    HookLog().clear();

    SceneObject* copy = InstantiateWith(root, Options());
    ASSERT_NE(copy, nullptr) << ::testing::PrintToString(m_errors);
    SceneObject& copiedWheel = Child(*copy, "Wheel");
    Probe& copiedRoot = ProbeOn(*copy);
    Probe& copiedWheelProbe = ProbeOn(copiedWheel);

    EXPECT_EQ(copiedRoot.m_target.Get(), &copiedWheel.GetTransform());
    EXPECT_EQ(copiedRoot.m_peer.Get(), &copiedWheelProbe);
    ASSERT_TRUE(copiedRoot.m_ping);
    EXPECT_EQ(copiedRoot.m_ping.Get(), static_cast<IPing*>(copiedWheel.GetComponent<Pinger>()));
    // The answer alone could not tell copy from original, since both pingers give 9. The pointer
    // comparison before it shows that the copy's own Pinger is the one reached.
    EXPECT_EQ(copiedRoot.m_ping->Ping(), 9);
    EXPECT_EQ(copiedRoot.m_other.Get(), &outside) << "a target outside the tree is kept";
    EXPECT_EQ(copiedWheelProbe.m_other.Get(), copy);
    EXPECT_FLOAT_EQ(copiedRoot.m_speed, 4);
    EXPECT_EQ(copiedRoot.m_tuning.m_weights, (std::vector<float>{1, 2}));
    // The enabled flag travels with the copy, which is why the hook log has "created Wheel" but no
    // "enabled Wheel".
    EXPECT_FALSE(copiedWheelProbe.Enabled());
    EXPECT_EQ(copiedWheel.GetTransform().LocalPosition(), (Vector3{0, -1, 2}));
    EXPECT_EQ(copiedRoot.TypeName(), "Probe");
    EXPECT_EQ(HookLog(), (std::vector<std::string>{"created Truck", "enabled Truck", "created Wheel"}))
        << "the copy's hooks ran at once; the disabled probe was created but not enabled";
    EXPECT_EQ(rootProbe.m_target.Get(), &wheel.GetTransform()) << "the original is untouched";
}

// The component that cannot be copied sits on the child, below a root that could be copied by
// itself. The whole call must fail as one, with no half-built tree left in the engine.
TEST_F(ContentTest, CopyOfAnUnregisteredComponentFailsAndLeavesNothing) {
    SceneObject& root = m_engine.CreateObject("Root");
    root.AddComponent<Probe>();
    SceneObject& child = m_engine.CreateObject("Child", &root.GetTransform());
    child.AddComponent<Unlisted>();
    const size_t before = m_engine.ObjectCount();
    HookLog().clear();

    EXPECT_EQ(InstantiateWith(root, Options()), nullptr);
    ASSERT_EQ(m_errors.size(), 1u);
    // The message gives the path from the copied root and a component number that counts from one:
    // Unlisted is the child's only component, so it is #1.
    EXPECT_EQ(m_errors[0], "copy of object \"Root/Child\", component #1: the type is not registered, so it cannot be copied");
    EXPECT_EQ(m_engine.ObjectCount(), before);
    // The root's Probe is copyable, yet none of its hooks ran. Hooks may start only once the
    // entire copy is known to succeed.
    EXPECT_TRUE(HookLog().empty());
}

TEST_F(ContentTest, AnotherInstanceOfATemplateReadsNoFileUntilTheCacheIsCleared) {
    WriteResource("Prefabs/Crate", R"({"name": "Crate", "components": [{"type": "Probe", "fields": {
        "m_speed": 4, "m_label": "crate", "m_popup": "Prefabs/Lid", "m_target": "#lid"}}],
        "children": [{"name": "Lid", "id": "lid", "position": [0, 1, 0], "components": [{"type": "Probe"}]}]})");
    // There are two different Lids. This resource is what m_popup names by path, while m_target's
    // "#lid" names the child inside Crate.
    WriteResource("Prefabs/Lid", R"({"name": "Lid"})");
    auto source = Resources::LoadTemplate("Prefabs/Crate");
    ASSERT_NE(source, nullptr);
    SceneObject* first = InstantiateWith(*source, Options());
    ASSERT_NE(first, nullptr) << ::testing::PrintToString(m_errors);

    // Neither the template nor the path its field names is read again.
    std::filesystem::remove(m_root / "Resources/Prefabs/Crate.json");
    std::filesystem::remove(m_root / "Resources/Prefabs/Lid.json");
    // The file is gone by now, so only the cache can answer, and it must hand back the very same
    // template.
    auto again = Resources::LoadTemplate("Prefabs/Crate");
    ASSERT_EQ(again, source);
    SceneObject* second = InstantiateWith(*again, Options());
    ASSERT_NE(second, nullptr) << ::testing::PrintToString(m_errors);
    ASSERT_NE(second, first);
    // The first instance is checked after the second was made, so a second use that disturbed the
    // first would show here.
    for (SceneObject* made : {first, second}) {
        const Probe& probe = ProbeOn(*made);
        EXPECT_EQ(made->Name(), "Crate");
        EXPECT_EQ(probe.m_speed, 4);
        EXPECT_EQ(probe.m_label, "crate");
        EXPECT_EQ(probe.m_popup.Path(), "Prefabs/Lid");
        EXPECT_EQ(probe.m_target.Get(), &Child(*made, "Lid").GetTransform()) << "each instance points into itself";
        EXPECT_EQ(Child(*made, "Lid").GetTransform().LocalPosition().y, 1);
    }

    // Cleared, the files are looked for again: now they are gone.
    Resources::ClearCache();
    EXPECT_FALSE(Resources::Exists("Prefabs/Lid"));
    // Both source and again still hold the old template, yet the load fails. Clearing drops
    // entries that are in use, unlike UnloadUnused, which keeps held assets.
    EXPECT_EQ(Resources::LoadTemplate("Prefabs/Crate"), nullptr);
    // Written back, they are found (a missing file is never remembered).
    WriteResource("Prefabs/Lid", R"({"name": "Lid"})");
    EXPECT_TRUE(Resources::Exists("Prefabs/Lid"));
}

}  // namespace
}  // namespace engine::test
