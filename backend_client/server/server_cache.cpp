/*
 * Holds the backend's documents and reply views in memory and carries them, with unanswered
 * requests, from one run to the next. A save encodes all three as one JSON text, frames it with
 * its length and gzip, and swaps it in as the newest of two numbered files. A load tries the
 * numbered files, the older local forms, then the shipped snapshot or a plain JSON form, and puts
 * saved requests back into the server's queue. Documents live in a map plus an order list that
 * must hold the same ids. A cleaning load must collect the documents to keep before it deletes the
 * local files.
 */
#include "backend_client/server/server_cache.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

#include "backend_client/requests/server_object_factory.h"
#include "backend_client/server/cache_search_criteria.h"
#include "backend_client/server/queue_item.h"
#include "backend_client/server/response_object_handler.h"
#include "backend_client/server/server.h"
#include "core_framework/json/json.h"
#include "core_framework/utilities/application.h"
#include "engine/content/resources.h"
#include "engine/platform/clock.h"
#include "engine/platform/gzip.h"
#include "engine/platform/log.h"
#include "engine/platform/preference_store.h"

namespace BRServer {

namespace {

using BRCore::JsonArray;
using BRCore::JsonObject;
using BRCore::JsonValue;

// Answers nothing for a missing, oversized or unreadable file, so callers can treat these alike
// and try their next source. A file of exactly `limit` bytes is still read, and an empty file
// answers an empty string, not nullopt.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, size_t limit) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    auto size = std::filesystem::file_size(path, ec);
    if (ec || size > limit) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes(static_cast<size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(size));
    // A file that became shorter after its size was taken makes the read fail, so a partly filled
    // buffer is not handed on.
    if (!in) return std::nullopt;
    return bytes;
}

// A resource file of the build's content, when it exists.
std::optional<std::filesystem::path> ResourceFile(const std::string& name) {
    // The name is checked before it is joined to the content root, so a name that IsSafePath
    // refuses is not looked up on disk.
    if (!engine::Resources::IsSafePath(name)) return std::nullopt;
    std::filesystem::path file = engine::Resources::Root() / "Resources" / name;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    return file;
}

// Missing resources are no error: they load nothing.
std::optional<std::string> ResourceText(const std::string& name, size_t limit) {
    std::optional<std::filesystem::path> file = ResourceFile(name);
    if (!file) return std::nullopt;
    return ReadWholeFile(*file, limit);
}

// Deeper nesting than any snapshot makes is refused before decoding.
bool NestingWithin(std::string_view text, int maxDepth) {
    // One pass that tracks just depth and string state; whether brackets match is left to the JSON
    // decoder. For {"a":["["]} the depth reaches 2, because the bracket inside the string is not
    // counted: maxDepth 2 accepts it, maxDepth 1 refuses it at the first square bracket.
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // Skips the escaped character, so an escaped quote does not end the string and let
            // later brackets in the text count as nesting.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '{' || c == '[') {
            if (++depth > maxDepth) return false;
        } else if (c == '}' || c == ']') --depth;
    }
    return true;
}

// A missing key and a value that is not a string both answer the empty string, so callers that
// must tell these from a stored empty string look the key up themselves.
std::string Str(const JsonObject& t, const char* key) {
    const JsonValue* v = t.Find(key);
    return v && v->IsString() ? v->AsString() : std::string{};
}

// The keys written here are the saved format that RequestFromTable reads back, so the two must
// change together. Optional fields are written only when set, so an unset hash or args string
// comes back unset instead of empty.
JsonObject RequestToTable(const Request& r) {
    JsonObject data;
    data.Set("args", r.requestData.args);
    data.Set("time", r.requestData.time);
    data.Set("uri", r.requestData.uri);
    if (r.requestData.argsString) data.Set("args_string", *r.requestData.argsString);
    JsonObject t;
    t.Set("method", r.method);
    t.Set("endpoint", r.endpoint);
    t.Set("uri_object", r.uriObject);
    t.Set("action", r.action);
    if (r.requestHash) t.Set("request_hash", *r.requestHash);
    t.Set("url_override", r.urlOverride);
    t.Set("utc_offset", r.utcOffset);
    t.Set("request_data", std::move(data));
    t.Set("save_request_on_exit", r.saveRequestOnExit);
    t.Set("force_do_request", r.forceDoRequest);
    // Kept so that a saved consent update still goes out while requests are frozen.
    t.Set("ignore_frozen_requests_flag", r.ignoreFrozenRequestsFlag);
    return t;
}

