/*
 * Checks how the object cache and the waiting requests survive on disk between starts of the
 * client. A ClientRun loads whatever snapshot its folder holds when it is built, so the tests put
 * objects in one run, write the snapshot and build another run over the same folder to see what
 * comes back. The preference store passed from run to run carries the version, install id and
 * freeze flag that steer the load. Damaged files, a version change and a write killed halfway are
 * covered the same way.
 */
#include "backend_client/server/server_cache.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include <gtest/gtest.h>

#include "backend_client/requests/server_object_factory.h"
#include "backend_client/schemas/player.h"
#include "backend_client/schemas/store_documents.h"
#include "backend_client/server/response_object_handler.h"
#include "backend_client/server/server.h"
#include "core_framework/json/json.h"
#include "core_framework/utilities/application.h"
#include "engine/content/resources.h"
#include "engine/core/engine.h"
#include "engine/platform/gzip.h"
#include "engine/platform/log.h"
#include "engine/platform/preference_store.h"
#include "support/temp_folder.h"

using namespace BRServer;
using BRCore::JsonObject;
using BRCore::JsonValue;

namespace {

// Returns a copy, so the result outlives the decoded value. Text that is not a JSON object gives
// an empty table.
JsonObject Table(std::string_view text) {
    JsonValue v = JSON::JsonDecode(text);
    return v.IsObject() ? *v.GetObject() : JsonObject{};
}

// A file that is missing or cannot be opened reads as an empty string.
std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces an existing file. The stream is a temporary that closes at the end of its statement, so
// a reader straight after it sees the whole content.
void WriteAll(const std::filesystem::path& p, std::string_view bytes) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A run of the backend client over one data folder.
struct ClientRun {
    // Initialise loads the snapshot, so files and preferences must be in place before a run is
    // built. No test here steps the engine, so the address is just a placeholder for the settings.
    explicit ClientRun(const std::filesystem::path& folder, engine::PreferenceStore& prefs)
        : server(engine, prefs, BackendSettings{"http://127.0.0.1:9/", "http://127.0.0.1:9/", {}}) {
        server.Initialise(nullptr, folder);
    }
    ServerCache& Cache() { return *server.GetServerCache(); }
    // The object_type in the JSON picks the class to build, so it must be present and registered.
    // The document is marked for writing to disk before it goes into the cache.
    void Put(const std::string& id, const std::string& json) {
        auto doc = Requests::ServerObjectFactory::CreateInstance(Table(json).Find("object_type")->AsString());
        doc->ParseResponse(Table(json), true);
        doc->SetWriteToDisk(true);
        Cache().SetObject(id, doc);
    }
    std::string Country(const std::string& id) {
        auto item = Cache().GetObject(id);
        auto p = item ? std::dynamic_pointer_cast<Requests::Player>(item->objectData) : nullptr;
        return p ? p->country : "<none>";
    }
    // Declared before the server because the server's constructor takes it, and members are built
    // in this order.
    engine::Engine engine;
    Server server;
};

class ServerCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A content root of our own: no shipped snapshot unless a test writes one.
        engine::Resources::SetRoot(m_content.Path());
        // With the current version and an install id in place, a run counts as a later start of
        // the same build. Otherwise the load would take the path for a new version or a new
        // install.
        m_prefs.SetString(AuthDetails::KEY_GAME_EDITION_VERSION, BRCore::Application::GetApplicationVersion());
        m_prefs.SetString(AuthDetails::KEY_INSTALL_ID, "install");
    }
    // The content root is shared by the process and would still point into this test's folder.
    void TearDown() override { engine::Resources::SetRoot({}); }
    // Generation 1 is the newest snapshot and generation 2 the one before it.
    std::filesystem::path Gz(int n) const { return m_data.Path() / ("velmo_cache.dat.gz" + std::to_string(n)); }

    test_support::TempFolder m_data;
    test_support::TempFolder m_content;
    engine::MemoryPreferenceStore m_prefs;
};

}  // namespace

