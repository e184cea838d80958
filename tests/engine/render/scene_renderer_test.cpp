// Drawing on a virtual display: small scenes are drawn by the real renderer
// (OpenGL 3.3 core on Mesa's software rasteriser) and read back. Every check
// samples pixels where the camera or the canvas puts a thing, computed from
// the scene, with a tolerance; nothing compares whole pictures.

#include <cmath>
#include <fstream>
#include <functional>
#include <set>

#include <gtest/gtest.h>

#include "engine/content/resources.h"
#include "engine/core/engine.h"
#include "engine/platform/window.h"
#include "engine/particles/particle_system.h"
#include "engine/render/camera.h"
#include "engine/rope/rope.h"
#include "engine/rope/rope_solver.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/scene_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/display.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_label.h"
#include "tests/support/temp_folder.h"
#include "tests/support/virtual_display.h"

namespace engine::test {
namespace {

// The 2:3 window fixes the numbers worked out below. With a canvas of 1080 units matched on width,
// one unit is 320 / 1080 = 0.296 px, so the canvas is 1620 units tall here and not 1920. Elements
// placed above 1620 would be off screen.
constexpr int WIDTH = 320;
constexpr int HEIGHT = 480;

const Colour SAND{0.91f, 0.79f, 0.56f, 1};
const Colour STEEL{0.56f, 0.64f, 0.72f, 1};
const Colour RED{0.85f, 0.28f, 0.23f, 1};
const Colour SKY{0.2f, 0.3f, 0.9f, 1};

// One window, one engine drawing into it.
class Drawing : public ::testing::Test {
protected:
    // Returns false after recording a failure because gtest's ASSERT macros need a void function;
    // callers wrap the call in ASSERT_TRUE to stop the test. The window comes first, since its GL
    // context must exist before the renderer can load functions through it.
    bool Open() {
        std::string error;
        WindowOptions options;
        options.width = WIDTH;
        options.height = HEIGHT;
        options.vsync = false;
        m_window = Window::Open(options, error);
        if (!m_window) {
            ADD_FAILURE() << error;
            return false;
        }
        m_engine = std::make_unique<Engine>();
        m_window->UpdateDisplay(*m_engine);
        // Borrowed from the engine, never deleted here. It is set before the attach, so TearDown
        // also detaches after an attach that failed.
        m_renderer = &m_engine->GetSubsystem<SceneRenderer>();
        if (!m_renderer->AttachContext(&Window::GetProcAddress, error)) {
            ADD_FAILURE() << error;
            return false;
        }
        return true;
    }
    // Undoes Open in reverse: the renderer lets go of the context while both the engine that owns
    // it and the window still live, then the engine goes, then the window. The null check covers
    // an Open that stopped at the window; resetting an empty unique_ptr does nothing.
    void TearDown() override {
        if (m_renderer) m_renderer->DetachContext();
        m_engine.reset();
        m_window.reset();
    }
    // One call advances the simulation as well as drawing, so physics, ropes and particles have
    // moved by one step when the pixels are read. Expected positions of moving things are
    // therefore taken after this call.
    PixelImage Frame() {
        m_engine->Step();
        return m_renderer->ReadPixels();
    }

    // Pass the same material pointer to several calls to let the renderer batch them; two
    // materials of equal colour are still two materials.
    MeshRenderer& Mesh(const char* name, const char* mesh, Vector3 position, Vector3 scale,
                       std::shared_ptr<Material> material) {
        SceneObject& o = m_engine->CreateObject(name);
        o.GetTransform().SetPosition(position);
        o.GetTransform().SetLocalScale(scale);
        auto& r = o.AddComponent<MeshRenderer>();
        r.SetMesh(mesh);
        r.SetSharedMaterial(std::move(material));
        return r;
    }

    // The eye must differ from the target, or the forward direction would be a zero vector. The 40
    // degree field is vertical: from 10 units away half the height is 10 * tan(20) = 3.64 units,
    // so one unit covers about 240 / 3.64 = 66 px.
    Camera& LookingDown(Vector3 eye, Vector3 target) {
        SceneObject& o = m_engine->CreateObject("camera");
        o.GetTransform().SetPosition(eye);
        o.GetTransform().SetForward(target - eye);
        auto& camera = o.AddComponent<Camera>();
        camera.SetFieldOfView(40);
        camera.SetBackgroundColour(SKY);
        return camera;
    }