// Reads tables from both the snapshot and the plain JSON form. A key that is absent leaves the
// Request's own default or an empty string, so an incomplete table still gives a request.
Request RequestFromTable(const JsonObject& t) {
    Request r;
    r.method = Str(t, "method");
    if (r.method.empty()) r.method = "GET";
    r.endpoint = Str(t, "endpoint");
    r.uriObject = Str(t, "uri_object");
    r.action = Str(t, "action");
    if (const JsonValue* h = t.Find("request_hash"); h && h->IsString()) r.requestHash = h->AsString();
    r.urlOverride = Str(t, "url_override");
    if (const JsonValue* v = t.Find("utc_offset")) r.utcOffset = v->AsLong();
    if (const JsonValue* d = t.Find("request_data"); d && d->IsObject()) {
        const JsonObject& data = *d->GetObject();
        if (const JsonValue* a = data.Find("args"); a && a->IsObject()) r.requestData.args = *a->GetObject();
        // The current value is passed as the fallback, so a stored time that is not a number keeps
        // the time the new Request started with.
        if (const JsonValue* time = data.Find("time")) r.requestData.time = time->AsLong(r.requestData.time);
        r.requestData.uri = Str(data, "uri");
        if (const JsonValue* s = data.Find("args_string"); s && s->IsString()) r.requestData.argsString = s->AsString();
    }
    if (const JsonValue* v = t.Find("save_request_on_exit")) r.saveRequestOnExit = v->AsBool();
    if (const JsonValue* v = t.Find("force_do_request")) r.forceDoRequest = v->AsBool();
    if (const JsonValue* v = t.Find("ignore_frozen_requests_flag")) r.ignoreFrozenRequestsFlag = v->AsBool();
    return r;
}

}  // namespace

std::optional<std::string> ServerCache::ShippedText(const std::string& name) {
    return ResourceText(name, MAX_SNAPSHOT_BYTES);
}

ServerCache::ServerCache(Server& server, engine::PreferenceStore& preferences, std::filesystem::path folder)
    : m_server(server), m_preferences(preferences), m_folder(std::move(folder)) {}

ServerCache::~ServerCache() = default;

// Documents ---------------------------------------------------------------------------

std::shared_ptr<CacheItem> ServerCache::GetObject(const std::string& id) const {
    auto it = m_cachedObjects.find(id);
    return it == m_cachedObjects.end() ? nullptr : it->second;
}

// Age is measured on the device clock, the same one that stamps createdTime, and must be strictly
// below the limit. With a limit of 5000 ms an item aged 4999 is answered and one aged 5000 is not;
// a limit of 0 refuses even an item stored in the same millisecond.
std::shared_ptr<CacheItem> ServerCache::GetObjectWithinTimeout(const std::string& id, int64_t maxTimeoutMs) const {
    auto item = GetObject(id);
    if (item && engine::Clock::NowMs() - item->createdTime < maxTimeoutMs) return item;
    return nullptr;
}

// The answered item is not necessarily the one in the cache: when SetCacheItem keeps the document
// it already has, this item belongs to the caller alone.
std::shared_ptr<CacheItem> ServerCache::SetObject(const std::string& id,
                                                  std::shared_ptr<Requests::ServerObjectDocument> document) {
    auto item = std::make_shared<CacheItem>(CacheItem{std::move(document), false, engine::Clock::NowMs()});
    SetCacheItem(id, item);
    return item;
}

// Adds a new id to both the map and the order list, or merges into the entry already there. An
// existing id is not added to the order list again, since a duplicate there would make SearchCache
// answer its document twice.
void ServerCache::SetCacheItem(const std::string& id, std::shared_ptr<CacheItem> item) {
    if (!item) return;
    auto it = m_cachedObjects.find(id);
    if (it == m_cachedObjects.end()) {
        m_cachedObjects.emplace(id, std::move(item));
        m_objectOrder.push_back(id);
        return;
    }
    if (it->second == item) return;
    // A newer document takes over the whole entry but inherits the importance mark; without that,
    // an update from the backend would let Clear drop a document that was marked to stay.
    if (item->objectData && item->objectData->IsNewer(it->second->objectData.get())) {
        item->isImportant = it->second->isImportant;
        it->second = std::move(item);
    } else {
        // An equal or older document is dropped, yet its arrival shows the held one is still
        // current, so the timeout in GetObjectWithinTimeout starts again.
        it->second->createdTime = item->createdTime;
    }
}

