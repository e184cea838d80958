/*
 * Tests how language files are chosen, read, versioned and looked up, first through the language
 * manager and in the last test through the text manager above it. Each test writes small JSON
 * files into a temporary content root, has a new manager read them, and compares the answers with
 * the not-found text or the expected one. Files must be on disk before the manager is asked for a
 * language. Managers are made per case because loaded languages stay in them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "engine/content/resources.h"
#include "engine/platform/log.h"
#include "player_services/localisation/localisation_manager.h"
#include "player_services/localisation/text_manager.h"
#include "tests/support/temp_folder.h"

using BRLocalisation::LocalisationManager;

namespace {

const std::string NOT_FOUND{LocalisationManager::FALLBACK_TEXT};

// A content root of its own whose language files the test writes.
class LocalisationTest : public ::testing::Test {
protected:
    // The root has to be in place before a test creates a manager, since language files are
    // resolved under it.
    void SetUp() override { engine::Resources::SetRoot(m_root.Path()); }
    void TearDown() override { engine::Resources::SetRoot({}); }

    // Writes <root>/Resources/<relative>.
    void Write(const std::string& relative, const std::string& text) {
        // Parent folders are made as needed, and existing ones are no error. Writing the same path
        // again replaces the old content.
        const auto file = m_root.Path() / "Resources" / relative;
        std::filesystem::create_directories(file.parent_path());
        // The temporary stream closes at the end of this statement, so the text is on disk when a
        // manager reads it.
        std::ofstream(file) << text;
    }
    // The file of `fileId` holding locale `locale`, version and text table.
    void WriteLanguage(const std::string& fileId, const std::string& locale, int version, const std::string& text) {
        // File id and locale are separate so that a test can let them differ. The text goes in
        // unquoted, so it must be a JSON value itself, such as {"Hello": "x"}.
        Write("Configs/Localisation/Localisation_" + fileId + ".txt",
              R"({"locale": ")" + locale + R"(", "version": )" + std::to_string(version) + R"(, "text": )" + text + "}");
    }

    test_support::TempFolder m_root;
};

TEST_F(LocalisationTest, LanguageChoiceFallsBackToTheLanguageThenEnglish) {
    struct Case {
        std::vector<std::string> files;
        std::string device;
        std::string chosen;
    };
    // With "pt_BR" the exact file wins when it exists, otherwise the part before the underscore,
    // "pt", is tried, and English comes last. "_fr" has nothing before its underscore, so it ends
    // at English and not at "fr".
    const Case cases[] = {
        {{"fr", "en"}, "fr_CA", "fr"},
        {{"en"}, "fr_CA", "en"},
        {{"pt", "en"}, "pt_BR", "pt"},
        {{"pt_BR", "pt", "en"}, "pt_BR", "pt_BR"},
        {{"de", "en"}, "de", "de"},
        {{"en"}, "en_GB", "en"},
        {{"en"}, "", "en"},
        {{"en"}, "_fr", "en"},
    };
    for (const Case& c : cases) {
        // A manager kept from the previous case could still hold that case's languages and hide a
        // wrong fallback.
        LocalisationManager manager;
        // The text equals the id, so the one expected value checks both the reported language and
        // the table it is served from.
        for (const std::string& id : c.files) WriteLanguage(id, id, 1, R"({"Hello": ")" + id + R"("})");
        manager.SetLanguage(c.device);
        EXPECT_EQ(manager.CurrentLanguageID(), c.chosen) << "device " << c.device;
        EXPECT_EQ(manager.GetString("Hello"), c.chosen) << "device " << c.device;
        // Clears the files but not the root, so the next case sees just the languages it lists.
        std::filesystem::remove_all(m_root.Path() / "Resources");
    }
}

TEST_F(LocalisationTest, LanguageIdsThatNameOtherResourcesReadNoFile) {
    // The id comes from the device: a separator or ".." in it must not
    // reach files beside or outside the language folder.
    WriteLanguage("en", "en", 1, R"({"Hello": "en"})");
    // This file lies exactly where "x/evil" would lead if the id were pasted into the file name.
    // The id therefore has to be refused, as a plain "file not found" can't explain the result.
    Write("Configs/Localisation/Localisation_x/evil.txt", R"({"locale": "evil", "version": 1, "text": {"Hello": "evil"}})");
    // The same for "../Localisation_y": the pasted path has a real folder named "Localisation_.."
    // in it.
    Write("Configs/Localisation/Localisation_../Localisation_y.txt",
          R"({"locale": "evil", "version": 1, "text": {"Hello": "evil"}})");
    // "x/evil_GB" tests the fallback step as well, because its part before the underscore is
    // "x/evil", which does exist as a file.
    for (const char* id : {"x/evil", "../Localisation_y", "x\\evil", "..", "x/evil_GB"}) {
        engine::LogCapture log;
        LocalisationManager manager;
        EXPECT_FALSE(manager.ReadLanguageFile(id)) << id;
        // A refused id still leaves a usable language, since the choice goes on to English.
        manager.SetLanguage(id);
        EXPECT_EQ(manager.GetString("Hello"), "en") << id;
        EXPECT_FALSE(manager.DoLanguageExist("evil")) << id;
        EXPECT_EQ(LocalisationManager::FilePath(id), std::nullopt) << id;
    }
}

TEST_F(LocalisationTest, AnOlderFileOfALoadedLocaleIsIgnored) {
    // Three file ids share the locale "de" with versions 4, 3 and 5, so they compete for one entry
    // in the manager.
    WriteLanguage("de", "de", 4, R"({"Hello": "v4"})");
    WriteLanguage("de_old", "de", 3, R"({"Hello": "v3"})");
    WriteLanguage("de_new", "de", 5, R"({"Hello": "v5"})");
    LocalisationManager manager;
    EXPECT_TRUE(manager.ReadLanguageFile("de"));
    // Version 3 is below the loaded 4, so the read reports false and the loaded texts stay.
    EXPECT_FALSE(manager.ReadLanguageFile("de_old"));
    EXPECT_FALSE(manager.ReadLanguageFile("de")) << "the same version again replaces nothing";
    manager.SetLanguage("de");
    EXPECT_EQ(manager.GetCurrentVersion(), 4);
    EXPECT_EQ(manager.GetString("Hello"), "v4");
    // Kept under its "locale", not under the id of the file it came from.
    EXPECT_TRUE(manager.ReadLanguageFile("de_new"));
    EXPECT_FALSE(manager.DoLanguageExist("de_new"));
    // The language is chosen again after the newer file was read, and the lookup then gives
    // version 5's text.
    manager.SetLanguage("de");
    EXPECT_EQ(manager.GetString("Hello"), "v5");
}

TEST_F(LocalisationTest, LookupsAnswerTheTextOrTheNotFoundText) {
    WriteLanguage("en", "en", 1, R"({
        "GDPR": {"Title": "x", "Deep": {"Er": "y"}},
        "Plain": "p",
        "Accent": "Caf\u00e9 \u2014 ok",
        "Utf8": "Größe",
        "Tips": ["a", "b", "c"],
        "Empty": [],
        "Menu": {"Lines": ["only"]}
    })");
    LocalisationManager manager;
    EXPECT_EQ(manager.GetString("Plain"), NOT_FOUND) << "no language chosen yet";
    manager.SetLanguage("en");

    // A dot steps into a nested object: "GDPR.Deep.Er" goes through "GDPR" and "Deep" to "y". A
    // path that ends on an object or a list, steps past a string or has an empty last part gives
    // the not-found text.
    const std::map<std::string, std::string> texts = {
        {"GDPR.Title", "x"},         {"GDPR.Deep.Er", "y"},      {"Plain", "p"},
        {"Accent", "Café — ok"},     {"Utf8", "Größe"},          {"GDPR", NOT_FOUND},
        {"GDPR.Title.More", NOT_FOUND}, {"GDPR.Missing", NOT_FOUND}, {"Missing", NOT_FOUND},
        {"", NOT_FOUND},             {"GDPR.", NOT_FOUND},       {"Tips", NOT_FOUND},
        {"Menu.Lines", NOT_FOUND},
    };
    for (const auto& [key, text] : texts) EXPECT_EQ(manager.GetString(key), text) << "key \"" << key << "\"";

    EXPECT_TRUE(manager.ContainsKey("GDPR"));
    EXPECT_FALSE(manager.ContainsKey("GDPR.Title")) << "only top-level keys count";

    EXPECT_EQ(manager.GetArray("Tips"), (std::vector<std::string>{"a", "b", "c"}));
    // Lists take dotted paths as well. "Lines" alone isn't found, because the search starts at the
    // top level and doesn't look inside "Menu".
    EXPECT_EQ(manager.GetArray("Menu.Lines"), (std::vector<std::string>{"only"}));
    EXPECT_TRUE(manager.GetArray("Lines").empty());
    EXPECT_EQ(manager.GetArrayCount("Tips"), 3);
    // An unknown key counts as 0 entries, the same as an empty list would.
    EXPECT_EQ(manager.GetArrayCount("Nope"), 0);

    // "Tips" has three entries, so 0 to 2 are valid. Index 3 and the negative index give the
    // not-found text.
    const std::vector<std::pair<int, std::string>> entries = {{0, "a"}, {2, "c"}, {3, NOT_FOUND}, {-1, NOT_FOUND}};
    for (const auto& [index, text] : entries) EXPECT_EQ(manager.GetArrayEntry("Tips", index), text) << index;
    EXPECT_EQ(manager.GetArrayEntry("Nope", 0), NOT_FOUND);
    EXPECT_EQ(manager.GetArrayEntry("Empty", 0), NOT_FOUND);

    EXPECT_EQ(manager.GetArrayRandomEntry("Empty"), NOT_FOUND);
    EXPECT_EQ(manager.GetArrayRandomEntry("Nope"), NOT_FOUND);
    // The pick is random, so one draw could miss an index out of range; repeating makes that
    // likelier to show.
    for (int i = 0; i < 20; ++i) EXPECT_NE(manager.GetArrayRandomEntry("Tips"), NOT_FOUND);
}

TEST_F(LocalisationTest, BrokenFilesAreLoggedAndKeepWhatWasReadUnderTheirLocale) {
    struct Case {
        std::string file;
        bool kept;               // a language "es" exists afterwards
        std::string helloText;   // its "Hello" text when kept
    };
    // The first three have no usable locale: the JSON is cut off, the root is a list, or "locale"
    // is absent. The others name "es" before the error. A bad version stops the read before the
    // texts, so "Hello" is missing, while a bad entry after "Hello" leaves it in place.
    const Case cases[] = {
        {R"({"locale": "es", "version": 1, "text": {"Hello": "hola")", false, ""},
        {R"(["es"])", false, ""},
        {R"({"version": 1, "text": {"Hello": "hola"}})", false, ""},
        {R"({"locale": "es", "version": "two", "text": {"Hello": "hola"}})", true, NOT_FOUND},
        {R"({"locale": "es", "version": 1, "text": {"Hello": "hola", "Bad": [1]}})", true, "hola"},
        {R"({"locale": "es", "version": 1, "text": {"Hello": "hola", "Bad": 7, "Later": "x"}})", true, "hola"},
    };
    for (const Case& c : cases) {
        Write("Configs/Localisation/Localisation_es.txt", c.file);
        engine::LogCapture log;
        LocalisationManager manager;
        // True means that a language was kept, not that the file was free of errors: the kept
        // cases log an error too.
        EXPECT_EQ(manager.ReadLanguageFile("es"), c.kept) << c.file;
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "The text file is not in JSON format, ")) << c.file;
        EXPECT_EQ(manager.DoLanguageExist("es"), c.kept) << c.file;
        if (!c.kept) continue;
        manager.SetLanguage("es");
        EXPECT_EQ(manager.GetString("Hello"), c.helloText) << c.file;
        // The last case alone writes "Later", after the bad entry; in the others it is absent from
        // the file.
        EXPECT_EQ(manager.GetString("Later"), NOT_FOUND) << "reading stops at the first bad field";
    }
}

TEST_F(LocalisationTest, TextManagerServesTheListsAndGuardsEmptyOnes) {
    WriteLanguage("en", "en", 1, R"({"Tips": ["a", "b"], "Empty": [], "Plain": "p"})");
    BRLocalisation::TextManager text;
    // Before Initialise no language is loaded, and lookups must answer with the not-found text and
    // not fail.
    EXPECT_EQ(text.Get("Plain"), NOT_FOUND) << "before Initialise";
    EXPECT_EQ(text.GetRandom("Tips"), NOT_FOUND);
    text.Initialise();  // no device bridge: English
    EXPECT_EQ(text.Get("Plain"), "p");
    EXPECT_EQ(text.GetLocalisedString("Plain"), "p");
    // The second argument is an index from 0, so 1 is "b" and 2 lies past the end of the two
    // entries.
    EXPECT_EQ(text.Get("Tips", 1), "b");
    EXPECT_EQ(text.Get("Tips", 2), NOT_FOUND);
    EXPECT_EQ(text.Count("Tips"), 2);
    EXPECT_EQ(text.GetAll("Tips"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(text.GetRandom("Empty"), NOT_FOUND);
    EXPECT_EQ(text.GetRandom("Unknown"), NOT_FOUND);
    for (int i = 0; i < 10; ++i) {
        // Kept in a variable because a second call could return the other entry, and both
        // comparisons need the same pick.
        const std::string pick = text.GetRandom("Tips");
        EXPECT_TRUE(pick == "a" || pick == "b") << pick;
    }
    EXPECT_TRUE(text.Contains("Plain"));
}

}  // namespace
