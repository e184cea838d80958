/*
 * Compares the English texts with two sources of keys, the framework's own list and the JSON
 * content, and then checks which language a device code leads to. The first two tests share a
 * fixture that points the resource root at the real content before the text manager is
 * initialised. The last test writes a small content root with two languages and takes a fresh
 * facade, device and text manager for each case. The facade and the resource root outlive a test,
 * so both are reset at the end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "core_framework/facades/umbrella.h"
#include "engine/content/resources.h"
#include "player_services/localisation/localisation_keys.h"
#include "player_services/localisation/text_manager.h"
#include "tests/support/temp_folder.h"

using BRLocalisation::LocalisationManager;
using BRLocalisation::TextManager;

namespace {

// A lookup that fails answers with this text instead of throwing, so a missing text is found by
// comparing with it.
const std::string NOT_FOUND{LocalisationManager::FALLBACK_TEXT};

struct Device : BRCore::IDeviceSettings {
    std::string language;
    std::string GetLanguageCode() const override { return language; }
    std::string GetRegion() const override { return ""; }
    bool IsIDFAHardPopUpAvailable() const override { return false; }
    bool IsIDFASoftPopUpAvailable() const override { return false; }
    bool HasStoragePermission() const override { return false; }
};

// Every "m_stringKey" of a UITextLookup anywhere in the JSON tree.
void CollectLookupKeys(const nlohmann::json& node, std::set<std::string>& keys) {
    if (node.is_object()) {
        auto type = node.find("type");
        // Compared as a JSON value, so a "type" that is a number or an object simply doesn't
        // match.
        if (type != node.end() && *type == "UITextLookup") {
            auto fields = node.find("fields");
            // A key that isn't a string makes get throw, which fails the test. {"type":
            // "UITextLookup", "fields": {"m_stringKey": "A"}} inserts "A".
            if (fields != node.end() && fields->contains("m_stringKey")) keys.insert((*fields)["m_stringKey"].get<std::string>());
        }
        // Runs for a matching node too, so lookups nested inside its fields are also collected.
        for (const auto& [name, child] : node.items()) CollectLookupKeys(child, keys);
    } else if (node.is_array()) {
        for (const auto& child : node) CollectLookupKeys(child, keys);
    }
}

class EnglishTextsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // With the facade empty there is no device bridge, and the text manager then takes
        // English.
        BRCore::Umbrella::Reset();
        engine::Resources::SetRoot(WELLDRIVER_CONTENT_DIR);
        m_text.Initialise();
    }
    void TearDown() override {
        BRCore::Umbrella::Reset();
        engine::Resources::SetRoot({});
    }
    TextManager m_text;
};

TEST_F(EnglishTextsTest, EveryFrameworkKeyHasAnEnglishText) {
    ASSERT_EQ(m_text.Manager()->CurrentLanguageID(), "en");
    for (std::string_view key : BRLocalisation::LocalisationKeys::ALL) {
        const std::string text = m_text.Get(std::string(key));
        EXPECT_NE(text, NOT_FOUND) << key;
        // An empty text differs from the not-found text, so the check above would let it pass.
        EXPECT_FALSE(text.empty()) << key;
    }
}

TEST_F(EnglishTextsTest, EveryKeyTheContentLooksUpHasAnEnglishText) {
    std::set<std::string> keys;
    const std::filesystem::path root = WELLDRIVER_CONTENT_DIR;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (entry.path().extension() != ".json") continue;
        std::string error;
        auto json = engine::Resources::ReadJsonFile(entry.path(), &error);
        // Stops the test here because the next step dereferences json. The missing texts below use
        // EXPECT, so one run reports them together.
        ASSERT_TRUE(json) << error;
        // One set per file lets a failure name the file that holds the key; keys gathers them
        // across files.
        std::set<std::string> found;
        CollectLookupKeys(*json, found);
        for (const std::string& key : found) {
            EXPECT_NE(m_text.Get(key), NOT_FOUND) << key << " in " << entry.path();
            keys.insert(key);
        }
    }
    // Without a known key, a walk that found no lookups would pass with nothing checked.
    EXPECT_TRUE(keys.count("StartScreen.TapToPlay")) << "the screens read their texts by key";
}

TEST(TextManagerLanguage, FollowsTheDeviceLanguageCode) {
    test_support::TempFolder root;
    // Each file's "Hello" is its own id, so the text looked up later tells which language was
    // chosen.
    for (const char* id : {"fr", "en"}) {
        const auto file = root.Path() / "Resources/Configs/Localisation" / (std::string("Localisation_") + id + ".txt");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << R"({"locale": ")" << id << R"(", "version": 1, "text": {"Hello": ")" << id << R"("}})";
    }
    engine::Resources::SetRoot(root.Path());
    struct Case {
        bool bridge;
        std::string language;
        std::string hello;
    };
    // "fr_CA" has no file and falls back to "fr"; "de_DE" has neither its own nor a "de" file and
    // ends at "en". An empty code and a missing bridge end there too.
    for (const Case& c : {Case{true, "fr_CA", "fr"}, Case{true, "de_DE", "en"}, Case{true, "", "en"}, Case{false, "", "en"}}) {
        BRCore::Umbrella::Reset();
        Device device;
        device.language = c.language;
        BRCore::Umbrella::InitialiseCoreUmbrella(nullptr, nullptr, c.bridge ? &device : nullptr, nullptr, nullptr,
                                                 nullptr, nullptr, nullptr, nullptr);
        TextManager text;
        text.Initialise();
        EXPECT_EQ(text.Get("Hello"), c.hello) << c.language;
    }
    BRCore::Umbrella::Reset();
    engine::Resources::SetRoot({});
}

}  // namespace