void ServerCache::SetCacheItemImportant(const std::string& id, bool important) {
    if (auto item = GetObject(id)) item->isImportant = important;
}

// The map and the order list shrink together, because loops over the order list use at(), which
// throws for an id the map lacks. Holders of the document's shared pointer keep it alive.
void ServerCache::RemoveObject(const std::string& id) {
    if (m_cachedObjects.erase(id)) m_objectOrder.erase(std::remove(m_objectOrder.begin(), m_objectOrder.end(), id), m_objectOrder.end());
}

// Results come in the order the ids were first cached, not in the map's key order. The type test
// runs first, as it spares building a table for each document of another type.
std::vector<std::shared_ptr<Requests::ServerObjectDocument>> ServerCache::SearchCache(const CacheSearchCriteria& criteria) const {
    std::vector<std::shared_ptr<Requests::ServerObjectDocument>> out;
    for (const std::string& id : m_objectOrder) {
        const auto& item = m_cachedObjects.at(id);
        if (!item->objectData || (criteria.type && !criteria.type(*item->objectData))) continue;
        JsonObject table = item->objectData->GenerateHashTable(false);
        bool all = true;
        for (const auto& [field, value] : criteria.fieldData) {
            const JsonValue* v = table.Find(field);
            // Fields match only as strings and exactly, so a number never equals its text form.
            // With no field criteria each document that passes the type test matches.
            if (!v || !v->IsString() || v->AsString() != value) {
                all = false;
                break;
            }
        }
        if (all) out.push_back(item->objectData);
    }
    return out;
}

// Reply views ---------------------------------------------------------------------------

void ServerCache::AddRequest(const std::string& queueKey, std::shared_ptr<ResponseObjectHandler> view) {
    m_requestCache[queueKey] = std::move(view);
}

std::shared_ptr<ResponseObjectHandler> ServerCache::GetRequest(const std::string& queueKey) const {
    auto it = m_requestCache.find(queueKey);
    return it == m_requestCache.end() ? nullptr : it->second;
}

// Turns a reply's resources into a view and files it under the request's cache key, replacing an
// earlier view there. GetCachedObjectHandler finds it by that same key.
std::shared_ptr<ResponseObjectHandler> ServerCache::CreateObjectHandler(const JsonObject& resources, QueueItem& item) {
    auto view = std::make_shared<ResponseObjectHandler>(resources, *this, m_server.GetServerAdjustedEpochTimeMills());
    if (item.request.cacheToDisk) view->SetWriteToDisk(true);
    AddRequest(item.cacheKey, view);
    return view;
}

