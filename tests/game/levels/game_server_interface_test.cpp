/*
 * Starts a backend client with the game's interface, checks the order in which document types were
 * registered, then turns JSON texts into level records. Parse lets object_type pick the class
 * through ServerObjectFactory and has the new document read its own fields. The factory's list is
 * shared by the whole process, so it is reset before Initialise fills it, and Parse is of use only
 * after that call.
 */
#include "game/levels/game_server_interface.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "backend_client/requests/server_object_factory.h"
#include "backend_client/server/server.h"
#include "core_framework/json/json.h"
#include "engine/core/engine.h"
#include "engine/platform/preference_store.h"
#include "game_settings/document/game_settings.h"
#include "gameplay_toolkit/levels/game_requests.h"
#include "support/temp_folder.h"

using BRGameplay::GameRequests::Level;
using BRGameplay::GameRequests::LevelOrder;
using BRServer::Requests::ServerObjectFactory;

namespace {

// Gives null when the text is not a JSON object or when the factory makes no document, so callers
// check the result before reading fields.
std::shared_ptr<BRServer::Requests::ServerObjectDocument> Parse(const char* json) {
    BRCore::JsonValue value = JSON::JsonDecode(std::string_view(json));
    const BRCore::JsonObject* table = value.GetObject();
    if (!table) return nullptr;
    const BRCore::JsonValue* type = table->Find("object_type");
    auto document = ServerObjectFactory::CreateInstance(type && type->IsString() ? type->AsString() : "");
    if (document) document->ParseResponse(*table, true);
    return document;
}

}  // namespace

// The backend client's start asks the game for its types first, so the
// level records are known before any built-in document and a reply's
// "welldriver_level" documents become level records.
TEST(GameServerInterfaceTest, TheLevelRecordsAreRegisteredBeforeTheBuiltInDocuments) {
    engine::Engine engine;
    engine::MemoryPreferenceStore preferences;
    test_support::TempFolder folder;
    // A loopback address, so no request from this test leaves the machine.
    const std::string nowhere = "http://127.0.0.1:9/";
    BRServer::Server server(engine, preferences, BRServer::BackendSettings{nowhere, nowhere, {}});
    OilField::GameServerInterface gameInterface;
    // Other tests of this run may have started a backend client already.
    ServerObjectFactory::ResetForTesting();
    server.Initialise(&gameInterface, folder.Path(), &BRGameSettings::GameSettings::RegisterSettingsDocument);

    const std::vector<std::string> names = ServerObjectFactory::RegisteredNames();
    // A name that is not registered gives names.size(), one past the last position. Comparing with
    // the size first therefore shows that the level type is present before its place is compared
    // with others.
    auto at = [&](const std::string& name) { return std::find(names.begin(), names.end(), name) - names.begin(); };
    ASSERT_LT(at("welldriver_level"), static_cast<long>(names.size()));
    EXPECT_LT(at("welldriver_level"), at("level_order"));
    EXPECT_LT(at("level_order"), at("player"));
    EXPECT_LT(at("player"), at("game"));
    EXPECT_EQ(ServerObjectFactory::GetObjectType<Level>(), "welldriver_level");
    EXPECT_EQ(ServerObjectFactory::GetObjectType<LevelOrder>(), "level_order");

    // Both stage keys fill the stage ids; the order lists its level ids.
    for (const char* key : {"stage_ids", "minigame_ids"}) {
        SCOPED_TRACE(key);
        // The text is joined from pieces because only the key changes between passes; the first
        // piece ends with the quote that opens the key.
        const std::string json = std::string(R"({"object_id": "l1", "object_type": "welldriver_level",
            "category_id": "desert", "level_type": "End_Stage", "client_id": "Stage_A", ")") +
                                 key + R"(": ["Stage_A", "Stage_B"]})";
        // The cast also gives null for a document of another class, so the assertion below covers
        // both the parsing and the registered type.
        auto level = std::dynamic_pointer_cast<Level>(Parse(json.c_str()));
        ASSERT_TRUE(level);
        EXPECT_EQ(level->objectID, "l1");
        EXPECT_EQ(level->category, "desert");
        EXPECT_EQ(level->levelType, "End_Stage");
        EXPECT_EQ(level->clientID, "Stage_A");
        EXPECT_EQ(level->stageIDs, (std::vector<std::string>{"Stage_A", "Stage_B"}));
        // Nothing of a level record goes back to the backend.
        EXPECT_TRUE(level->GenerateHashTable(true).Empty());
    }
    // The ids are listed out of alphabetical order, so the comparison below fails if they are
    // sorted on the way.
    auto order = std::dynamic_pointer_cast<LevelOrder>(
        Parse(R"({"object_id": "order", "object_type": "level_order", "ordered_level_ids": ["l2", "l1"]})"));
    ASSERT_TRUE(order);
    EXPECT_EQ(order->orderedLevelIDs, (std::vector<std::string>{"l2", "l1"}));
}
