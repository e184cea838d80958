// Loading by resource path: safety of the names, data assets and their cache.

#include <filesystem>

#include "content_fixture.h"

namespace engine::test {
namespace {

// The rule is about the text alone, so no root is set and no files are written. Segments must be
// non-empty and neither "." nor "..", with no leading slash, backslash or drive prefix. Dots
// inside a name are fine, as in "level.v2". "Prefabs/.." is refused although it would not leave
// the root.
TEST(ResourcePaths, OnlyRelativeNamesInsideTheRootAreSafe) {
    struct Case {
        const char* path;
        bool safe;
    };
    const Case cases[] = {
        {"Prefabs/Popups/PopUpSettings", true},
        {"Config", true},
        {"Levels/level.v2", true},
        {"", false},
        {"/etc/passwd", false},
        {"../secret", false},
        {"Prefabs/../../secret", false},
        {"Prefabs/..", false},
        {"./Prefabs/X", false},
        {"Prefabs//X", false},
        {"Prefabs/X/", false},
        {"Prefabs\\..\\X", false},
        {"C:/Windows", false},
        {std::string_view("Pre\0fabs", 8).data(), true},  // a C string stops at the NUL: "Pre"
    };
    for (const auto& c : cases) EXPECT_EQ(Resources::IsSafePath(c.path), c.safe) << c.path;
    // The explicit length keeps the NUL and what follows it: 3 + 1 + 4 = 8 characters. The table's
    // const char* passes only the first 3, so the refusal needs this separate check.
    EXPECT_FALSE(Resources::IsSafePath(std::string_view("Pre\0fabs", 8)));
}

// The root is static state shared by the whole process, so the last line puts the default back for
// whatever runs next.
TEST(ResourceRoot, DefaultsToTheSourceTreesContentFolder) {
    if (std::getenv("WELLDRIVER_CONTENT_DIR")) GTEST_SKIP() << "the environment names another root";
    // An empty path stands for "use the default" and is not stored as a root of its own.
    Resources::SetRoot({});
    EXPECT_EQ(Resources::Root(), std::filesystem::path(WELLDRIVER_CONTENT_DIR));
    Resources::SetRoot("/elsewhere");
    EXPECT_EQ(Resources::Root(), std::filesystem::path("/elsewhere"));
    Resources::SetRoot({});
}

TEST_F(ContentTest, PathsThatLeaveTheRootAreRefusedEvenWhenTheFileExists) {
    { std::ofstream(m_base / "secret.json") << R"({"name": "Secret"})"; }
    WriteResource("Inside", R"({"name": "Inside"})");
    // "Link/secret" has no forbidden segment, so its text alone gives no reason to refuse it. It
    // has to be caught by finding out where the link really leads.
    std::filesystem::create_symlink(m_base, m_root / "Resources" / "Link");

    // This ordinary load shows that the refusals below are not caused by a broken root.
    EXPECT_NE(Resources::LoadTemplate("Inside"), nullptr);
    // The three paths try different ways out: climbing by name, passing through the link, and
    // starting from an absolute path. They share one error text, and Exists denies them too, so it
    // does not reveal files outside.
    for (const char* path : {"../../secret", "Link/secret", "/tmp/secret"}) {
        std::string error;
        EXPECT_EQ(Resources::LoadTemplate(path, &error), nullptr) << path;
        EXPECT_EQ(error, "refused resource path \"" + std::string(path) + "\"");
        EXPECT_FALSE(Resources::Exists(path)) << path;
    }
    EXPECT_FALSE(Scenes().CanLoadScene("../Resources/Inside")) << "scene names are held to the same rule";
    // A refused name gives null right away instead of an operation that fails later.
    EXPECT_EQ(Scenes().LoadSceneAsync("../Resources/Inside"), nullptr);
}

TEST_F(ContentTest, CanLoadSceneAnswersWhetherTheFileExists) {
    WriteScene("Boot", R"({"objects": []})");
    WriteScene("Levels/Level1", R"({"objects": []})");
    EXPECT_TRUE(Scenes().CanLoadScene("Boot"));
    EXPECT_TRUE(Scenes().CanLoadScene("Levels/Level1"));
    EXPECT_FALSE(Scenes().CanLoadScene("Main"));
    EXPECT_FALSE(Scenes().CanLoadScene(""));
    EXPECT_FALSE(Scenes().CanLoadScene("Levels")) << "a folder is not a scene";
}

// The two assets name each other through m_next. Resolving that field during loading would never
// end, so the other asset is fetched when Get is called.
TEST_F(ContentTest, AssetsLoadOncePerPathWithTheirFields) {
    WriteResource("Configs/Tuning", R"({"type": "TuningAsset", "fields": {
        "m_title": "Pumps", "m_tuning": {"m_gain": 2}, "m_next": "Configs/Other"}})");
    WriteResource("Configs/Other", R"({"type": "TuningAsset", "fields": {"m_next": "Configs/Tuning"}})");