// Tries to answer a request without the network. Named document ids come first, or, when none are
// given, the view stored for the cache key; if that yields nothing, the hit search decides. Null
// means the cache has no answer.
std::shared_ptr<ResponseObjectHandler> ServerCache::GetCachedObjectHandler(QueueItem& item) {
    const Request& request = item.request;
    std::shared_ptr<ResponseObjectHandler> answer;
    int64_t now = m_server.GetServerAdjustedEpochTimeMills();
    if (request.cacheObjectIDs) {
        std::vector<std::shared_ptr<Requests::ServerObjectDocument>> hits;
        bool all = true;
        for (const std::string& id : *request.cacheObjectIDs) {
            auto cached = GetObject(id);
            // One missing document voids the whole list, since a view with part of the requested
            // ids would pass for a full answer. The hit search further down may still answer. An
            // empty id list counts as complete and gives a view without documents.
            if (!cached || !cached->objectData) {
                all = false;
                break;
            }
            hits.push_back(cached->objectData);
        }
        if (all) {
            // The view is as old as its oldest document and no later than now. With now at 1000
            // and documents updated at 700 and 900, it is stamped 700.
            int64_t created = now;
            for (const auto& d : hits) created = std::min(created, d->updatedOn);
            answer = std::make_shared<ResponseObjectHandler>(hits, std::vector<std::shared_ptr<Requests::ServerObjectDocument>>{},
                                                             *this, created);
            AddRequest(item.cacheKey, answer);
        }
    } else if (auto stored = GetRequest(item.cacheKey)) {
        stored->UpdateFromCacheFallback();
        answer = stored;
    }
    const CacheSearchCriteria* hitSearch = request.hitCacheSearch.get();
    if (answer) {
        if (hitSearch && hitSearch->includeInServerResponse) answer->SearchCache(hitSearch, request.helperCacheSearch);
        return answer;
    }
    // From here the request has no answer yet, so the hit search must find at least one document.
    // Helpers alone do not make an answer, which is why they are searched only after a hit.
    if (!hitSearch) return nullptr;
    std::vector<std::shared_ptr<Requests::ServerObjectDocument>> hits = SearchCache(*hitSearch);
    if (hits.empty()) return nullptr;
    std::vector<std::shared_ptr<Requests::ServerObjectDocument>> helpers;
    int64_t created = now;
    for (const auto& d : hits) created = std::min(created, d->updatedOn);
    for (const auto& search : request.helperCacheSearch) {
        if (!search) continue;
        for (auto& d : SearchCache(*search)) {
            // Helper documents count towards the age as well: hits stamped 700 with a helper
            // updated at 600 give a view stamped 600.
            created = std::min(created, d->updatedOn);
            helpers.push_back(d);
        }
    }
    answer = std::make_shared<ResponseObjectHandler>(hits, helpers, *this, created);
    AddRequest(item.cacheKey, answer);
    return answer;
}

// Snapshot ------------------------------------------------------------------------------

std::string ServerCache::Frame(std::string_view payload) {
    // The frame is the uncompressed length in four bytes, lowest byte first, followed by the gzip
    // data. A payload of 300 bytes (0x12C) starts with 2C 01 00 00. Writing byte by byte keeps the
    // file the same on any processor's byte order.
    int32_t n = static_cast<int32_t>(payload.size());
    std::string out(4, '\0');
    for (int i = 0; i < 4; ++i) out[static_cast<size_t>(i)] = static_cast<char>((static_cast<uint32_t>(n) >> (8 * i)) & 0xff);
    out += engine::GzipCompress(payload);
    return out;
}

std::optional<std::string> ServerCache::Unframe(std::string_view framed) {
    if (framed.size() < 4) return std::nullopt;
    uint32_t raw = 0;
    // The step through uint8_t stops a byte above 7F from spreading its sign: C8 must add 200, not
    // FFFFFFC8.
    for (int i = 0; i < 4; ++i) raw |= static_cast<uint32_t>(static_cast<uint8_t>(framed[static_cast<size_t>(i)])) << (8 * i);
    int32_t n = static_cast<int32_t>(raw);
    // The length comes from the file, so it is bounded before it is used as the limit for
    // unpacking. A set top bit shows up as a negative length and is refused too.
    if (n < 0 || static_cast<size_t>(n) > MAX_SNAPSHOT_BYTES) return std::nullopt;
    std::optional<std::string> bytes = engine::GzipDecompress(framed.substr(4), static_cast<size_t>(n));
    // The unpacked size must equal the stated length, so a truncated or mismatched file is refused
    // here and does not reach the JSON decoder.
    if (!bytes || bytes->size() != static_cast<size_t>(n)) return std::nullopt;
    return bytes;
}