TEST_F(ServerCacheTest, SnapshotFramingAndRotation) {
    {
        ClientRun run(m_data.Path(), m_prefs);
        run.Put("p1", R"({"object_type": "player", "object_id": "p1", "country": "first"})");
        ASSERT_TRUE(run.Cache().WriteOutSerializeCache());
        // The first write has no earlier snapshot to move aside. The second write moves it to
        // generation 2.
        EXPECT_FALSE(std::filesystem::exists(Gz(2)));
        run.Put("p1", R"({"object_type": "player", "object_id": "p1", "country": "second", "updated_on": 5})");
        ASSERT_TRUE(run.Cache().WriteOutSerializeCache());
    }
    std::string gz1 = ReadAll(Gz(1));
    // Guards the reads of the length and of the two gzip marker bytes at indexes 4 and 5.
    ASSERT_GT(gz1.size(), 6u);
    uint32_t n = 0;
    // The length is stored low byte first: bytes 10 01 00 00 in hex give 0x10 + 0x100 = 272. The
    // cast to uint8_t stops a char of 0x80 or more from being sign-extended and setting the higher
    // bits.
    for (int i = 0; i < 4; ++i) n |= static_cast<uint32_t>(static_cast<uint8_t>(gz1[i])) << (8 * i);
    EXPECT_EQ(static_cast<uint8_t>(gz1[4]), 0x1f);  // a gzip stream follows
    EXPECT_EQ(static_cast<uint8_t>(gz1[5]), 0x8b);
    std::optional<std::string> payload = engine::GzipDecompress(std::string_view(gz1).substr(4));
    ASSERT_TRUE(payload);
    // The prefix counts the bytes of the unpacked payload, not those of the gzip stream after it.
    EXPECT_EQ(payload->size(), n);
    EXPECT_NE(payload->find("second"), std::string::npos);
    EXPECT_NE(ServerCache::Unframe(ReadAll(Gz(2)))->find("first"), std::string::npos);

    ClientRun next(m_data.Path(), m_prefs);
    EXPECT_EQ(next.Country("p1"), "second");
}

