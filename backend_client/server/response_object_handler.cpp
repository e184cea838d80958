/*
 * Turns a reply's resources, or documents already at hand, into ordered hit and helper ids, and
 * resolves those ids to documents on demand. A reply passes through Standardise into
 * ReadResources, which builds each document through the factory, offers it to the cache and keeps
 * the same item in the view's fallback map. Lookups ask the cache first and the fallback second,
 * so a view can still answer after the cache has dropped an item. A snapshot stores ids, not
 * documents: GenerateHashTable writes them, and LoadFromHashtable restores them before finding
 * their items in the cache again.
 */
#include "backend_client/server/response_object_handler.h"

#include <algorithm>

#include "backend_client/events/server_events.h"
#include "backend_client/requests/server_object_factory.h"
#include "backend_client/server/cache_search_criteria.h"
#include "backend_client/server/server_cache.h"
#include "engine/platform/clock.h"

namespace BRServer {

namespace {

// Top-level names with a meaning of their own. Standardise files a member under any other name as
// a helper, unless it is the document it has just moved into the hits.
const char* const STANDARD[] = {"hits", "order", "helper_objects", "creation_key", "extra_data"};

bool IsStandardName(const std::string& name) {
    return std::find(std::begin(STANDARD), std::end(STANDARD), name) != std::end(STANDARD);
}

bool Contains(const std::vector<std::string>& ids, const std::string& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Brings resources of another form into the standard one.
BRCore::JsonObject Standardise(const BRCore::JsonObject& resources) {
    // Small tables that have both members are returned as they are. A table of four or more
    // members, or one lacking either name, is rebuilt below.
    if (resources.Size() <= 3 && resources.Contains("hits") && resources.Contains("order")) return resources;
    BRCore::JsonObject hits, helpers;
    BRCore::JsonArray order;
    if (const BRCore::JsonValue* h = resources.Find("hits"); h && h->IsObject()) hits = *h->GetObject();
    if (const BRCore::JsonValue* o = resources.Find("order"); o && o->IsArray()) order = *o->GetArray();
    if (const BRCore::JsonValue* x = resources.Find("helper_objects"); x && x->IsObject()) helpers = *x->GetObject();
    std::string movedId;
    // If no member is named by object_id, nothing is moved. The object_id member itself then lands
    // among the helpers as a string, and ReadResources skips it there because it is not an object.
    if (const BRCore::JsonValue* id = resources.Find("object_id"); id && id->IsString()) {
        movedId = id->AsString();
        if (const BRCore::JsonValue* doc = resources.Find(movedId)) {
            hits.Set(movedId, *doc);
            order.push_back(BRCore::JsonValue(movedId));
        }
    }
    BRCore::JsonObject out;
    for (const BRCore::JsonMember& m : resources) {
        // The moved document is already a hit; without this skip it would be filed as a helper
        // too.
        if (m.key == movedId && hits.Contains(movedId)) continue;
        if (m.key == "hits" || m.key == "order" || m.key == "helper_objects") continue;
        if (IsStandardName(m.key)) out.Set(m.key, m.value);
        else helpers.Set(m.key, m.value);
    }
    out.Set("hits", std::move(hits));
    out.Set("order", std::move(order));
    out.Set("helper_objects", std::move(helpers));
    return out;
}

// Gives null when object_type is missing or not a string, or when the factory has no instance for
// it. ReadResources then passes over that entry and goes on with the rest.
std::shared_ptr<Requests::ServerObjectDocument> MakeDocument(const BRCore::JsonObject& table) {
    const BRCore::JsonValue* type = table.Find("object_type");
    if (!type || !type->IsString()) return nullptr;
    auto document = Requests::ServerObjectFactory::CreateInstance(type->AsString());
    if (!document) return nullptr;
    document->ParseResponse(table, true);
    return document;
}

}  // namespace

// The cache is held by pointer and not owned, so it must outlive the view or be exchanged through
// HandlePostDeserialize.
ResponseObjectHandler::ResponseObjectHandler(ServerCache& cache) : m_cache(&cache) {}

ResponseObjectHandler::ResponseObjectHandler(const BRCore::JsonObject& resources, ServerCache& cache,
                                             int64_t creationTime)
    : m_cache(&cache), m_creationTime(creationTime) {
    ReadResources(resources);
}

// Nothing is offered to the cache here. The fallback takes whatever item the cache holds now, so a
// document unknown to the cache gets an id but no fallback entry.
ResponseObjectHandler::ResponseObjectHandler(const std::vector<DocumentPtr>& hits, const std::vector<DocumentPtr>& helpers,
                                             ServerCache& cache, int64_t creationTime)
    : m_cache(&cache), m_creationTime(creationTime) {
    for (const DocumentPtr& hit : hits) {
        if (!hit) continue;
        // A document passed twice stands twice in the order but once in the hit ids.
        m_order.push_back(hit->objectID);
        AddHitId(hit->objectID);
        if (auto item = cache.GetObject(hit->objectID)) m_cacheFallback[hit->objectID] = item;
    }
    for (const DocumentPtr& helper : helpers) {
        if (!helper) continue;
        AddHelperId(helper->objectID);
        if (auto item = cache.GetObject(helper->objectID)) m_cacheFallback[helper->objectID] = item;
    }
}

void ResponseObjectHandler::ReadResources(const BRCore::JsonObject& raw) {
    BRCore::JsonObject resources = Standardise(raw);
    if (const BRCore::JsonValue* key = resources.Find("creation_key"); key && key->IsString())
        m_creationKey = key->AsString();
    const BRCore::JsonObject* hits = resources.Find("hits") ? resources.Find("hits")->GetObject() : nullptr;
    std::vector<std::string> order;
    if (const BRCore::JsonValue* o = resources.Find("order"); o && o->IsArray()) {
        for (const BRCore::JsonValue& id : *o->GetArray())
            if (id.IsString()) order.push_back(id.AsString());
    } else if (hits) {
        for (const BRCore::JsonMember& m : *hits) order.push_back(m.key);
    }
    for (const std::string& id : order) {
        // The id joins the order before its table is checked, so the order may name hits that have
        // no document. With order [a, b] and a table for a only, GetNumHits is 2, GetNumHitIDs is
        // 1 and GetHitFromIndex(1) is null.
        m_order.push_back(id);
        const BRCore::JsonValue* table = hits ? hits->Find(id) : nullptr;
        if (!table || !table->IsObject()) continue;
        DocumentPtr document = MakeDocument(*table->GetObject());
        if (!document) continue;
        AddHitId(id);
        // One item serves both the cache and the fallback, so the view keeps this document alive
        // whatever the cache does with it later.
        auto item = std::make_shared<CacheItem>(CacheItem{document, false, engine::Clock::NowMs()});
        m_cache->SetCacheItem(id, item);
        m_cacheFallback[id] = item;
    }
    if (const BRCore::JsonValue* h = resources.Find("helper_objects"); h && h->IsObject()) {
        for (const BRCore::JsonMember& m : *h->GetObject()) {
            if (!m.value.IsObject()) continue;
            // Copied, because the settings case below adds members to it.
            BRCore::JsonObject table = *m.value.GetObject();
            // The settings container: its document is the settings document.
            if (m.key == "settings") {
                // MakeDocument chooses the class by object_type, so the container is given one
                // before the call.
                table.Set("object_type", "game");
                table.Set("object_id", "settings");
            }
            DocumentPtr document = MakeDocument(table);
            if (!document) continue;
            // Helpers are filed under their member name, whatever id the table itself carries.
            AddHelperId(m.key);
            auto item = std::make_shared<CacheItem>(CacheItem{document, false, engine::Clock::NowMs()});
            m_cache->SetCacheItem(m.key, item);
            m_cacheFallback[m.key] = item;
        }
    }
    // Read last: a creation_key in here replaces one from the top level, and the event goes out
    // only after the hits and helpers have been offered to the cache.
    if (const BRCore::JsonValue* extra = resources.Find("extra_data"); extra && extra->IsObject()) {
        if (const BRCore::JsonValue* key = extra->GetObject()->Find("creation_key"); key && key->IsString())
            m_creationKey = key->AsString();
        ServerEvents::SendExtraDataEvent(*extra->GetObject());
    }
}

void ResponseObjectHandler::AddHitId(const std::string& id) {
    if (!Contains(m_hitObjectIDs, id)) m_hitObjectIDs.push_back(id);
}

void ResponseObjectHandler::AddHelperId(const std::string& id) {
    if (!Contains(m_helperObjectIDs, id)) m_helperObjectIDs.push_back(id);
}

// The fallback serves both when the cache has no item and when its item has no document. Populate
// runs on every document found before it is handed out. Whether the id belongs to this view is for
// the callers to check.
ResponseObjectHandler::DocumentPtr ResponseObjectHandler::Lookup(const std::string& id) const {
    DocumentPtr document;
    if (auto live = m_cache->GetObject(id)) document = live->objectData;
    if (!document) {
        auto it = m_cacheFallback.find(id);
        if (it != m_cacheFallback.end() && it->second) document = it->second->objectData;
    }
    if (document) document->Populate();
    return document;
}

// An id known only as a helper gives null here, even if the cache holds its document.
ResponseObjectHandler::DocumentPtr ResponseObjectHandler::GetHit(const std::string& id) const {
    return Contains(m_hitObjectIDs, id) ? Lookup(id) : nullptr;
}

ResponseObjectHandler::DocumentPtr ResponseObjectHandler::GetHelperObject(const std::string& id) const {
    return Contains(m_helperObjectIDs, id) ? Lookup(id) : nullptr;
}

// Indexes run over the order, not over the unique hit ids. An index out of range, negative ones
// included, gives null.
ResponseObjectHandler::DocumentPtr ResponseObjectHandler::GetHitFromIndex(int index) const {
    if (index < 0 || index >= static_cast<int>(m_order.size())) return nullptr;
    return GetHit(m_order[static_cast<size_t>(index)]);
}

// Reads only what the view kept: the cache is not asked and Populate is not called. SearchCache
// relies on this to examine a document the cache may have dropped.
ResponseObjectHandler::DocumentPtr ResponseObjectHandler::GetCacheFallbackObject(const std::string& id) const {
    auto it = m_cacheFallback.find(id);
    return it != m_cacheFallback.end() && it->second ? it->second->objectData : nullptr;
}

std::optional<std::string> ResponseObjectHandler::GetObjectId() const {
    if (m_order.empty()) return std::nullopt;
    return m_order.front();
}

// Besides recording the flag, this passes it to the cache as the importance of each hit and
// helper.
void ResponseObjectHandler::SetWriteToDisk(bool flag) {
    m_writeToDisk = flag;
    for (const auto& id : m_hitObjectIDs) m_cache->SetCacheItemImportant(id, flag);
    for (const auto& id : m_helperObjectIDs) m_cache->SetCacheItemImportant(id, flag);
}

void ResponseObjectHandler::SetImportant(bool flag) {
    m_important = flag;
    for (const auto& id : m_hitObjectIDs) m_cache->SetCacheItemImportant(id, flag);
    for (const auto& id : m_helperObjectIDs) m_cache->SetCacheItemImportant(id, flag);
}

// Takes the cache's current items into the fallback, so the view goes on holding the newer copies.
// An id the cache no longer holds keeps its earlier item.
void ResponseObjectHandler::UpdateFromCacheFallback() {
    for (const auto* ids : {&m_hitObjectIDs, &m_helperObjectIDs})
        for (const auto& id : *ids)
            if (auto live = m_cache->GetObject(id)) m_cacheFallback[id] = live;
}

// Adds matching cached documents to a view that already exists. Without a hit search nothing
// happens at all, and the helper searches are not run either.
void ResponseObjectHandler::SearchCache(const CacheSearchCriteria* hitSearch,
                                        const std::vector<std::shared_ptr<CacheSearchCriteria>>& helperSearches) {
    if (!hitSearch) return;
    std::vector<DocumentPtr> found = m_cache->SearchCache(*hitSearch);
    std::vector<std::string> front;
    // Walked backwards, so new hits stand in front in reverse order of finding. If the search
    // finds [a, b, c] and the order is [b], b is skipped, front becomes [c, a] and the order ends
    // as [c, a, b].
    for (auto it = found.rbegin(); it != found.rend(); ++it) {
        const std::string& id = (*it)->objectID;
        if (Contains(m_hitObjectIDs, id)) continue;
        auto item = m_cache->GetObject(id);
        if (!item) continue;
        AddHitId(id);
        m_cacheFallback[id] = item;
        front.push_back(id);
    }
    m_order.insert(m_order.begin(), front.begin(), front.end());
    for (const auto& search : helperSearches) {
        if (!search) continue;
        for (const DocumentPtr& d : m_cache->SearchCache(*search)) {
            AddHelperId(d->objectID);
            // This can store a null item. Lookup, GetCacheFallbackObject and StuffCache check for
            // one before using it.
            m_cacheFallback[d->objectID] = m_cache->GetObject(d->objectID);
        }
    }
    std::vector<std::string> kept;
    for (const std::string& id : m_order) {
        DocumentPtr fallback = GetCacheFallbackObject(id);
        // Leaves out a temporary document that has gone from the cache and survives only in the
        // fallback. An id without a fallback document is kept.
        if (fallback && fallback->isTempObject && !m_cache->GetObject(id)) continue;
        kept.push_back(id);
    }
    if (kept.size() != m_hitObjectIDs.size()) m_order = kept;
}

// Ids are collected first because erasing inside the loop would invalidate its iterators. Lookup
// prefers the live copy, so a deletion that reached the cache after the view was made counts too.
// A hit whose document cannot be found stays.
void ResponseObjectHandler::RemoveDeletedHits() {
    std::vector<std::string> deleted;
    for (const std::string& id : m_hitObjectIDs)
        if (DocumentPtr d = Lookup(id); d && d->deletedOn != 0) deleted.push_back(id);
    for (const std::string& id : deleted) {
        // Erases every occurrence, as the order may repeat an id.
        m_order.erase(std::remove(m_order.begin(), m_order.end(), id), m_order.end());
        m_hitObjectIDs.erase(std::remove(m_hitObjectIDs.begin(), m_hitObjectIDs.end(), id), m_hitObjectIDs.end());
    }
}

// Marks documents for disk because the view's own snapshot carries only their ids. Documents held
// by the fallback alone are not reached; StuffCache covers those.
void ResponseObjectHandler::PrepareForSerialize() {
    for (const auto* ids : {&m_hitObjectIDs, &m_helperObjectIDs})
        for (const auto& id : *ids)
            if (auto item = m_cache->GetObject(id); item && item->objectData) item->objectData->SetWriteToDisk(true);
}

// Works from the items the view kept, not from the live cache, and offers each one that has a
// document to the cache again after marking it for disk.
void ResponseObjectHandler::StuffCache() {
    for (auto& [id, item] : m_cacheFallback) {
        if (!item || !item->objectData) continue;
        item->objectData->SetWriteToDisk(true);
        m_cache->SetCacheItem(id, item);
    }
}

// Needs the id lists in place, since the fallback is rebuilt from them. Items kept from before are
// dropped, even those the given cache does not hold.
void ResponseObjectHandler::HandlePostDeserialize(ServerCache& cache) {
    m_cache = &cache;
    m_cacheFallback.clear();
    for (const auto& id : m_hitObjectIDs)
        if (auto item = cache.GetObject(id)) m_cacheFallback[id] = item;
    // A missing helper leaves a null entry, while a missing hit leaves none; lookups treat both as
    // absent.
    for (const auto& id : m_helperObjectIDs) m_cacheFallback[id] = cache.GetObject(id);
}

// Repeated hit or helper ids collapse into one, while the order is taken exactly as given. The
// fallback is left alone until HandlePostDeserialize runs.
void ResponseObjectHandler::Restore(int64_t creationTime, std::string creationKey, std::vector<std::string> order,
                                    std::vector<std::string> hitIds, std::vector<std::string> helperIds) {
    m_creationTime = creationTime;
    m_creationKey = std::move(creationKey);
    m_order = std::move(order);
    m_hitObjectIDs.clear();
    m_helperObjectIDs.clear();
    for (auto& id : hitIds) AddHitId(id);
    for (auto& id : helperIds) AddHelperId(id);
}

// Not a pure read: the view's cached documents are marked for disk first. The write-to-disk and
// important flags are not part of the table.
BRCore::JsonObject ResponseObjectHandler::GenerateHashTable() {
    PrepareForSerialize();
    auto list = [](const std::vector<std::string>& ids) {
        BRCore::JsonArray out;
        for (const auto& id : ids) out.push_back(BRCore::JsonValue(id));
        return out;
    };
    BRCore::JsonObject t;
    t.Set("creation_time", m_creationTime);
    t.Set("creation_key", m_creationKey);
    t.Set("order", list(m_order));
    t.Set("hit_ids", list(m_hitObjectIDs));
    t.Set("helper_object_ids", list(m_helperObjectIDs));
    return t;
}

// Tolerates gaps: a missing time becomes 0, a missing key or list becomes empty, and ids that are
// not strings are dropped.
void ResponseObjectHandler::LoadFromHashtable(const BRCore::JsonObject& table) {
    auto ids = [&](const char* name) {
        std::vector<std::string> out;
        if (const BRCore::JsonValue* v = table.Find(name); v && v->IsArray())
            for (const BRCore::JsonValue& id : *v->GetArray())
                if (id.IsString()) out.push_back(id.AsString());
        return out;
    };
    const BRCore::JsonValue* time = table.Find("creation_time");
    const BRCore::JsonValue* key = table.Find("creation_key");
    Restore(time ? time->AsLong() : 0, key ? key->AsString() : std::string{}, ids("order"), ids("hit_ids"),
            ids("helper_object_ids"));
    // The cache stays the same; the call is made to rebuild the fallback from the ids just
    // restored.
    HandlePostDeserialize(*m_cache);
}

std::string ResponseObjectHandler::ToString() const {
    std::string out = "ResponseObjectHandler created " + std::to_string(m_creationTime) + " creation key " +
                      (m_creationKey.empty() ? "none" : "present") + " hits [";
    for (size_t i = 0; i < m_hitObjectIDs.size(); ++i) out += (i ? ", " : "") + m_hitObjectIDs[i];
    out += "] helpers [";
    for (size_t i = 0; i < m_helperObjectIDs.size(); ++i) out += (i ? ", " : "") + m_helperObjectIDs[i];
    return out + "]";
}

}  // namespace BRServer
