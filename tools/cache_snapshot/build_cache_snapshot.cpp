// Builds the cache snapshot shipped with the app from its JSON form:
//
//   build_cache_snapshot <velmo_cache.json> <out velmo_cache_serialized.bytes>
//
// The JSON form is {"cached_objects": {id: {"object_type": ..., ...}},
// "cached_requests": {queue key: {"creation_time", "creation_key", "order",
// "hit_ids", "helper_object_ids"}}}; documents of types the client does not
// register are left out (and named). The output has the snapshot framing the
// client reads (int32 N, then gzip of N bytes).

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "backend_client/requests/server_object_factory.h"
#include "backend_client/schemas/register_built_in_documents.h"
#include "backend_client/server/response_object_handler.h"
#include "backend_client/server/server.h"
#include "backend_client/server/server_cache.h"
#include "core_framework/json/json.h"
#include "engine/core/engine.h"
#include "engine/platform/preference_store.h"

// Loads the JSON into a real ServerCache, documents first and then request views, and writes what
// EncodeSnapshot returns. It exits with 2 for wrong arguments and 1 for input it cannot read or
// output it cannot write. Entries left out do not change the exit code, so the messages on stderr
// are the only sign of them.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: build_cache_snapshot <velmo_cache.json> <out.bytes>\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "cannot read " << argv[1] << "\n";
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    bool ok = false;
    BRCore::JsonValue root = JSON::JsonDecode(std::string_view(text.str()), ok);
    // Valid JSON with another root, such as an array, is refused too.
    if (!ok || !root.IsObject()) {
        std::cerr << argv[1] << ": not a JSON object\n";
        return 1;
    }
    // Has to run before the loop below: CreateInstance finds a type by its registration, and
    // without one each document would be left out.
    BRServer::Requests::RegisterBuiltInDocuments();
    engine::Engine engine;
    engine::MemoryPreferenceStore prefs;
    std::filesystem::path scratch = std::filesystem::temp_directory_path() / "welldriver-snapshot-builder";
    std::filesystem::create_directories(scratch);
    BRServer::Server server(engine, prefs, BRServer::BackendSettings::BuildDefaults());
    BRServer::ServerCache cache(server, prefs, scratch);
    int documents = 0;
    if (const BRCore::JsonValue* docs = root.Find("cached_objects"); docs && docs->IsObject()) {
        for (const BRCore::JsonMember& m : *docs->GetObject()) {
            const BRCore::JsonObject* table = m.value.GetObject();
            // An entry that is not an object, one without object_type and one of an unregistered
            // type all end as a null document and share the message below.
            const BRCore::JsonValue* type = table ? table->Find("object_type") : nullptr;
            auto document = type ? BRServer::Requests::ServerObjectFactory::CreateInstance(type->AsString()) : nullptr;
            if (!document) {
                std::cerr << argv[1] << ": cached_objects." << m.key << ": no registered object_type, left out\n";
                continue;
            }
            document->ParseResponse(*table, true);
            document->SetWriteToDisk(true);
            cache.SetObject(m.key, document);
            ++documents;
        }
    }
    // Runs after the documents, so those a view names by id are already in the cache it is built
    // on. Entries that are not objects are skipped without a message.
    if (const BRCore::JsonValue* views = root.Find("cached_requests"); views && views->IsObject()) {
        for (const BRCore::JsonMember& m : *views->GetObject()) {
            if (!m.value.IsObject()) continue;
            auto view = std::make_shared<BRServer::ResponseObjectHandler>(cache);
            view->LoadFromHashtable(*m.value.GetObject());
            view->SetWriteToDisk(true);
            cache.AddRequest(m.key, view);
        }
    }
    std::string framed = cache.EncodeSnapshot();
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    // Written by length because the framed bytes are binary and may contain zeros.
    out.write(framed.data(), static_cast<std::streamsize>(framed.size()));
    // Also catches a failed open: the stream stays in its failed state and the write does nothing.
    if (!out) {
        std::cerr << "cannot write " << argv[2] << "\n";
        return 1;
    }
    // Counts documents only, not views; the size includes the 4-byte length in front of the gzip
    // data.
    std::cout << "wrote " << argv[2] << ": " << documents << " documents, " << framed.size() << " bytes\n";
    std::filesystem::remove_all(scratch);
    return 0;
}