// Builds the whole snapshot in memory: open requests, then views, then documents. DecodeSnapshot
// reads the same keys, so names and nesting here are a file format.
std::string ServerCache::EncodeSnapshot() {
    JsonObject saved;
    int n = 0;
    // Numbers count saved requests, not queue places: of three retryable entries with the second
    // closed, the others become saved_request_0 and saved_request_1. Loading ignores these names.
    for (const auto& [key, entry] : m_server.GetRequestQueue())
        // An answered or abandoned request is over: saving it would send it again at the next start.
        if (entry->request.retryRequestFromDisk && !entry->IsClosed())
            saved.Set("saved_request_" + std::to_string(n++), RequestToTable(entry->request));
    JsonObject views;
    for (auto& [key, view] : m_requestCache) {
        if (!view->ShouldWriteToDisk()) continue;
        // Views are prepared before the document loop below, so that a document put into the cache
        // by these calls is still written in this same snapshot.
        view->PrepareForSerialize();
        view->StuffCache();
        views.Set(key, view->GenerateHashTable());
    }
    JsonObject documents;
    for (const std::string& id : m_objectOrder) {
        const auto& item = m_cachedObjects.at(id);
        if (!item->objectData || !item->objectData->ShouldWriteToDisk()) continue;
        // The type name is looked up from the document's actual class. A document without a
        // registered name is left out, since loading needs the name to create the object again.
        std::optional<std::string> type = Requests::ServerObjectFactory::GetObjectType(typeid(*item->objectData));
        if (!type) continue;
        JsonObject entry;
        entry.Set("object_type", *type);
        entry.Set("is_temp_object", item->objectData->isTempObject);
        entry.Set("data", item->objectData->GenerateHashTable(false));
        documents.Set(id, std::move(entry));
    }
    JsonObject root;
    root.Set("format", 1);
    root.Set("cache_objects", std::move(documents));
    root.Set("cache_requests", std::move(views));
    root.Set("local_cache", std::move(saved));
    return Frame(JSON::JsonEncode(JsonValue(std::move(root))).value_or("{}"));
}

// Checks the text before changing anything: when it answers false, the cache and the queue are as
// they were. Single entries that are malformed or of an unknown type are skipped and do not fail
// the load.
bool ServerCache::DecodeSnapshot(std::string_view bytes) {
    // Drops zero bytes used as padding after the text, which the JSON decoder would otherwise meet
    // as trailing characters.
    size_t end = bytes.size();
    while (end > 0 && bytes[end - 1] == '\0') --end;
    std::string_view text = bytes.substr(0, end);
    if (!NestingWithin(text, MAX_DEPTH)) return false;
    bool ok = false;
    JsonValue decoded = JSON::JsonDecode(text, ok);
    const JsonObject* root = decoded.GetObject();
    // The presence of "format" is what marks a snapshot; its value is not compared.
    if (!ok || !root || !root->Find("format")) return false;
    if (const JsonValue* docs = root->Find("cache_objects"); docs && docs->IsObject()) {
        for (const BRCore::JsonMember& m : *docs->GetObject()) {
            const JsonObject* entry = m.value.GetObject();
            if (!entry) continue;
            const JsonValue* data = entry->Find("data");
            // Only the types this build registered are made.
            auto document = Requests::ServerObjectFactory::CreateInstance(Str(*entry, "object_type"));
            if (!document || !data || !data->IsObject()) continue;
            document->ParseResponse(*data->GetObject(), true);
            if (const JsonValue* temp = entry->Find("is_temp_object")) document->isTempObject = temp->AsBool();
            document->SetWriteToDisk(true);
            auto item = std::make_shared<CacheItem>(CacheItem{document, false, engine::Clock::NowMs()});
            // A decoded document replaces a held one outright, without SetCacheItem's test for the
            // newer one. A new id goes through SetCacheItem, which also enters it in the order
            // list.
            if (m_cachedObjects.count(m.key)) m_cachedObjects[m.key] = item;
            else SetCacheItem(m.key, item);
        }
    }
    if (const JsonValue* saved = root->Find("local_cache"); saved && saved->IsObject())
        for (const BRCore::JsonMember& m : *saved->GetObject())
            if (const JsonObject* t = m.value.GetObject()) QueueSavedRequest(RequestFromTable(*t));
    // Views are loaded after the documents, so a view that looks up its documents in this cache
    // while loading can find them.
    if (const JsonValue* views = root->Find("cache_requests"); views && views->IsObject()) {
        for (const BRCore::JsonMember& m : *views->GetObject()) {
            const JsonObject* t = m.value.GetObject();
            if (!t) continue;
            auto view = std::make_shared<ResponseObjectHandler>(*this);
            view->LoadFromHashtable(*t);
            view->SetWriteToDisk(true);
            AddRequest(m.key, view);
        }
    }
    return true;
}

// Sets the retry flag, which is not part of the saved table, so that the request is saved again if
// this run also ends before it is answered. Callbacks cannot be stored, so it runs with none, and
// -1 means no response timeout.
void ServerCache::QueueSavedRequest(Request request) {
    request.retryRequestFromDisk = true;
    m_server.QueueRequest(std::move(request), "", nullptr, nullptr, nullptr, 0, -1);
}

