/*
 * Holds a bucket's entries in memory and moves them to and from one preference string. Loading
 * decodes that string into m_data; edits change m_data, tell m_text which entry changed and set
 * m_needsSaveToDisk; saving writes only when that mark is set. Text that failed to decode waits in
 * m_damagedText until a save replaces it. Server copies are merged through the same SetValue path,
 * so what they add is saved like a local edit.
 */
#include "core_framework/save_data/bucket_base.h"

#include <cmath>

#include "core_framework/save_data/bucket_codec.h"
#include "core_framework/utilities/application.h"
#include "engine/platform/log.h"
#include "engine/platform/preference_store.h"

namespace BRCore {

// The first bucket to add a name keeps it: emplace does not replace an existing owner, so Find
// goes on returning that one and the later claim only adds a line to the conflicts.
void BucketKeyRegistry::Add(std::string_view keyName, BucketBase& bucket) {
    auto [it, added] = m_keys.emplace(std::string(keyName), &bucket);
    if (!added)
        m_conflicts.push_back(std::string(keyName) + " (owned by " + std::string(it->second->GetBucketKey()) +
                              " and " + std::string(bucket.GetBucketKey()) + ")");
}

BucketBase* BucketKeyRegistry::Find(std::string_view keyName) const {
    auto it = m_keys.find(keyName);
    return it == m_keys.end() ? nullptr : it->second;
}

void BucketBase::AddKeys(BucketKeyRegistry& keys) {
    for (std::string_view name : KeyNames()) keys.Add(name, *this);
}

// With a local 5 and a server 8 the entry becomes 8; with a local 8 and a server 5 nothing is
// written or marked. An entry missing on either side, or held as anything but int32_t, is left
// alone.
void BucketBase::CompareKeysGreater(const SaveTable& serverData, std::string_view param, std::string_view append) {
    std::string entry = std::string(param) + std::string(append);
    auto server = serverData.find(entry);
    auto local = m_data.find(entry);
    if (server == serverData.end() || local == m_data.end()) return;
    const auto* s = std::get_if<int32_t>(&server->second);
    const auto* l = std::get_if<int32_t>(&local->second);
    if (s && l && *s > *l) SetValue(entry, *s);
}

const SaveValue* BucketBase::GetValue(std::string_view entry) const {
    auto it = m_data.find(entry);
    return it == m_data.end() ? nullptr : &it->second;
}

// The flag tells a missing entry from one whose stored value happens to equal the fallback.
SaveValue BucketBase::GetValue(std::string_view entry, const SaveValue& fallback, bool& found) const {
    const SaveValue* v = GetValue(entry);
    found = v != nullptr;
    return v ? *v : fallback;
}

void BucketBase::SetValue(std::string_view entry, SaveValue value) {
    // JSON has no number for these: one such entry would make the whole
    // bucket unwritable, so it is refused here and the entry keeps its value.
    if (const auto* f = std::get_if<float>(&value); f && !std::isfinite(*f)) {
        engine::Log::Error("saved data: " + std::string(entry) + " in " + std::string(GetBucketKey()) +
                           " cannot hold a non-finite number; the write is ignored");
        return;
    }
    auto it = m_data.find(entry);
    if (it == m_data.end()) it = m_data.emplace(std::string(entry), std::move(value)).first;
    else it->second = std::move(value);
    // Must be given the element inside the map, after the value is in place, because m_text notes
    // entries by address.
    m_text.Changed(*it);
    m_needsSaveToDisk = true;
}

bool BucketBase::DeleteKey(std::string_view entry) {
    auto it = m_data.find(entry);
    if (it == m_data.end()) return false;
    // Has to come before the erase: m_text looks up its piece by the entry's key and drops its
    // pointers to the entry, which would dangle afterwards.
    m_text.Erasing(*it);
    m_data.erase(it);
    m_needsSaveToDisk = true;
    return true;
}

void BucketBase::DeleteAll(engine::PreferenceStore& preferences) {
    m_data.clear();
    m_text.Forget();
    // With the mark cleared, a following SaveToDisk does not write an empty table back under the
    // deleted key.
    m_needsSaveToDisk = false;
    m_damagedText.reset();
    preferences.DeleteKey(GetBucketKey());
}

std::optional<std::string> BucketBase::BuildCompressedData() const {
    const auto plain = m_text.Write(m_data);
    if (!plain) return std::nullopt;
    return BucketCodec::EncodeEnvelopeOfText(*plain, Application::APPLICATION_VERSION);
}

std::optional<std::string> BucketBase::BuildDecompressedData() const {
    const auto plain = m_text.Write(m_data);
    if (!plain) return std::nullopt;
    // Copied because the view points into m_text's buffer and lasts only until its next call.
    return std::string(*plain);
}

// False means either nothing to write or a failed write; after a failure NeedsSaveToDisk still
// answers true.
bool BucketBase::SaveToDisk(engine::PreferenceStore& preferences) {
    if (!m_needsSaveToDisk) return false;
    // Built before any preference is touched, so a failure leaves both the stored string and
    // m_damagedText as they were.
    auto text = BuildCompressedData();
    if (!text) {
        // Keep the mark: the entries stay in memory and the next save tries again.
        engine::Log::Error("saved data: bucket " + std::string(GetBucketKey()) + " holds a value that cannot be written");
        return false;
    }
    // The unreadable text goes to its own key before the bucket key is overwritten, and the reset
    // keeps later saves from repeating the move.
    if (m_damagedText) {
        preferences.SetString(std::string(GetBucketKey()) + std::string(CORRUPT_SUFFIX), std::move(*m_damagedText));
        m_damagedText.reset();
    }
    preferences.SetString(GetBucketKey(), std::move(*text));
    m_needsSaveToDisk = false;
    return true;
}

bool BucketBase::LoadFromDisk(const engine::PreferenceStore& preferences) {
    m_data.clear();
    m_text.Forget();
    m_damagedText.reset();
    std::string stored = preferences.GetString(GetBucketKey());
    if (stored.empty()) {
        // A preference of another kind under the bucket key is just as unreadable.
        if (preferences.HasKey(GetBucketKey())) {
            engine::Log::Error("saved data: bucket " + std::string(GetBucketKey()) +
                               " is not stored as text; starting it empty");
            return false;
        }
        // Nothing stored counts as a successful load, so the hook runs here too, on an empty
        // table; the failure paths skip it.
        ProcessDataFromDisk();
        return true;
    }
    BucketCodec::Decoded decoded = BucketCodec::Decode(stored);
    if (!decoded.table) {
        engine::Log::Error("saved data: bucket " + std::string(GetBucketKey()) + " could not be read (" + decoded.error +
                           "); starting it empty and leaving the stored text in place");
        m_damagedText = std::move(stored);
        return false;
    }
    m_data = std::move(*decoded.table);
    ProcessDataFromDisk();
    return true;
}

// Local entries win: local {a:1} merged with server {a:5, b:2} gives {a:1, b:2}. A copy that
// cannot be decoded changes nothing, and the hook is not called.
void BucketBase::HandleServerData(std::string_view serverCopy) {
    BucketCodec::Decoded decoded = BucketCodec::Decode(serverCopy);
    if (!decoded.table) return;
    for (const auto& [entry, value] : *decoded.table) {
        if (m_keysToIgnoreOnServerLoad.count(entry) || m_data.count(entry)) continue;
        SetValue(entry, value);
    }
    // The hook sees the whole server table, ignored and already present entries included, after
    // the merge, so a subclass can still settle those itself, for instance with
    // CompareKeysGreater.
    HandleBucketServerData(*decoded.table);
}

}  // namespace BRCore
