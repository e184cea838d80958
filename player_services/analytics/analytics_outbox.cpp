/*
 * Keeps undelivered events in memory and mirrors them to one JSON file. Load replaces the memory
 * state with what the file holds; the changing methods touch memory only and raise the dirty flag,
 * and Save writes the whole state and lowers it again. A batch is known by an id that lives only
 * in memory, so callers use the id from AddBatch, or from the loaded list, for later calls.
 */
#include "player_services/analytics/analytics_outbox.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

#include "core_framework/json/json.h"
#include "core_framework/json/json_codec.h"
#include "engine/platform/atomic_file_writer.h"
#include "engine/platform/log.h"

namespace BRAnalytics {

namespace {
// Larger than any outbox the provider writes; a bigger file is not ours.
constexpr std::uintmax_t MAX_FILE_BYTES = 64u * 1024u * 1024u;
// Written by Save as a marker of the file's kind. Load asks only that the key is present and does
// not compare the number.
constexpr int32_t FORMAT = 1;
}  // namespace

AnalyticsOutbox::AnalyticsOutbox(std::filesystem::path file) : m_file(std::move(file)) {}

// Starts from an empty, undirtied state, so a missing file or an empty path gives an empty outbox
// and still counts as success.
bool AnalyticsOutbox::Load() {
    m_cachedEvents.clear();
    m_batches.clear();
    m_dirty = false;
    if (m_file.empty()) return true;
    std::error_code ec;
    if (!std::filesystem::exists(m_file, ec)) return true;
    auto setAside = [&](const std::string& why) {
        std::filesystem::path aside = m_file;
        aside += UNREADABLE_SUFFIX;
        std::error_code renameError;
        std::filesystem::rename(m_file, aside, renameError);
        engine::Log::Error("Analytics: the outbox " + m_file.string() + " " + why + "; set aside as " + aside.string());
        m_cachedEvents.clear();
        m_batches.clear();
        return false;
    };
    // The size is tested before reading so that a huge file is never pulled into memory. A file of
    // exactly 67,108,864 bytes still passes.
    std::uintmax_t size = std::filesystem::file_size(m_file, ec);
    if (ec || size > MAX_FILE_BYTES) return setAside("is too large or cannot be measured");
    std::ifstream in(m_file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in.good() && !in.eof()) return setAside("cannot be read");
    bool ok = false;
    BRCore::JsonValue root = JSON::JsonDecode(std::string_view(text.str()), ok);
    const BRCore::JsonObject* table = root.GetObject();
    if (!ok || !table || !table->Find("format")) return setAside("is not an outbox");
    // Entries of the wrong kind are skipped one by one, so a single odd entry does not cost the
    // rest of the file.
    if (const BRCore::JsonValue* events = table->Find("events"); events && events->IsArray())
        for (const BRCore::JsonValue& e : *events->GetArray())
            if (e.IsString()) m_cachedEvents.push_back(e.AsString());
    if (const BRCore::JsonValue* batches = table->Find("batches"); batches && batches->IsArray()) {
        for (const BRCore::JsonValue& b : *batches->GetArray()) {
            const BRCore::JsonObject* t = b.GetObject();
            if (!t) continue;
            const BRCore::JsonValue* body = t->Find("body");
            if (!body || !body->IsString() || body->AsString().empty()) continue;
            Batch batch;
            // Ids are not stored in the file but handed out afresh. With two batches in the file,
            // a first Load gives them 1 and 2 and the next AddBatch answers 3. The counter is not
            // reset by Load, so an id is not reused within one outbox object.
            batch.id = m_nextId++;
            batch.body = body->AsString();
            if (const BRCore::JsonValue* a = t->Find("attempts")) batch.attempts = a->AsInt();
            m_batches.push_back(std::move(batch));
        }
    }
    return true;
}

// Builds the complete file text before touching the disk. Each failure returns with the dirty flag
// still set, so the next call tries again.
bool AnalyticsOutbox::Save() {
    if (!m_dirty) return true;
    // With no file to write, the change counts as saved; otherwise the outbox would stay dirty for
    // good.
    if (m_file.empty()) {
        m_dirty = false;
        return true;
    }
    BRCore::JsonArray events;
    events.reserve(m_cachedEvents.size());
    for (const std::string& e : m_cachedEvents) events.emplace_back(e);
    BRCore::JsonArray batches;
    for (const Batch& b : m_batches) {
        BRCore::JsonObject t;
        t.Set("body", b.body);
        t.Set("attempts", b.attempts);
        batches.emplace_back(std::move(t));
    }
    BRCore::JsonObject root;
    root.Set("format", FORMAT);
    root.Set("events", std::move(events));
    root.Set("batches", std::move(batches));
    std::string text;
    if (!BRCore::JsonCodec::AppendCompact(text, BRCore::JsonValue(std::move(root)))) {
        engine::Log::Error("Analytics: the outbox could not be written as JSON");
        return false;
    }
    if (!engine::AtomicFileWriter::Write(m_file, text)) return false;  // logged; stays dirty for the next try
    m_dirty = false;
    return true;
}

// Replaces the whole list, so the caller passes all events still waiting and not just the new
// ones. An empty vector clears the cache.
void AnalyticsOutbox::SetCachedEvents(std::vector<std::string> events) {
    m_cachedEvents = std::move(events);
    m_dirty = true;
}

int64_t AnalyticsOutbox::AddBatch(std::string body) {
    Batch batch;
    batch.id = m_nextId++;
    batch.body = std::move(body);
    m_batches.push_back(std::move(batch));
    m_dirty = true;
    // The id is read from the stored element because the local batch has been moved from.
    return m_batches.back().id;
}

// An unknown id changes nothing and leaves the dirty flag alone, so a repeated removal causes no
// write.
void AnalyticsOutbox::RemoveBatch(int64_t id) {
    auto it = std::find_if(m_batches.begin(), m_batches.end(), [id](const Batch& b) { return b.id == id; });
    if (it == m_batches.end()) return;
    m_batches.erase(it);
    m_dirty = true;
}

int32_t AnalyticsOutbox::CountFailedAttempt(int64_t id) {
    auto it = std::find_if(m_batches.begin(), m_batches.end(), [id](const Batch& b) { return b.id == id; });
    if (it == m_batches.end()) return 0;
    m_dirty = true;
    // The increment comes first, so the first failure answers 1, which keeps 0 free for an unknown
    // id.
    return ++it->attempts;
}

// The pointer leads into the vector. Adding or removing a batch, or loading again, can invalidate
// it, so it should not be kept across such calls.
const AnalyticsOutbox::Batch* AnalyticsOutbox::FindBatch(int64_t id) const {
    auto it = std::find_if(m_batches.begin(), m_batches.end(), [id](const Batch& b) { return b.id == id; });
    return it == m_batches.end() ? nullptr : &*it;
}

}  // namespace BRAnalytics
