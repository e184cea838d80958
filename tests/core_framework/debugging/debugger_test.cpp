/*
 * Checks how the debugger loads its settings asset, that its logging calls stay silent in this
 * build, what a new settings asset contains, and how values are formatted as text. The content
 * root, type registry and asset cache are static state shared by the whole process. Tests that
 * load assets therefore point these at their own content first and put them back afterwards. The
 * types must be registered before Init, which looks the asset up through that registry.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>

#include "core_framework/debugging/debugger.h"
#include "core_framework/debugging/debugger_settings_asset.h"
#include "engine/content/resources.h"
#include "engine/content/type_registry.h"
#include "engine/platform/log.h"
#include "tests/support/temp_folder.h"

using BRCore::JsonArray;
using BRCore::JsonObject;
using BRCore::JsonValue;
using BRCore::Debugging::Debugger;
using BRCore::Debugging::DebuggerSettingsAsset;
using BRCore::Debugging::SharedSystems;

namespace fs = std::filesystem;

namespace {

// Gives each test an empty content root of its own. The settings folder exists but holds no file
// until WriteSettings is called, so the missing-asset case is the starting state.
struct ContentRoot : ::testing::Test {
    test_support::TempFolder folder;
    // A reference into folder, so folder must stay declared above it: members are initialised in
    // declaration order.
    const fs::path& root = folder.Path();
    engine::TypeRegistry registry;
    ContentRoot() {
        fs::create_directories(root / "Resources" / "DebuggerSettings");
        engine::Resources::SetRoot(root);
        engine::Resources::SetRegistry(&registry);
        // Drops assets cached under an earlier root, which would otherwise answer for the same
        // asset path.
        engine::Resources::ClearCache();
        BRCore::Debugging::RegisterDebuggingTypes(registry);
    }
    // Runs before the members are destroyed, so the shared registry pointer is cleared while the
    // registry still exists.
    ~ContentRoot() override {
        engine::Resources::ClearCache();
        engine::Resources::SetRegistry(nullptr);
        engine::Resources::SetRoot({});
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // following Init reads it.
    void WriteSettings(const std::string& text) {
        std::ofstream(root / "Resources" / "DebuggerSettings" / "DebuggerSettings.json") << text;
    }
};

}  // namespace

TEST_F(ContentRoot, InitToleratesAMissingSettingsAssetSilently) {
    // Opened before Init so that lines logged during the failed load would be caught as well.
    engine::LogCapture capture;
    Debugger::Init();
    EXPECT_FALSE(Debugger::SettingsLoaded());
    EXPECT_TRUE(capture.Lines().empty());

    // Logging in this build says nothing.
    Debugger::Log("hello", Debugger::Severity::ERROR);
    Debugger::Warning("careful", SharedSystems::SAVE_DATA);
    Debugger::Error("broken");
    Debugger::Assert(false, "never shown");
    EXPECT_TRUE(capture.Lines().empty());
}

TEST_F(ContentRoot, InitReadsThePresentAsset) {
    // A system may be given by name or by number: 6 reads back as ANALYTICS below.
    WriteSettings(R"({"type": "DebuggerSettingsAsset", "fields": {
        "m_debuggerSettings": [{"m_debugSystem": "SAVE_DATA", "m_isEnabled": true}, {"m_debugSystem": 6}],
        "m_debugConsoleEnabled": true}})");
    Debugger::Init();
    EXPECT_TRUE(Debugger::SettingsLoaded());
    auto asset = engine::Resources::LoadAsset<DebuggerSettingsAsset>("DebuggerSettings/DebuggerSettings");
    ASSERT_TRUE(asset);
    // Two entries, not the full list a new asset starts with: the list in the file replaces the
    // default one.
    ASSERT_EQ(asset->m_debuggerSettings.size(), 2u);
    EXPECT_EQ(asset->m_debuggerSettings[0].m_debugSystem, SharedSystems::SAVE_DATA);
    EXPECT_EQ(asset->m_debuggerSettings[1].SystemName(), "ANALYTICS");
}

TEST(DebuggerSettingsAsset, NewAssetHasEverySystemOffSortedByName) {
    DebuggerSettingsAsset asset;
    ASSERT_EQ(asset.m_debuggerSettings.size(), static_cast<size_t>(SharedSystems::MAX_SYSTEMS) + 1);
    EXPECT_EQ(asset.m_debuggerSettings.front().SystemName(), "ADS");
    EXPECT_EQ(asset.m_debuggerSettings.back().SystemName(), "XPSYSTEM");
    for (size_t i = 0; i < asset.m_debuggerSettings.size(); ++i) {
        EXPECT_FALSE(asset.m_debuggerSettings[i].m_isEnabled);
        if (i > 0) {
            // Strictly less, so this rules out duplicate names as well as wrong order.
            EXPECT_LT(asset.m_debuggerSettings[i - 1].SystemName(), asset.m_debuggerSettings[i].SystemName());
        }
    }
    asset.SetAllEnabled(true);
    for (const auto& s : asset.m_debuggerSettings) EXPECT_TRUE(s.m_isEnabled);
    EXPECT_EQ(SharedSystems::Name(SharedSystems::GAME_SETTINGS), "GAME_SETTINGS");
    // Assets may store a system as a number, so renumbering the enum would change what existing
    // files mean.
    EXPECT_EQ(static_cast<int>(SharedSystems::GAME_SETTINGS), 30);
    EXPECT_EQ(static_cast<int>(SharedSystems::LOADING), 48);
}

TEST(Debugger, FormattingHelpers) {
    EXPECT_EQ(Debugger::GetTabs(3), "\t\t\t");
    EXPECT_EQ(Debugger::GetTabs(0), "");
    EXPECT_EQ(Debugger::GetTabs(-2), "");
    EXPECT_EQ(Debugger::GetColour(Debugger::Colour::RED), "FF0000FF");
    EXPECT_EQ(Debugger::GetColour(Debugger::Colour::BLUE), "00FFFFFF");
    EXPECT_EQ(Debugger::GetColour(static_cast<Debugger::Colour>(7)), "C0C0C0FF");

    JsonObject inner;
    inner.Set("c", "x");
    JsonObject table;
    table.Set("a", 1);
    table.Set("b", inner);
    table.Set("l", JsonArray{1, JsonValue(std::numeric_limits<double>::quiet_NaN())});
    // Starting at indent 0, members get one tab and nested members two, while each closing bracket
    // returns to its opener's level. NaN, which JSON can't express, is written as a bare nan, so
    // this output is for reading and not for parsing back.
    EXPECT_EQ(Debugger::ServerObjectAsString(table, 0),
              "{\n"
              "\t\"a\": 1,\n"
              "\t\"b\": {\n"
              "\t\t\"c\": \"x\"\n"
              "\t},\n"
              "\t\"l\": [\n"
              "\t\t1,\n"
              "\t\tnan\n"
              "\t]\n"
              "}");

    Debugger::IgnoreStackTrace("trace");
    EXPECT_EQ(Debugger::IgnoredStackTraces().count("trace"), 1u);
}

// Loads the real content directory instead of a temporary one, so adding or renumbering a system
// without updating the shipped file fails here.
TEST(DebuggerSettingsAsset, TheShippedAssetIsANewOneWithEverySystemOff) {
    engine::TypeRegistry registry;
    BRCore::Debugging::RegisterDebuggingTypes(registry);
    engine::Resources::SetRoot(WELLDRIVER_CONTENT_DIR);
    engine::Resources::SetRegistry(&registry);
    engine::Resources::ClearCache();
    Debugger::Init();
    EXPECT_TRUE(Debugger::SettingsLoaded());
    auto shipped = engine::Resources::LoadAsset<DebuggerSettingsAsset>("DebuggerSettings/DebuggerSettings");
    // Shared state is put back before the first ASSERT, since a failing one leaves the test at
    // once and would leave Resources pointing at a destroyed local registry. The asset stays
    // usable through the handle held in shipped.
    engine::Resources::ClearCache();
    engine::Resources::SetRegistry(nullptr);
    engine::Resources::SetRoot({});
    ASSERT_TRUE(shipped);
    const DebuggerSettingsAsset fresh;
    // Must hold before the loop, which indexes the shipped list by the new one's size.
    ASSERT_EQ(shipped->m_debuggerSettings.size(), fresh.m_debuggerSettings.size());
    for (size_t i = 0; i < fresh.m_debuggerSettings.size(); ++i) {
        // Compared position by position, so the shipped file must also keep the name order of a
        // new asset.
        EXPECT_EQ(shipped->m_debuggerSettings[i].m_debugSystem, fresh.m_debuggerSettings[i].m_debugSystem) << i;
        EXPECT_FALSE(shipped->m_debuggerSettings[i].m_isEnabled) << i;
    }
    EXPECT_FALSE(shipped->m_debugConsoleEnabled);
}