std::optional<std::string> ServerCache::ReadFramedFile(const std::filesystem::path& path) const {
    std::optional<std::string> bytes = ReadWholeFile(path, MAX_SNAPSHOT_BYTES);
    if (!bytes) return std::nullopt;
    return Unframe(*bytes);
}

// Takes the first source that can be read: a numbered file, FILE_BZ, FILE_DAT, the shipped
// snapshot, then the JSON form. A file that cannot be unframed just passes the turn to the next
// source, while a payload that unframes but does not decode discards all local files.
void ServerCache::LoadCache() {
    std::optional<engine::PreferenceValue> stored = m_preferences.Find(KEY_FILE_TO_LOAD);
    if (stored && std::holds_alternative<int>(*stored) && std::get<int>(*stored) != -1) {
        m_fileToLoad = std::get<int>(*stored);
        // The stored choice of file holds for one load. It is set back to -1 and saved before any
        // file is read, so the next start does not repeat it.
        m_preferences.SetInt(KEY_FILE_TO_LOAD, -1);
        m_preferences.Save();
    }
    std::error_code ec;
    auto exists = [&](const std::string& name) { return std::filesystem::exists(Path(name), ec); };
    bool gz = exists(std::string(FILE_GZ) + "1") || exists(std::string(FILE_GZ) + "2");
    bool local = gz || exists(FILE_BZ) || exists(FILE_DAT);
    std::optional<std::filesystem::path> shipped = ResourceFile(std::string(RESOURCE_SNAPSHOT) + ".bytes");
    if (!local && !shipped) return LoadJsonForm();

    std::optional<std::string> payload;
    if (gz) {
        // At most two neighbouring numbers are tried. Starting from 1, a missing or damaged first
        // file raises the number to 2 and the previous snapshot is read. On success m_fileToLoad
        // stays at the file used, and CollectKept reads that number.
        for (int attempt = 0; attempt < 2 && !payload; ++attempt) {
            payload = ReadFramedFile(Path(std::string(FILE_GZ) + std::to_string(m_fileToLoad)));
            if (!payload) ++m_fileToLoad;
        }
    }
    if (!payload && exists(FILE_BZ)) payload = ReadFramedFile(Path(FILE_BZ));
    // This form is plain text, so it is read without unframing.
    if (!payload && exists(FILE_DAT)) payload = ReadWholeFile(Path(FILE_DAT), MAX_SNAPSHOT_BYTES);
    if (payload) {
        if (DecodeSnapshot(*payload)) return;
        engine::Log::Warning("Backend cache: the saved snapshot does not decode; it is dropped and the shipped one read");
        NukeLocalCache();
        return LoadCache();
    }
    // Reached when local files exist but none gave a payload, and the build ships no snapshot.
    if (!shipped) return LoadJsonForm();
    std::optional<std::string> bytes = ReadWholeFile(*shipped, MAX_SNAPSHOT_BYTES);
    std::optional<std::string> framed = bytes ? Unframe(*bytes) : std::nullopt;
    if (!framed || !DecodeSnapshot(*framed))
        engine::Log::Warning("Backend cache: the shipped snapshot " + shipped->string() + " does not decode");
}

// Reads the plain JSON form, the local file before the shipped one. Here a document's fields sit
// beside "object_type" in one table, unlike the snapshot, which nests them under "data".
void ServerCache::LoadJsonForm() {
    std::optional<std::string> text = ReadWholeFile(Path(FILE_TXT), MAX_SNAPSHOT_BYTES);
    if (!text) text = ResourceText(std::string(RESOURCE_JSON) + ".json", MAX_SNAPSHOT_BYTES);
    if (!text || text->empty() || !NestingWithin(*text, MAX_DEPTH)) return;
    JsonValue decoded = JSON::JsonDecode(std::string_view(*text));
    const JsonObject* root = decoded.GetObject();
    if (!root) return;
    if (const JsonValue* docs = root->Find("cached_objects"); docs && docs->IsObject()) {
        for (const BRCore::JsonMember& m : *docs->GetObject()) {
            const JsonObject* table = m.value.GetObject();
            // Ids already cached win over this form, so it fills gaps and does not overwrite.
            if (!table || GetObject(m.key)) continue;
            auto document = Requests::ServerObjectFactory::CreateInstance(Str(*table, "object_type"));
            if (!document) continue;
            document->ParseResponse(*table, true);
            document->SetWriteToDisk(true);
            SetObject(m.key, document);
        }
    }
    if (const JsonValue* queue = root->Find("cached_queue"); queue && queue->IsObject()) {
        for (const BRCore::JsonMember& m : *queue->GetObject()) {
            const JsonObject* t = m.value.GetObject();
            if (!t) continue;
            Request r = RequestFromTable(*t);
            // The saved offset belongs to the run that stored the request; the server's present
            // offset replaces it before queueing.
            r.utcOffset = m_server.GetUTCOffset();
            QueueSavedRequest(std::move(r));
        }
    }
    if (const JsonValue* views = root->Find("cached_requests"); views && views->IsObject()) {
        for (const BRCore::JsonMember& m : *views->GetObject()) {
            const JsonObject* t = m.value.GetObject();
            if (!t) continue;
            auto view = std::make_shared<ResponseObjectHandler>(*this);
            view->LoadFromHashtable(*t);
            view->SetWriteToDisk(true);
            AddRequest(m.key, view);
        }
    }
}