    auto tuning = Resources::LoadAsset<TuningAsset>("Configs/Tuning");
    ASSERT_NE(tuning, nullptr);
    EXPECT_EQ(tuning->m_title, "Pumps");
    EXPECT_FLOAT_EQ(tuning->m_tuning.m_gain, 2);
    EXPECT_EQ(tuning->TypeName(), "TuningAsset");
    EXPECT_EQ(tuning->ResourcePath(), "Configs/Tuning");
    EXPECT_EQ(tuning->m_loadedCalls, 1);
    EXPECT_EQ(Resources::LoadAsset<TuningAsset>("Configs/Tuning"), tuning) << "one instance per path";

    // Assets that refer to each other in a circle load lazily.
    auto other = tuning->m_next.Get();
    ASSERT_NE(other, nullptr);
    // The circle closes on the instance already in hand, because the second lookup of the path is
    // answered from the cache.
    EXPECT_EQ(other->m_next.Get(), tuning);

    // The result is the number of assets dropped. The locals tuning and other own both of them
    // here, so nothing may go.
    EXPECT_EQ(Resources::UnloadUnused(), 0u) << "both are still held";
}

// Each failure gives null and a text that names its source. A nested field is reported with its
// full dotted name, and "#x" in a number field is simply a value of the wrong kind.
TEST_F(ContentTest, AssetLoadFailuresSayWhy) {
    WriteResource("Configs/Good", R"({"type": "TuningAsset"})");
    WriteResource("Configs/Unknown", R"({"type": "Mystery"})");
    WriteResource("Configs/BadField", R"({"type": "TuningAsset", "fields": {"m_title": 5}})");
    WriteResource("Configs/Ref", R"({"type": "TuningAsset", "fields": {"m_tuning": {"m_gain": "#x"}}})");
    struct Case {
        const char* path;
        const char* error;
    };
    const Case cases[] = {
        {"Configs/Unknown", "content/Resources/Configs/Unknown.json: unknown asset type \"Mystery\""},
        {"Configs/BadField",
         "content/Resources/Configs/BadField.json: asset \"TuningAsset\", field \"m_title\": expected a text"},
        {"Configs/Ref",
         "content/Resources/Configs/Ref.json: asset \"TuningAsset\", field \"m_tuning.m_gain\": expected a number"},
        {"Configs/Missing", "no asset \"Configs/Missing\" (content/Resources/Configs/Missing.json)"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(Resources::LoadAsset<TuningAsset>(c.path, &error), nullptr) << c.path;
        EXPECT_EQ(error, c.error);
    }
    std::string error;
    // The file itself is well formed. Only the requested type differs from the one it declares,
    // and the error names the declared one.
    EXPECT_EQ(Resources::LoadAsset<OtherAsset>("Configs/Good", &error), nullptr);
    EXPECT_EQ(error, "asset \"Configs/Good\" is a \"TuningAsset\", not the type asked for");
}

TEST_F(ContentTest, UnusedResourcesCanBeDropped) {
    WriteResource("Configs/Tuning", R"({"type": "TuningAsset", "fields": {"m_title": "one"}})");
    // The returned owner is a temporary that ends with this statement, so afterwards the cache is
    // the sole owner and the weak pointer can watch it let go.
    std::weak_ptr<TuningAsset> watch = Resources::LoadAsset<TuningAsset>("Configs/Tuning");
    EXPECT_FALSE(watch.expired()) << "the cache holds it";
    EXPECT_EQ(Resources::UnloadUnused(), 1u);
    EXPECT_TRUE(watch.expired());
    WriteResource("Configs/Tuning", R"({"type": "TuningAsset", "fields": {"m_title": "two"}})");
    // Reading "two" shows that the dropped entry was really forgotten and the rewritten file was
    // read again.
    EXPECT_EQ(Resources::LoadAsset<TuningAsset>("Configs/Tuning")->m_title, "two");
}

TEST_F(ContentTest, LoadTextFindsFilesByNameWithOrWithoutExtension) {
    Write("Resources/Texts/en.txt", "hello");
    Write("Resources/Configs/cache.dat", "raw");
    EXPECT_EQ(Resources::LoadText("Texts/en"), "hello");
    EXPECT_EQ(Resources::LoadText("Configs/cache.dat"), "raw");
    EXPECT_EQ(Resources::LoadText("Texts/fr"), std::nullopt);
    // A refused path gives the same empty result as a missing file.
    EXPECT_EQ(Resources::LoadText("../Scenes/x"), std::nullopt);
}

}  // namespace
}  // namespace engine::test
