/*
 * Checks how the data and cache folders are chosen, and that asking for one also creates it. An
 * override wins over the program's own variable, which wins over the XDG variable, which wins over
 * the default below HOME. The fixture clears all five variables and points HOME into a temporary
 * folder, so results depend only on what a test sets. Environment and overrides belong to the
 * process, so TearDown has to put both back.
 */
#include "engine/platform/paths.h"

#include <cstdlib>
#include <fstream>
#include <optional>

#include <gtest/gtest.h>

#include "engine/platform/log.h"
#include "tests/support/temp_folder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Sets the environment for one test and puts it back afterwards.
class PathsTest : public ::testing::Test {
protected:
    static constexpr const char* VARIABLES[] = {"HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "WELLDRIVER_DATA_DIR",
                                                "WELLDRIVER_CACHE_DIR"};

    void SetUp() override {
        for (const char* name : VARIABLES) {
            const char* value = std::getenv(name);
            // The text is copied into a string, since getenv's pointer need not stay good once the
            // variable is unset. An unset variable is kept as nullopt, so TearDown can tell it
            // from one set to empty text.
            m_saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            ::unsetenv(name);
        }
        ::setenv("HOME", (m_folder.Path() / "home").c_str(), 1);
    }

    void TearDown() override {
        SetDataFolderOverride({});
        SetCacheFolderOverride({});
        for (const auto& [name, value] : m_saved) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
    }

    fs::path Root() const { return m_folder.Path(); }

    test_support::TempFolder m_folder;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

TEST_F(PathsTest, ResolutionOrder) {
    // Paths are relative to the test folder; a leading '!' marks a value
    // used literally (a relative path).
    struct Case {
        const char* name;
        const char* ownData;
        const char* ownCache;
        const char* xdgData;
        const char* xdgCache;
        const char* overrideData;
        const char* overrideCache;
        const char* expectedData;
        const char* expectedCache;
    };
    const Case cases[] = {
        {"home defaults", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "home/.local/share/welldriver",
         "home/.cache/welldriver"},
        {"xdg", nullptr, nullptr, "xd", "xc", nullptr, nullptr, "xd/welldriver", "xc/welldriver"},
        {"relative xdg ignored", nullptr, nullptr, "!rel/xd", "!rel/xc", nullptr, nullptr,
         "home/.local/share/welldriver", "home/.cache/welldriver"},
        {"own variable beats xdg", "od", "oc", "xd", "xc", nullptr, nullptr, "od", "oc"},
        {"override beats all", "od", "oc", "xd", "xc", "fd", "fc", "fd", "fc"},
    };
    // "xd" becomes a path below the test folder, while "!rel/xd" becomes just "rel/xd".
    auto value = [this](const char* text) {
        return text[0] == '!' ? std::string(text + 1) : (Root() / text).string();
    };
    auto set = [&](const char* name, const char* text) {
        if (text) {
            ::setenv(name, value(text).c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set("WELLDRIVER_DATA_DIR", c.ownData);
        set("WELLDRIVER_CACHE_DIR", c.ownCache);
        set("XDG_DATA_HOME", c.xdgData);
        set("XDG_CACHE_HOME", c.xdgCache);
        // Both overrides are set for each row, with an empty path meaning none, so nothing carries
        // over from the row before.
        SetDataFolderOverride(c.overrideData ? fs::path(value(c.overrideData)) : fs::path());
        SetCacheFolderOverride(c.overrideCache ? fs::path(value(c.overrideCache)) : fs::path());
        const fs::path data = DataFolder();
        const fs::path cache = CacheFolder();
        EXPECT_EQ(data, Root() / c.expectedData);
        EXPECT_EQ(cache, Root() / c.expectedCache);
        EXPECT_TRUE(fs::is_directory(data));
        EXPECT_TRUE(fs::is_directory(cache));
    }
    // Had a relative XDG value been used, its folder would now exist below the working directory.
    EXPECT_FALSE(fs::exists("rel"));
}

TEST_F(PathsTest, CreatedFoldersAreOwnerOnly) {
    SetDataFolderOverride(Root() / "a" / "b" / "c");
    const fs::path data = DataFolder();
    // Parents made on the way must be as private as the last folder.
    for (const fs::path& folder : {Root() / "a", Root() / "a" / "b", data}) {
        EXPECT_EQ(test_support::Mode(folder), 0700u) << folder;
    }
    // An existing folder keeps the permissions its owner chose.
    fs::create_directory(Root() / "shared");
    // Set explicitly, because the umask cuts down the mode that create_directory gives.
    fs::permissions(Root() / "shared", fs::perms(0755));
    SetCacheFolderOverride(Root() / "shared");
    EXPECT_EQ(test_support::Mode(CacheFolder()), 0755u);
}

TEST_F(PathsTest, FolderThatCannotBeCreatedIsLoggedAndStillNamed) {
    LogCapture log;
    // A regular file in the place of a parent folder makes creation fail even for root, which
    // permissions would not.
    const fs::path file = Root() / "plain-file";
    { std::ofstream(file) << "x"; }
    SetDataFolderOverride(file / "data");
    EXPECT_EQ(DataFolder(), file / "data");
    EXPECT_FALSE(CreatePrivateFolder(file));
    EXPECT_GE(log.Count(LogLevel::Error), 1u);
}

} // namespace
} // namespace engine