// Encodes first and then takes the lock, which covers the exchange of files and not the maps or
// the queue being read. Answers false when the file could not be written.
bool ServerCache::WriteOutSerializeCache() {
    std::string snapshot = EncodeSnapshot();
    std::lock_guard lock(m_cacheWriteLock);
    std::filesystem::path gz1 = Path(std::string(FILE_GZ) + "1");
    std::filesystem::path gz2 = Path(std::string(FILE_GZ) + "2");
    // The new snapshot is complete and flushed before gz1 moves to gz2, so
    // a crash at any point leaves at least the previous snapshot readable.
    auto hook = [&](engine::AtomicWriteStage stage) {
        if (stage == engine::AtomicWriteStage::TemporarySynced) {
            std::error_code ec;
            // On the first save there is no gz1 to move, and an existing gz2 is then left alone.
            // Otherwise the previous snapshot becomes gz2, where LoadCache looks when gz1 is
            // missing.
            if (std::filesystem::exists(gz1, ec)) {
                std::filesystem::remove(gz2, ec);
                std::filesystem::rename(gz1, gz2, ec);
                // rename resets the error code, so this tests the move alone; a failed removal of
                // gz2 does not by itself stop the save.
                if (ec) {
                    engine::Log::Warning("Failed to serialize. Reason: " + ec.message());
                    return false;
                }
            }
        }
        return !m_writeHook || m_writeHook(stage);
    };
    if (!engine::AtomicFileWriter::Write(gz1, snapshot, 0600, hook)) {
        engine::Log::Warning("Failed to serialize. Reason: the snapshot could not be written to " + gz1.string());
        return false;
    }
    return true;
}

// Reads documents of the given types straight from the local files into a separate map, leaving
// the cache and the queue untouched. They therefore survive the clearing that follows in
// CleanAndLoadCache.
std::map<std::string, std::shared_ptr<Requests::ServerObjectDocument>> ServerCache::CollectKept(
    const std::vector<std::string>& types) {
    std::map<std::string, std::shared_ptr<Requests::ServerObjectDocument>> kept;
    auto collect = [&](const std::optional<std::string>& payload) {
        if (!payload) return;
        size_t end = payload->size();
        while (end > 0 && (*payload)[end - 1] == '\0') --end;
        std::string_view text(payload->data(), end);
        if (!NestingWithin(text, MAX_DEPTH)) return;
        JsonValue decoded = JSON::JsonDecode(text);
        const JsonValue* docs = decoded.Find("cache_objects");
        if (!docs || !docs->IsObject()) return;
        for (const BRCore::JsonMember& m : *docs->GetObject()) {
            const JsonObject* entry = m.value.GetObject();
            // For an id found in both files the first one read wins, and FILE_BZ is read before
            // the numbered file.
            if (!entry || kept.count(m.key)) continue;
            std::string type = Str(*entry, "object_type");
            if (std::find(types.begin(), types.end(), type) == types.end()) continue;
            auto document = Requests::ServerObjectFactory::CreateInstance(type);
            const JsonValue* data = entry->Find("data");
            if (!document || !data || !data->IsObject()) continue;
            document->ParseResponse(*data->GetObject(), true);
            kept[m.key] = document;
        }
    };
    if (std::filesystem::exists(Path(FILE_BZ))) collect(ReadFramedFile(Path(FILE_BZ)));
    std::filesystem::path gz = Path(std::string(FILE_GZ) + std::to_string(m_fileToLoad));
    if (std::filesystem::exists(gz)) collect(ReadFramedFile(gz));
    return kept;
}