TEST_F(ServerCacheTest, FallsBackToTheOlderGenerationAndHonoursFileToLoad) {
    {
        ClientRun run(m_data.Path(), m_prefs);
        run.Put("p1", R"({"object_type": "player", "object_id": "p1", "country": "old"})");
        run.Cache().WriteOutSerializeCache();
        run.Put("p1", R"({"object_type": "player", "object_id": "p1", "country": "new", "updated_on": 5})");
        run.Cache().WriteOutSerializeCache();
    }
    // Both good generations are kept in memory, so that each case can start from the same files
    // whatever an earlier one did to them.
    std::string gz1 = ReadAll(Gz(1)), gz2 = ReadAll(Gz(2));
    struct Case {
        const char* name;
        std::string gz1;
        std::optional<int> fileToLoad;
        std::string expected;
    };
    // Two bytes are too few even for the four-byte length, while half a file has its length but a
    // broken gzip stream. Either way the load falls back to generation 2. The last case picks the
    // older file although the newer one is good.
    const Case cases[] = {
        {"both good", gz1, std::nullopt, "new"},
        {"gz1 truncated to 2 bytes", gz1.substr(0, 2), std::nullopt, "old"},
        {"gz1 cut in the gzip stream", gz1.substr(0, gz1.size() / 2), std::nullopt, "old"},
        {"FILE_TO_LOAD 2", gz1, 2, "old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteAll(Gz(1), c.gz1);
        WriteAll(Gz(2), gz2);
        engine::MemoryPreferenceStore prefs;
        prefs.SetString(AuthDetails::KEY_GAME_EDITION_VERSION, BRCore::Application::GetApplicationVersion());
        prefs.SetString(AuthDetails::KEY_INSTALL_ID, "install");
        if (c.fileToLoad) prefs.SetInt(ServerCache::KEY_FILE_TO_LOAD, *c.fileToLoad);
        ClientRun run(m_data.Path(), prefs);
        EXPECT_EQ(run.Country("p1"), c.expected);
        // The choice of file is used up by one start. Back at -1, the next start takes the normal
        // order again.
        if (c.fileToLoad) EXPECT_EQ(prefs.GetInt(ServerCache::KEY_FILE_TO_LOAD), -1);
    }
}

TEST_F(ServerCacheTest, SnapshotFromTheDiskIsOutsideInput) {
    engine::LogCapture quiet;
    // 200 brackets that are opened one inside another, to run past the depth the decoder accepts.
    std::string deep(200, '[');
    struct Case {
        const char* name;
        std::string bytes;
    };
    std::string huge(4, '\0');
    // The highest byte of the length comes last, so the prefix reads as 0x7f000000, about 2.1
    // billion bytes. A proper gzip stream follows, which leaves the length as the thing that is
    // wrong.
    huge[3] = 0x7f;  // N far above the limit
    const Case cases[] = {
        {"unknown type only",
         ServerCache::Frame(R"({"format": 1, "cache_objects": {"x": {"object_type": "no_such", "data": {}}}})")},
        {"too deep", ServerCache::Frame(R"({"format": 1, "cache_objects": )" + deep + "}")},
        {"frame too large", huge + engine::GzipCompress("{}")},
        {"not a snapshot", ServerCache::Frame("[1, 2, 3]")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the older generation too, so the load has nothing to fall back to and an empty
        // cache shows that the damaged file gave no objects.
        std::filesystem::remove_all(m_data.Path());
        std::filesystem::create_directories(m_data.Path());
        WriteAll(Gz(1), c.bytes);
        ClientRun run(m_data.Path(), m_prefs);
        EXPECT_EQ(run.Cache().ObjectCount(), 0u);
    }
}

TEST_F(ServerCacheTest, SavedRequestsComeBackWithTheirFreezeExemption) {
    {
        ClientRun run(m_data.Path(), m_prefs);
        run.server.SaveNewPlayerCreatedAuthDetails("p1", "key");
        // Pausing keeps the request waiting, and waiting requests are what the snapshot saves.
        run.server.PauseQueue();
        Request consent;
        consent.method = "PUT";
        consent.endpoint = "gdpr";
        consent.uriObject = "consent";
        // Marks the request as one to be written to disk and queued again at the next start.
        consent.retryRequestFromDisk = true;
        consent.ignoreFrozenRequestsFlag = true;
        consent.requestData.args.Set("consent_id", "v3");
        run.server.QueueRequest(consent, "", nullptr, nullptr, nullptr, 0, -1);
        // Set and saved after queueing, so that the next start begins frozen with the request
        // already in its snapshot.
        run.server.GetAuthDetails().freezeRequests = true;
        run.server.GetAuthDetails().SaveToPlayerPreferences(m_prefs);
        run.Cache().WriteOutSerializeCache();
    }
    ClientRun next(m_data.Path(), m_prefs);
    ASSERT_TRUE(next.server.GetRequestsFrozen());
    // Stops the test before the index below if nothing was restored.
    ASSERT_EQ(next.server.GetRequestQueue().size(), 1u);
    const Request& back = next.server.GetRequestQueue()[0].second->request;
    EXPECT_EQ(back.endpoint, "gdpr");
    EXPECT_EQ(back.uriObject, "consent");
    EXPECT_TRUE(back.retryRequestFromDisk);
    // Without the exemption the restored request would be held back by the freeze that is still in
    // force.
    EXPECT_TRUE(back.ignoreFrozenRequestsFlag);
    EXPECT_EQ(*back.requestData.args.Find("consent_id"), JsonValue("v3"));
}

TEST_F(ServerCacheTest, OnlyRequestsStillWaitingAreSavedForTheNextStart) {
    {
        ClientRun run(m_data.Path(), m_prefs);
        run.server.SaveNewPlayerCreatedAuthDetails("p1", "key");
        run.server.PauseQueue();
        // The three requests differ in their body text alone, which is enough to give them
        // separate entries in the queue.
        for (const char* id : {"waiting", "finished", "failed"}) {
            Request r;
            r.method = "POST";
            r.urlOverride = "http://127.0.0.1:9/in";
            r.forceDoRequest = true;
            r.retryRequestFromDisk = true;
            r.requestData.argsString = std::string("{\"id\":\"") + id + "\"}";
            run.server.QueueRequest(r, "", nullptr, nullptr, nullptr, 0, -1);
        }
        ASSERT_EQ(run.server.GetRequestQueue().size(), 3u);
        // Statuses are set by hand, so no transfer is needed. Queue order follows the order of
        // adding, so index 1 is "finished" and index 2 is "failed".
        run.server.GetRequestQueue()[1].second->status = QueueStatus::FINISHED;
        run.server.GetRequestQueue()[2].second->status = QueueStatus::ERROR;
        run.Cache().WriteOutSerializeCache();
    }
    ClientRun next(m_data.Path(), m_prefs);
    // Requests that were finished or had failed were left out of the snapshot. Restoring them
    // would send them a second time.
    ASSERT_EQ(next.server.GetRequestQueue().size(), 1u);
    EXPECT_EQ(*next.server.GetRequestQueue()[0].second->request.requestData.argsString, "{\"id\":\"waiting\"}");
}

TEST_F(ServerCacheTest, VersionChangeKeepsInventoryOrAppliesDiffsWhileFrozen) {
    // The shipped snapshot and the differences of this build.
    {
        // The shipped snapshot is made in its own folder with its own preferences, so that it
        // leaves no trace in the data folder under test.
        engine::MemoryPreferenceStore shippedPrefs;
        shippedPrefs.SetString(AuthDetails::KEY_GAME_EDITION_VERSION, BRCore::Application::GetApplicationVersion());
        shippedPrefs.SetString(AuthDetails::KEY_INSTALL_ID, "i");
        test_support::TempFolder scratch;
        ClientRun build(scratch.Path(), shippedPrefs);
        build.Put("p1", R"({"object_type": "player", "object_id": "p1", "country": "shipped"})");
        build.Put("inv", R"({"object_type": "base_inventory", "object_id": "inv", "player_id": "shipped"})");
        WriteAll(m_content.Path() / "Resources/Configs/velmo_cache_serialized.bytes", build.Cache().EncodeSnapshot());
    }
    WriteAll(m_content.Path() / "Resources/Configs/Diffs/DiffVersions.txt", "0.0.0.1\n0.0.0.9\n0.0.2.0\n");
    // Names just one field, because p1 already exists and is patched in place. The entry for p2 in
    // the next file creates an object and so has to give its type.
    WriteAll(m_content.Path() / "Resources/Configs/Diffs/0.0.0.9.json",
             R"({"cached_objects": {"p1": {"country": "diff 0.9"}}})");
    WriteAll(m_content.Path() / "Resources/Configs/Diffs/0.0.2.0.json",
             R"({"cached_objects": {"p2": {"object_type": "player", "object_id": "p2", "country": "diff 2.0"}}})");
    WriteAll(m_content.Path() / "Resources/Configs/Diffs/0.0.0.1.json",
             R"({"cached_objects": {"p1": {"country": "too old"}}})");

    // Leaves behind a snapshot of the player's own values, distinct from the shipped ones and from
    // the differences, so the country shows which source won.
    auto previousRun = [&](engine::MemoryPreferenceStore& prefs) {
        ClientRun run(m_data.Path(), prefs);
        run.Put("p1", R"({"object_type": "player", "object_id": "p1", "country": "mine", "updated_on": 5})");
        run.Put("inv", R"({"object_type": "base_inventory", "object_id": "inv", "player_id": "mine", "updated_on": 5})");
        run.Cache().WriteOutSerializeCache();
    };
    for (bool frozen : {false, true}) {
        SCOPED_TRACE(frozen ? "frozen" : "not frozen");
        // The pass before this one left its snapshots here, and they would be loaded by the
        // previous run.
        std::filesystem::remove_all(m_data.Path());
        std::filesystem::create_directories(m_data.Path());
        engine::MemoryPreferenceStore prefs;
        prefs.SetString(AuthDetails::KEY_GAME_EDITION_VERSION, BRCore::Application::GetApplicationVersion());
        prefs.SetString(AuthDetails::KEY_INSTALL_ID, "install");
        previousRun(prefs);
        // Winding back the stored version makes the next start look like an update from 0.0.0.5.
        prefs.SetString(AuthDetails::KEY_GAME_EDITION_VERSION, "0.0.0.5");
        prefs.SetInt(AuthDetails::KEY_FREEZE_REQUESTS, frozen ? 1 : 0);
        ClientRun updated(m_data.Path(), prefs);
        EXPECT_TRUE(updated.server.IsNewVersion());
        EXPECT_EQ(prefs.GetString(AuthDetails::KEY_GAME_EDITION_VERSION), BRCore::Application::GetApplicationVersion());
        // The version that was left is kept under its own key, since the edition key now holds the
        // current one.
        EXPECT_EQ(prefs.GetString(ServerCache::KEY_INSTALLED_ON_VERSION), "0.0.0.5");
        auto inv = std::dynamic_pointer_cast<Requests::Inventory>(updated.Cache().GetObject("inv")->objectData);
        // The player's inventory wins over the shipped one in both passes.
        EXPECT_EQ(inv->playerID, "mine");
        // While frozen, the player's own cache stays as the base and the newer differences are
        // laid over it. Otherwise the shipped snapshot replaces p1, and the differences are not
        // applied, so p2 does not exist.
        if (frozen) {
            EXPECT_EQ(updated.Country("p1"), "diff 0.9");
            EXPECT_EQ(updated.Country("p2"), "diff 2.0");
        } else {
            EXPECT_EQ(updated.Country("p1"), "shipped");
            EXPECT_EQ(updated.Country("p2"), "<none>");
        }
        EXPECT_TRUE(std::filesystem::exists(Gz(1)));
    }
}

TEST_F(ServerCacheTest, AKilledWriteLosesNothingOfThePreviousSnapshot) {
    {
        ClientRun run(m_data.Path(), m_prefs);
        run.Put("p1", R"({"object_type": "player", "object_id": "p1", "country": "kept"})");
        ASSERT_TRUE(run.Cache().WriteOutSerializeCache());
    }
    // At both stages the new data is still in a temporary file, so the real snapshot has to be the
    // old one.
    for (engine::AtomicWriteStage stage : {engine::AtomicWriteStage::TemporaryWritten,
                                           engine::AtomicWriteStage::TemporarySynced}) {
        SCOPED_TRACE(engine::AtomicWriteStageName(stage));
        // The child uses the pipe to report that it has reached the stage, so the parent need not
        // guess how long to wait.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child writes a new snapshot and is killed in the middle.
            ClientRun run(m_data.Path(), m_prefs);
            run.Put("p1", R"({"object_type": "player", "object_id": "p1", "country": "lost", "updated_on": 9})");
            run.Cache().SetWriteHookForTesting([&](engine::AtomicWriteStage s) {
                if (s == stage) {
                    char c = 1;
                    // Uses _exit so that the forked copy does not run the destructors and exit
                    // handlers of the test program.
                    if (::write(ready[1], &c, 1) != 1) ::_exit(3);
                    // Holds the write at this stage until the kill. The loop is there because
                    // pause returns after a handled signal.
                    for (;;) ::pause();
                }
                // Returning true lets the write go on through stages other than the one being
                // tested.
                return true;
            });
            run.Cache().WriteOutSerializeCache();
            ::_exit(2);
        }
        ::close(ready[1]);
        // With the parent's write end closed, a child that exits without reporting makes the read
        // return 0 instead of blocking forever.
        char c = 0;
        ASSERT_EQ(::read(ready[0], &c, 1), 1);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(ready[0]);
        // True when the signal ended the child. An exit with 2 or 3 would mean that it never
        // stopped inside the write.
        EXPECT_TRUE(WIFSIGNALED(status));
        // This start also meets whatever temporary file the killed write left in the folder.
        ClientRun after(m_data.Path(), m_prefs);
        EXPECT_EQ(after.Country("p1"), "kept");
    }
}