    // Declared before the engine so that, even without TearDown, reverse destruction would drop
    // the engine before the window.
    std::unique_ptr<Window> m_window;
    std::unique_ptr<Engine> m_engine;
    SceneRenderer* m_renderer = nullptr;
};

struct Expect {
    const char* what;
    // Counted from the bottom-left corner, y upwards, as WorldToScreenPoint and PixelImage::At are
    // both used here.
    Vector2 at;  // screen pixels
    Colour colour;
    int tolerance;  // per channel, 0..255
};

// Uses EXPECT, so one run reports all the wrong pixels and not just the first. Alpha is not
// compared.
void CheckPixels(const PixelImage& image, const std::vector<Expect>& expectations) {
    for (const Expect& e : expectations) {
        const int x = static_cast<int>(std::lround(e.at.x)), y = static_cast<int>(std::lround(e.at.y));
        const Colour32 got = image.At(x, y);
        const Colour32 want = Colour32::FromColour(e.colour);
        const int dr = std::abs(got.r - want.r), dg = std::abs(got.g - want.g), db = std::abs(got.b - want.b);
        EXPECT_TRUE(dr <= e.tolerance && dg <= e.tolerance && db <= e.tolerance)
            << e.what << " at (" << x << ", " << y << "): got " << int(got.r) << "," << int(got.g) << "," << int(got.b)
            << " want " << int(want.r) << "," << int(want.g) << "," << int(want.b) << " +-" << e.tolerance;
    }
}

// The weights add up to 1, so the result keeps the 0..255 range of the channels.
float Luma(Colour32 c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

TEST_F(Drawing, LitMeshesWithShadowsWhereTheCameraPutsThem) {
    WELLDRIVER_ON_VIRTUAL_DISPLAY();
    ASSERT_TRUE(Open());
    SceneObject& sun = m_engine->CreateObject("sun");
    // Normalising divides by sqrt(0.36 + 1) = 1.166 and gives (0.51, -0.86, 0). A shadow thus
    // moves 0.6 units along +x for each unit of height, and nothing along z.
    const Vector3 lightDirection = Vector3{0.6f, -1.0f, 0.0f}.Normalised();
    sun.GetTransform().SetForward(lightDirection);
    auto& light = sun.AddComponent<Light>();
    light.SetColour(Colour::White());
    light.SetAmbientColour(Colour::White());
    light.SetAmbientIntensity(0.4f);
    light.SetShadowStrength(1.0f);

    // Looks down at 45 degrees, so the top of the picture looks down at about 25 degrees and meets
    // y = 0 near z = 9. The ground ends at z = 8, which leaves a strip of sky there to sample.
    Camera& camera = LookingDown({0, 8, -8}, {0, 0, 0});
    Mesh("ground", "Primitives/Plane", {0, 0, 0}, {16, 1, 16}, Material::Create("sand", SAND));
    // Stands from y = 0 to 3 and from x = -1.3 to -0.7, so its shadow reaches x = -0.7 + 3 * 0.6 =
    // 1.1 on the ground.
    Mesh("pillar", "Primitives/Box", {-1, 1.5f, 0}, {0.6f, 3, 0.6f}, Material::Create("steel", STEEL));
    const auto red = Material::Create("barrel", RED);
    for (float z : {-1.0f, 0.5f, 2.0f, 3.5f}) Mesh("barrel", "Primitives/Cylinder", {1.8f, 0.5f, z}, {1, 1, 1}, red);
    auto green = Material::Create("marker", Colour::Green());
    // Unlit, it ignores the sun and the ambient light, and it is also left out of the shadow pass
    // counted at the end.
    green->SetLit(false);
    Mesh("marker", "Primitives/Sphere", {0, 0.5f, 3}, {1, 1, 1}, green);

    const PixelImage image = Frame();
    ASSERT_EQ(image.width, WIDTH);
    // WELLDRIVER_DUMP=<file.png> keeps the frame for a look when a check fails.
    if (const char* dump = std::getenv("WELLDRIVER_DUMP")) image.WritePng(dump);
    ASSERT_EQ(image.height, HEIGHT);
    auto screen = [&](Vector3 world) {
        const Vector3 p = camera.WorldToScreenPoint(world);
        return Vector2{p.x, p.y};
    };
    // Lit from straight above the top faces: ambient 0.4 plus the light's
    // slant onto an upward face.
    const float up = -lightDirection.y;
    // The factor is 0.4 + 0.857 = 1.257. Steel becomes (0.70, 0.80, 0.91), while the red channels
    // of sand and barrel pass 1 and show as full. The barrel top is clear of the pillar's shadow:
    // the way back to the sun passes x = -0.7 at a height of about 5.2, above the pillar's 3.
    CheckPixels(image, {
                           {"an unlit marker shows its colour as it is", screen({0, 0.5f, 3}), Colour::Green(), 6},
                           {"sky beyond the ground", {WIDTH / 2.0f, HEIGHT - 2.0f}, SKY, 4},
                           {"lit ground", screen({-1, 0, -2.5f}), SAND * (0.4f + up), 10},
                           {"top of a barrel", screen({1.8f, 1.0f, 0.5f}), RED * (0.4f + up), 12},
                           {"top of the pillar", screen({-1, 3.0f, 0}), STEEL * (0.4f + up), 12},
                       });
    // The pillar's shadow falls down the light's way: ground there is darker
    // than open ground, but still lit by the ambient light.
    const Colour32 shade = image.At(int(screen({0.2f, 0, 0}).x), int(screen({0.2f, 0, 0}).y));
    // Open ground lies at z = -2.5, outside the pillar's shadow, which stays within 0.3 of z = 0.
    // The shaded point at x = 0.2 looks back at the sun through heights 1.5 to 2.5, right inside
    // the pillar.
    const Colour32 open = image.At(int(screen({-1.0f, 0, -2.5f}).x), int(screen({-1.0f, 0, -2.5f}).y));
    // Full shadow strength leaves just the ambient 0.4 of the sand's colour, about a third of the
    // open ground's brightness, since the lit red channel is cut at full. That sits well between
    // the two bounds.
    EXPECT_LT(Luma(shade), Luma(open) * 0.75f) << "no shadow behind the pillar";
    EXPECT_GT(Luma(shade), Luma(open) * 0.25f) << "the shadow is not lifted by the ambient light";
    // The other side of the pillar gets the light.
    const Colour32 sunny = image.At(int(screen({-1.6f, 0, 0}).x), int(screen({-1.6f, 0, 0}).y));
    EXPECT_GT(Luma(sunny), Luma(open) * 0.9f);

    // Four barrels share a mesh and a material: one instanced draw.
    const RenderStats& stats = m_renderer->LastFrameStats();
    // The ground, the pillar, four barrels and the marker.
    EXPECT_EQ(stats.meshObjects, 7);
    // Ground, pillar, barrels and marker: the barrels count once.
    EXPECT_EQ(stats.meshBatches, 4);
    EXPECT_EQ(stats.drawCalls, 3 + 4) << "three lit batches cast shadows, four batches are drawn";
}

TEST_F(Drawing, OrthographicCameraInItsViewportAndWorldSpritesLinesParticlesAndRopes) {
    WELLDRIVER_ON_VIRTUAL_DISPLAY();
    ASSERT_TRUE(Open());
    Camera& main = LookingDown({0, 0, -10}, {0, 0, 0});
    main.SetBackgroundColour(Colour::Black());
    // Same eye and target as the main camera, so any difference between the two views comes from
    // projection and viewport.
    Camera& inset = LookingDown({0, 0, -10}, {0, 0, 0});
    inset.SetOrthographic(true);
    inset.SetOrthographicSize(2);
    // A fraction of the window as x, y, width, height: the upper right quarter, pixels 160..320 by
    // 240..480. Samples meant for the main view must stay out of it.
    inset.SetViewportRect({0.5f, 0.5f, 0.5f, 0.5f});
    // The inset must be drawn after the main view, whose black background would otherwise cover
    // it.
    inset.SetDepth(1);
    inset.SetBackgroundColour(SKY);

    // No light is made in this test, so unlit materials are what let flat colours be compared
    // within a tolerance of 4.
    auto unlit = [](Colour c) {
        auto m = Material::Create("flat", c);
        m->SetLit(false);
        return m;
    };
    Mesh("box", "box", {0, 0, 0}, {1, 1, 1}, unlit(Colour::Yellow()));
    SceneObject& spriteObject = m_engine->CreateObject("sprite");
    spriteObject.GetTransform().SetPosition({-1.5f, 0, 0});
    auto& sprite = spriteObject.AddComponent<SpriteRenderer>();
    sprite.SetColour(Colour::Magenta());
    sprite.SetSize({1, 1});
    auto& line = m_engine->CreateObject("line").AddComponent<LineRenderer>();
    line.SetPositions({{1.0f, -1.5f, 0}, {2.0f, -1.5f, 0}});
    line.SetWidthMultiplier(0.3f);
    line.SetSharedMaterial(unlit(Colour::Cyan()));

    SceneObject& puff = m_engine->CreateObject("puff");
    puff.GetTransform().SetPosition({-1.5f, -1.5f, 0});
    auto& particles = puff.AddComponent<ParticleSystem>();
    // No steady emission and a burst of one leave exactly one particle, so index 0 is the one to
    // look for. Its lifetime of 10 s outlasts the single step.
    particles.SetEmissionRate(0);
    particles.SetBurstCount(1);
    particles.SetStartLifetime(10);
    particles.Play();

    SceneObject& hose = m_engine->CreateObject("hose");
    hose.SetActive(false);  // the rope lays its particles out when it first goes live
    hose.GetTransform().SetPosition({-2, 1.5f, 0});
    // The rope is laid out along its object's forward, here +x, so a rest length of 2 takes it
    // from x = -2 to x = 0.
    hose.GetTransform().SetForward({1, 0, 0});
    // Without gravity the unpinned rope keeps its straight line through the step.
    hose.AddComponent<RopeSolver>().SetGravity({0, 0, 0});
    auto& rope = hose.AddComponent<Rope>();
    // Eight particles make seven segments of 2 / 7 = 0.286 units; particle 3 lies at x = -2 + 3 *
    // 0.286 = -1.14, left of the inset.
    rope.SetParticleCount(8);
    rope.SetRestLength(2);
    rope.SetRadius(0.15f);
    rope.SetColour(Colour::Blue());
    hose.SetActive(true);

    const PixelImage image = Frame();
    // Fatal, because the particle list is indexed at 0 further down.
    ASSERT_EQ(particles.ParticleCount(), 1u);
    ASSERT_EQ(rope.ParticleCount(), 8);
    EXPECT_NEAR(rope.GetParticlePosition(7).x, 0.0f, 0.05f) << "the rope lies from x = -2 to 0";
    {
        // The tube is the rope's colour, shaded: blue, darker or lighter.
        const Vector3 p = main.WorldToScreenPoint(rope.GetParticlePosition(3));
        const Colour32 c = image.At(int(p.x), int(p.y));
        EXPECT_TRUE(c.b > 80 && c.r < 30 && c.g < 30) << "no rope tube at its particles: " << int(c.r) << "," << int(c.g) << "," << int(c.b);
        // 0.4 units above the centre line is past the 0.15 radius, so the main camera's black must
        // show there exactly.
        const Vector3 off = main.WorldToScreenPoint(rope.GetParticlePosition(3) + Vector3{0, 0.4f, 0});
        EXPECT_EQ(image.At(int(off.x), int(off.y)), (Colour32{0, 0, 0, 255})) << "the tube is as thick as its particles";
    }
    // Takes the camera as an argument since the same world point lands on different pixels in the
    // two views.
    auto on = [](Camera& c, Vector3 world) {
        const Vector3 p = c.WorldToScreenPoint(world);
        return Vector2{p.x, p.y};
    };
    // The inset's half-height of 2 units fills its 240 px tall viewport.
    const Vector2 insetCentre = on(inset, {0, 0, 0});
    // The inset's points are in pixels of the whole window, not of its viewport: its centre is
    // (240, 360).
    EXPECT_NEAR(insetCentre.x, WIDTH * 0.75f, 1.0f);
    EXPECT_NEAR(insetCentre.y, HEIGHT * 0.75f, 1.0f);
    // 240 px over 4 units is 60 px per unit. The box's edge is then 30 px from the inset's centre,
    // and the sample at 0.7 units is 42 px out, at x = 282, past the box but still inside the
    // window.
    const float insetPixelsPerUnit = HEIGHT * 0.5f / 4.0f;
    // The main view's box is sampled off centre because its middle projects to (160, 240), the
    // very corner of the inset; (-0.3, -0.3) lands near (140, 220). The particle's place is read
    // from the system, since it has moved during the step.
    CheckPixels(image, {
                           {"the box in the main view", on(main, {-0.3f, -0.3f, 0}), Colour::Yellow(), 4},
                           {"the main view's background", on(main, {-1, 2.5f, 0}), Colour::Black(), 4},
                           {"a sprite tinted by its colour", on(main, {-1.5f, 0, 0}), Colour::Magenta(), 4},
                           {"a line in its material's colour", on(main, {1.5f, -1.5f, 0}), Colour::Cyan(), 4},
                           {"the box in the inset", insetCentre, Colour::Yellow(), 4},
                           {"just past the box in the inset", insetCentre + Vector2{insetPixelsPerUnit * 0.7f, 0}, SKY, 4},
                           {"the inset's corner", {WIDTH - 2.0f, HEIGHT - 2.0f}, SKY, 4},
                           {"a particle where it has flown to", on(main, particles.Particles()[0].position), Colour::White(), 12},
                       });
}

// A PNG under a Resources folder of the test's own.
void WriteSprite(const std::filesystem::path& root, const std::string& name, int w, int h,
                 const std::function<Colour32(int, int)>& pixel) {
    PixelImage image;
    image.width = w;
    image.height = h;
    // Four bytes a pixel. The buffer must have its size before Set writes into it, and the cast
    // makes the product a size_t.
    image.rgba.resize(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.Set(x, y, pixel(x, y));
    std::filesystem::create_directories(root / "Resources" / "Sprites");
    std::string error;
    // ASSERT returns from this helper only; the calling test goes on with the failure recorded.
    ASSERT_TRUE(image.WritePng(root / "Resources" / "Sprites" / (name + ".png"), &error)) << error;
}

TEST_F(Drawing, CanvasImagesTextGroupsAndClipping) {
    WELLDRIVER_ON_VIRTUAL_DISPLAY();
    test_support::TempFolder content;
    const Colour32 red{255, 0, 0, 255}, blue{0, 0, 255, 255};
    WriteSprite(content.Path(), "halves", 4, 2, [&](int x, int) { return x < 2 ? red : blue; });
    // Three cells of 64 px a side: a blue middle within a red rim as wide as the border given in
    // the JSON beside it.
    WriteSprite(content.Path(), "frame", 192, 192, [&](int x, int y) {
        const bool edge = x < 64 || y < 64 || x >= 128 || y >= 128;
        return edge ? red : blue;
    });
    {
        // The folder exists already because WriteSprite made it; a stream would not create it. The
        // enclosing block closes the stream, so the text is on disk before the sprite is loaded.
        std::ofstream info(content.Path() / "Resources" / "Sprites" / "frame.sprite.json");
        info << R"({"border": [64, 64, 64, 64]})";
    }
    // The root is static and outlives this test, hence the reset at the end. It is set before any
    // sprite is asked for.
    Resources::SetRoot(content.Path());
    ASSERT_TRUE(Open());

    SceneObject& root = m_engine->CreateObject("canvas");
    Canvas& canvas = root.AddComponent<Canvas>();  // 1080 x 1920 reference, matched on width
    const float k = static_cast<float>(WIDTH) / 1080.0f;
    // An element of `size` canvas units centred at `centre` (canvas units from the bottom-left).
    auto element = [&](const char* name, Transform* parent, Vector2 centre, Vector2 size) -> SceneObject& {
        SceneObject& o = m_engine->CreateObject(name, parent ? parent : &root.GetTransform());
        auto& rt = o.AddComponent<RectTransform>();
        // Both anchors sit on the parent's bottom-left corner, so the size delta is the whole size
        // and the position counts from that corner. For a nested element this is its direct
        // parent: {150, 100} is the middle of a 300 x 200 box.
        rt.SetAnchors({0, 0}, {0, 0});
        rt.SetSizeDelta(size);
        rt.SetAnchoredPosition(centre);
        return o;
    };
    auto image = [&](SceneObject& o, Colour c) -> Image& {
        auto& i = o.AddComponent<Image>();
        i.SetColour(c);
        return i;
    };
    const Colour backdrop{0.1f, 0.1f, 0.2f, 1};
    SceneObject& bg = m_engine->CreateObject("backdrop", &root.GetTransform());
    auto& bgRect = bg.AddComponent<RectTransform>();
    // Anchors on opposite corners with a zero size delta stretch the backdrop over the whole
    // canvas, whatever its height. It is made first, so the later elements are drawn over it.
    bgRect.SetAnchors({0, 0}, {1, 1});
    bgRect.SetSizeDelta({0, 0});
    image(bg, backdrop);

    // Spans x = 70 to 470, so each of the 4 texels is 100 units wide. The samples at 120 and 420
    // are the centres of the first and last texels, away from any blending at the colour change.
    image(element("halves", nullptr, {270, 1500}, {400, 200}), Colour::White()).SetSprite("Sprites/halves");
    image(element("frame", nullptr, {810, 1350}, {400, 400}), Colour::White()).SetSprite("Sprites/frame");
    SceneObject& faded = element("faded", nullptr, {270, 1100}, {300, 200});
    // The group has no graphic of its own; its alpha reaches the white child, which mixes evenly
    // with the backdrop to (0.55, 0.55, 0.6).
    faded.AddComponent<CanvasGroup>().SetAlpha(0.5f);
    image(element("white", &faded.GetTransform(), {150, 100}, {300, 200}), Colour::White());
    Image& bar = image(element("bar", nullptr, {810, 950}, {400, 100}), Colour::Yellow());
    bar.SetType(ImageType::Filled);
    // The bar runs from 610 to 1010 and fills from the left, so yellow stops at 810. The samples
    // at 650 and 970 lie well to either side.
    bar.SetFillAmount(0.5f);
    // Covers x = 390 to 690. The green child is wider, 90 to 990, so the sample at 790 would be
    // green if nothing clipped it.
    SceneObject& mask = element("mask", nullptr, {540, 650}, {300, 300});
    mask.AddComponent<RectMask>();
    image(element("wide", &mask.GetTransform(), {150, 150}, {900, 200}), Colour::Green());
    SceneObject& labelObject = element("label", nullptr, {540, 250}, {900, 300});
    auto& label = labelObject.AddComponent<TextLabel>();
    label.SetText("Tap to play");
    label.SetFontSize(120);
    label.SetColour(Colour::White());

    const PixelImage shot = Frame();
    auto px = [&](float x, float y) { return Vector2{x * k, y * k}; };
    // 64 units are 19 px. The second sample is 25 px in from the frame's left edge: with a plain
    // stretch the rim would take a third of 400 units, about 40 px, and that pixel would still be
    // red.
    const float sliceEdge = 64 * k;  // the frame's border keeps its canvas size
    CheckPixels(shot, {
                          {"the backdrop", px(50, 50), backdrop, 3},
                          {"the sprite's left half", px(120, 1500), Colour::Red(), 8},
                          {"the sprite's right half", px(420, 1500), Colour::Blue(), 8},
                          {"the frame's border", px(810 - 200, 1350) + Vector2{sliceEdge * 0.5f, 0}, Colour::Red(), 8},
                          {"the frame's middle stretches", px(810 - 200, 1350) + Vector2{sliceEdge + 6, 0}, Colour::Blue(), 8},
                          {"half the group's alpha", px(270, 1100), Colour::Lerp(backdrop, Colour::White(), 0.5f), 4},
                          {"the filled half of the bar", px(650, 950), Colour::Yellow(), 3},
                          {"the empty half of the bar", px(970, 950), backdrop, 3},
                          {"inside the mask", px(540, 650), Colour::Green(), 3},
                          {"clipped off by the mask", px(540 + 250, 650), backdrop, 3},
                      });
    // The label's box holds the backdrop and the glyphs' white.
    std::set<uint32_t> colours;
    int whiteish = 0;
    // The label's box, x 90 to 990 and y 100 to 400 in canvas units, is pixels 26 to 292 by 29 to
    // 117.
    for (int y = int(100 * k); y < int(400 * k); ++y)
        for (int x = int(90 * k); x < int(990 * k); ++x) {
            const Colour32 c = shot.At(x, y);
            // Packs the three channels into one number so that a set can count distinct colours;
            // alpha is left out.
            colours.insert(uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b);
            // The backdrop is about (26, 26, 51), so just pixels mostly covered by a glyph pass
            // 200.
            if (c.r > 200 && c.g > 200 && c.b > 200) ++whiteish;
        }
    // Backdrop and pure white alone make two; the smoothed edges of the glyphs add the rest.
    EXPECT_GT(colours.size(), 2u) << "the label's box is one flat colour: no text was drawn";
    EXPECT_GT(whiteish, 50) << "hardly any of the text's white is there";
    // Backdrop, halves, frame, white, bar, wide and label. The "faded" and "mask" objects carry no
    // graphic and do not count.
    EXPECT_EQ(m_renderer->LastFrameStats().uiElements, 7) << "every visible graphic is drawn";
    // Done while the temporary folder still exists, so the static root does not go on naming a
    // deleted folder in later tests.
    Resources::SetRoot({});
}

// Canvases are drawn in the order pointers find them: a world canvas under
// every screen canvas and a nearer world canvas over a farther one, whatever
// order they were made in.
TEST_F(Drawing, ScreenCanvasesOverWorldCanvasesAndNearerBubblesOverFarther) {
    WELLDRIVER_ON_VIRTUAL_DISPLAY();
    ASSERT_TRUE(Open());
    Camera& camera = LookingDown({0, 0, -10}, {0, 0, 0});
    camera.GetObject().SetTag(Camera::MAIN_CAMERA_TAG);

    // The anchors are fractions of the canvas and the size delta is zero, so the colour covers
    // exactly that part: {0, 0} to {0.3, 1} is the left 30 percent at full height.
    auto fill = [&](SceneObject& canvasObject, Vector2 anchorMin, Vector2 anchorMax, Colour colour) {
        SceneObject& o = m_engine->CreateObject("fill", &canvasObject.GetTransform());
        auto& rt = o.AddComponent<RectTransform>();
        rt.SetAnchors(anchorMin, anchorMax);
        rt.SetSizeDelta({0, 0});
        o.AddComponent<Image>().SetColour(colour);
    };
    auto bubble = [&](const char* name, Vector3 at, float worldSide, Colour colour) {
        SceneObject& o = m_engine->CreateObject(name);
        o.GetTransform().SetPosition(at);
        Canvas& c = o.AddComponent<Canvas>();
        c.SetRenderMode(CanvasRenderMode::WorldSpace);
        c.SetWorldSize({100, 100});
        // 100 units of worldSide / 100 each give a square worldSide wide: 0.01 a unit for the near
        // bubble, 0.04 for the far one.
        c.SetUnitSize(worldSide / 100);
        c.SetFaceCamera(true);
        fill(o, {0, 0}, {1, 1}, colour);
    };
    // Made first, so a plain find order would draw it under both bubbles.
    SceneObject& screen = m_engine->CreateObject("pop-up");
    // A negative sort order does not push it under the bubbles, which set none: being a screen
    // canvas decides first.
    screen.AddComponent<Canvas>().SetSortOrder(-5);
    fill(screen, {0, 0}, {0.3f, 1}, Colour::Blue());
    // Made before the far bubble, so drawing in order of creation would hide it. At 5 units away
    // its side of 1 covers pixels 94 to 226 across; the far one, 4 wide at 10 units, covers 28 to
    // 292 and surrounds it.
    bubble("near", {0, 0, -5}, 1.0f, Colour::Green());
    bubble("far", {0, 0, 0}, 4.0f, Colour::Red());

    const PixelImage shot = Frame();
    // The pop-up ends at x = 96, so x = 48 has both it and the far bubble. At x = 256 the far
    // bubble is alone, and at y = 456 the view is above its top edge, near 372.
    CheckPixels(shot, {
                          {"the pop-up over the far bubble", {WIDTH * 0.15f, HEIGHT * 0.5f}, Colour::Blue(), 3},
                          {"the near bubble over the far one", {WIDTH * 0.5f, HEIGHT * 0.5f}, Colour::Green(), 3},
                          {"the far bubble", {WIDTH * 0.8f, HEIGHT * 0.5f}, Colour::Red(), 3},
                          {"the sky around", {WIDTH * 0.8f, HEIGHT * 0.95f}, SKY, 3},
                      });
}

}  // namespace
}  // namespace engine::test
