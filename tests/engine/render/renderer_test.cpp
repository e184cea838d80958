// Renderers and materials: who a material change reaches, content files
// naming materials by path or inline, copies of live renderers, bounds, and
// the engine's registration of renderers and colliders.

#include "engine/physics/collider.h"
#include "engine/register_types.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "tests/engine/content/content_fixture.h"

namespace engine::test {
namespace {

const Colour RED{1, 0, 0, 1};
const Colour BLUE{0, 0, 1, 1};

TEST(Renderer, OwnMaterialIsCopiedOnceAndChangesOnlyThatRenderer) {
    Engine engine;
    auto& a = engine.CreateObject("a").AddComponent<MeshRenderer>();
    auto& b = engine.CreateObject("b").AddComponent<MeshRenderer>();
    const auto shared = Material::Create("Oil", RED);
    shared->SetFloat("_WobbleX", 0.5f);
    a.SetSharedMaterial(shared);
    b.SetSharedMaterial(shared);

    // GetMaterial is more than a getter: its first call gives the renderer a copy of the shared
    // material and puts that in its place. GetSharedMaterial only reads what is there. The
    // comparisons here are of pointers, so they tell a copy from the original even when the values
    // are equal.
    const auto own = a.GetMaterial();
    EXPECT_NE(own, shared);
    EXPECT_EQ(a.GetMaterial(), own) << "copied once, then kept";
    EXPECT_EQ(a.GetSharedMaterial(), own) << "the renderer draws with its copy";
    EXPECT_EQ(own->Name(), "Oil (Instance)");
    EXPECT_FLOAT_EQ(own->GetFloat("_WobbleX"), 0.5f);
    // The copy is cut off in both directions: this change must not reach the shared material or b,
    // and the later change to the shared one must not reach the copy.
    own->SetColour(BLUE);
    EXPECT_EQ(shared->GetColour(), RED);
    EXPECT_EQ(b.GetSharedMaterial()->GetColour(), RED);

    shared->SetColour(Colour::Black());
    EXPECT_EQ(b.GetSharedMaterial()->GetColour(), Colour::Black()) << "a shared material reaches every user";
    EXPECT_EQ(own->GetColour(), BLUE);

    // Setting a shared material drops the renderer's own copy, even though it was made from this
    // same material. The next GetMaterial then starts from the shared one again.
    a.SetSharedMaterial(shared);
    EXPECT_FALSE(a.HasOwnMaterial());
    EXPECT_NE(a.GetMaterial(), shared) << "a material shared again is copied again";

    // With no material set, the shared one stays null until GetMaterial creates a white one for
    // this renderer.
    auto& bare = engine.CreateObject("bare").AddComponent<SpriteRenderer>();
    EXPECT_EQ(bare.GetSharedMaterial(), nullptr);
    ASSERT_NE(bare.GetMaterial(), nullptr);
    EXPECT_EQ(bare.GetMaterial()->GetColour(), Colour::White());
}

TEST(Renderer, WorldBoundsFollowTheTransform) {
    Engine engine;
    SceneObject& object = engine.CreateObject("mesh");
    auto& mesh = object.AddComponent<MeshRenderer>();
    // In local space x runs 0..2, y -2..2 and z -3..3.
    mesh.SetLocalBounds(Bounds::FromCentreSize({1, 0, 0}, {2, 4, 6}));
    object.GetTransform().SetPosition({10, 0, 0});
    object.GetTransform().SetLocalScale({2, 1, 1});
    object.GetTransform().SetRotation(Quaternion::Euler({0, 90, 0}));  // local x turns to world -z
    // Scale comes first and makes x 0..4. The turn then lays x along -z, giving z -4..0, and lays
    // z along x, giving -3..3. The position moves that to 7..13.
    const Bounds b = mesh.WorldBounds();
    const Vector3 lo = b.Min(), hi = b.Max();
    EXPECT_NEAR(lo.x, 7, 1e-4f);
    EXPECT_NEAR(hi.x, 13, 1e-4f);
    EXPECT_NEAR(lo.y, -2, 1e-4f);
    EXPECT_NEAR(hi.y, 2, 1e-4f);
    EXPECT_NEAR(lo.z, -4, 1e-4f);
    EXPECT_NEAR(hi.z, 0, 1e-4f);

    // A sprite is flat, so its bounds have no depth.
    auto& sprite = engine.CreateObject("sprite").AddComponent<SpriteRenderer>();
    sprite.SetSize({3, 2});
    EXPECT_EQ(sprite.WorldBounds().Size(), (Vector3{3, 2, 0}));
}

class RenderContentTest : public ContentTest {
protected:
    RenderContentTest() { RegisterEngineTypes(m_registry); }
};

TEST_F(RenderContentTest, MaterialsByPathAreSharedAndInlineOnesAreOwn) {
    // The file gives no name, so the material is called after the last part of its path, "Crude".
    WriteResource("Materials/Crude", R"({"type": "Material", "fields": {"m_colour": [0.1, 0.1, 0.1, 1],
        "m_floats": {"_WobbleX": 0.25}}})");
    // Tank and Pipe name the same path, while Flag writes its material out in place. These are the
    // two ways of ownership compared below.
    WriteScene("Yard", R"({"objects": [
        {"name": "Tank", "components": [{"type": "MeshRenderer", "fields": {
            "m_material": "Materials/Crude", "m_mesh": "Meshes/Tank", "m_boundsSize": [2, 3, 2]}}]},
        {"name": "Pipe", "components": [{"type": "MeshRenderer", "fields": {"m_material": "Materials/Crude"}}]},
        {"name": "Flag", "layer": 4, "components": [
            {"type": "SpriteRenderer", "fields": {"m_material": {"m_name": "Cloth", "m_colour": [1, 0, 0, 1]},
                "m_sprite": "Sprites/Flag", "m_colour": [1, 1, 1, 0.5], "m_flipX": true, "m_size": [2, 1]}},
            {"type": "BoxCollider", "fields": {"m_size": [2, 1, 0.1], "m_isTrigger": true}},
            {"type": "SphereCollider", "fields": {"m_radius": 3}},
            {"type": "CapsuleCollider", "fields": {"m_height": 4, "m_direction": 2}},
            {"type": "MeshCollider", "fields": {"m_vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "m_convex": true}}]}
    ]})");
    ASSERT_TRUE(Scenes().LoadScene("Yard")) << ::testing::PrintToString(Scenes().LastErrors());

    auto* tank = m_engine.FindObject("Tank")->GetComponent<MeshRenderer>();
    auto* pipe = m_engine.FindObject("Pipe")->GetComponent<MeshRenderer>();
    SceneObject& flagObject = *m_engine.FindObject("Flag");
    auto* flag = flagObject.GetComponent<SpriteRenderer>();
    ASSERT_TRUE(tank && pipe && flag);

    ASSERT_NE(tank->GetSharedMaterial(), nullptr);
    // Compared by pointer: two equal materials loaded separately would fail here, and a change to
    // one would not reach the other.
    EXPECT_EQ(tank->GetSharedMaterial(), pipe->GetSharedMaterial()) << "one instance per path";
    EXPECT_EQ(tank->GetSharedMaterial()->Name(), "Crude");
    EXPECT_FLOAT_EQ(tank->GetSharedMaterial()->GetFloat("_WobbleX"), 0.25f);
    EXPECT_FALSE(tank->HasOwnMaterial());
    EXPECT_EQ(tank->Mesh(), "Meshes/Tank");
    EXPECT_EQ(tank->LocalBounds().Size(), (Vector3{2, 3, 2}));

    EXPECT_TRUE(flag->HasOwnMaterial()) << "an inline material is the renderer's own";
    // The inline material already belongs to the renderer, so GetMaterial hands it out as it is. A
    // copy would be called "Cloth (Instance)".
    const auto cloth = flag->GetMaterial();
    EXPECT_EQ(cloth->Name(), "Cloth") << "an own material is not copied again";
    EXPECT_EQ(cloth->GetColour(), RED);
    EXPECT_EQ(flag->Sprite(), "Sprites/Flag");
    // The renderer's own tint, kept apart from the red colour of its material although both fields
    // are called m_colour.
    EXPECT_EQ(flag->GetColour(), (Colour{1, 1, 1, 0.5f}));
    EXPECT_TRUE(flag->FlipX());
    EXPECT_FALSE(flag->FlipY());

    const auto* box = flagObject.GetComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Size(), (Vector3{2, 1, 0.1f}));
    EXPECT_TRUE(box->IsTrigger());
    EXPECT_FLOAT_EQ(flagObject.GetComponent<SphereCollider>()->Radius(), 3);
    // Direction 2 in the file is the z axis.
    EXPECT_EQ(flagObject.GetComponent<CapsuleCollider>()->Direction(), CapsuleCollider::Z);
    EXPECT_TRUE(flagObject.GetComponent<MeshCollider>()->IsConvex());
    EXPECT_EQ(flagObject.GetComponent<MeshCollider>()->Vertices().size(), 3u);

    // A copy keeps sharing the material it had by path and gets its own copy
    // of an own material, with the colours it had at the time.
    tank->GetSharedMaterial()->SetColour(BLUE);
    cloth->SetColour(BLUE);
    // The two copies must differ in kind: the tank's points at the same material as its source,
    // the flag's holds a new one with equal values.
    SceneObject* tankCopy = InstantiateWith(*m_engine.FindObject("Tank"), Options());
    SceneObject* flagCopy = InstantiateWith(flagObject, Options());
    ASSERT_TRUE(tankCopy && flagCopy) << ::testing::PrintToString(m_errors);
    EXPECT_EQ(tankCopy->GetComponent<MeshRenderer>()->GetSharedMaterial(), tank->GetSharedMaterial());
    auto* copiedFlag = flagCopy->GetComponent<SpriteRenderer>();
    ASSERT_NE(copiedFlag->GetSharedMaterial(), nullptr);
    // A different object with the colour of the moment: blue, not the red from the scene file.
    EXPECT_NE(copiedFlag->GetSharedMaterial(), cloth);
    EXPECT_EQ(copiedFlag->GetSharedMaterial()->GetColour(), BLUE);
    EXPECT_TRUE(copiedFlag->HasOwnMaterial());
    EXPECT_TRUE(copiedFlag->FlipX());
}

TEST_F(RenderContentTest, BadMaterialFieldsFailTheLoadNamingTheField) {
    // A resource that exists but describes another type, to tell a wrong type from a missing file.
    WriteResource("Materials/NotOne", R"({"type": "TuningAsset", "fields": {}})");
    // Each material is raw JSON put into the scene text, so paths carry their own quotes while the
    // object and the number 7 stand bare.
    const struct {
        const char* material;
        const char* message;
    } cases[] = {
        {R"("Materials/Missing")", "Materials/Missing.json"},
        {R"("Materials/NotOne")", "not the type asked for"},
        {R"("../outside")", "refused resource path"},
        {R"({"m_colour": "pink"})", "m_material.m_colour"},
        {R"({"m_shine": 1})", "m_shine"},
        {"7", "expected a material path"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.material);
        // The scene is written anew for each case, with the case's JSON between the two halves of
        // the text.
        WriteScene("Bad", std::string(R"({"objects": [{"name": "Tank", "components": [{"type": "MeshRenderer",
            "fields": {"m_material": )") + c.material + "}}]}]}");
        EXPECT_FALSE(Scenes().LoadScene("Bad"));
        // A failed load must not leave a half-built Tank in the engine.
        EXPECT_EQ(m_engine.FindObject("Tank"), nullptr);
        std::string errors;
        // Joined into one text, because the field name and the reason may be in separate messages.
        for (const std::string& e : Scenes().LastErrors()) errors += e + "\n";
        EXPECT_NE(errors.find("m_material"), std::string::npos) << errors;
        EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
    }
}

}  // namespace
}  // namespace engine::test