// Has two paths. With requests frozen, the saved cache stays and shipped diffs are laid over it;
// otherwise local files are dropped, the cache is loaded afresh and documents of the kept types
// are put back. Both end by writing a new snapshot.
void ServerCache::CleanAndLoadCache(const std::vector<std::string>& objectTypesToKeep,
                                    const std::vector<std::string>& diffsToApplyForFrozen) {
    if (m_server.GetRequestsFrozen()) {
        LoadCache();
        // Diffs apply in the order given, so a later version overrides an earlier one for the same
        // field. A version without a diff file is skipped.
        for (const std::string& version : diffsToApplyForFrozen) {
            std::optional<std::string> text = ResourceText(std::string(RESOURCE_DIFFS) + version + ".json", MAX_SNAPSHOT_BYTES);
            if (!text || !NestingWithin(*text, MAX_DEPTH)) continue;
            JsonValue decoded = JSON::JsonDecode(std::string_view(*text));
            const JsonValue* docs = decoded.Find("cached_objects");
            if (!docs || !docs->IsObject()) continue;
            for (const BRCore::JsonMember& m : *docs->GetObject()) {
                const JsonObject* table = m.value.GetObject();
                if (m.key.empty() || !table) continue;
                // A held document is patched in place, so other holders of the same pointer see
                // the change. An unknown id is created as a new document instead.
                if (auto item = GetObject(m.key); item && item->objectData) {
                    item->objectData->ParseResponseInternal(*table, false);
                } else if (auto document = Requests::ServerObjectFactory::CreateInstance(Str(*table, "object_type"))) {
                    document->ParseResponse(*table, true);
                    document->SetWriteToDisk(true);
                    SetObject(m.key, document);
                }
            }
        }
        WriteOutSerializeCache();
        return;
    }
    // This must come before NukeLocalCache, which deletes the very files it reads. Saved requests
    // and views in those files are not collected and go with them.
    auto kept = CollectKept(objectTypesToKeep);
    NukeLocalCache();
    LoadCache();
    for (auto& [id, document] : kept) {
        document->SetWriteToDisk(true);
        auto item = std::make_shared<CacheItem>(CacheItem{document, false, engine::Clock::NowMs()});
        // Assigned directly because a kept document must win even where the freshly loaded one is
        // newer; SetCacheItem would keep the newer one.
        if (m_cachedObjects.count(id)) m_cachedObjects[id] = item;
        else SetCacheItem(id, item);
    }
    WriteOutSerializeCache();
}

// Empties memory and removes the local snapshot files. A file that does not exist is no error
// here, as remove reports through the error code and the loop goes on.
void ServerCache::NukeLocalCache() {
    m_cachedObjects.clear();
    m_objectOrder.clear();
    m_requestCache.clear();
    std::error_code ec;
    for (const std::string& name : {std::string(FILE_BZ), std::string(FILE_GZ) + "1", std::string(FILE_GZ) + "2",
                                    std::string(FILE_DAT)})
        std::filesystem::remove(Path(name), ec);
}

// Trims memory without touching the disk. Documents stay when marked important or when they report
// a queue dependency; views stay when important or due to be saved.
void ServerCache::Clear() {
    std::vector<std::string> keep;
    for (const std::string& id : m_objectOrder) {
        const auto& item = m_cachedObjects.at(id);
        if (item->isImportant || (item->objectData && item->objectData->QueueItemDependancy())) keep.push_back(id);
    }
    std::map<std::string, std::shared_ptr<CacheItem>> objects;
    // The kept entries are gathered in a new map and the order list is replaced with the same ids
    // in their old order, so the two still agree.
    for (const auto& id : keep) objects[id] = m_cachedObjects[id];
    m_cachedObjects = std::move(objects);
    m_objectOrder = keep;
    for (auto it = m_requestCache.begin(); it != m_requestCache.end();) {
        if (it->second->IsImportant() || it->second->ShouldWriteToDisk()) ++it;
        else it = m_requestCache.erase(it);
    }
}

}  // namespace BRServer
