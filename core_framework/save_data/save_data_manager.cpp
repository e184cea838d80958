/*
 * Runs the saved-data store from start-up to the last write. Initialise builds the buckets,
 * indexes them by key name and by bucket key, loads them and migrates old entries; before it has
 * run there are no buckets, so reads return defaults and writes are dropped. Typed reads go
 * through FindEntry and convert what they find, while typed writes meet in SetValue, which checks
 * the text and changes the owning bucket in memory. Save later moves the changed buckets to the
 * preference store, prompted by the frame loop, a pause or quitting.
 */
#include "core_framework/save_data/save_data_manager.h"

#include <charconv>
#include <limits>

#include "core_framework/save_data/core_buckets.h"
#include "engine/platform/log.h"
#include "engine/platform/preference_store.h"
#include "engine/platform/utf8_check.h"

namespace BRCore {

// Keeps a reference, so the preference store must outlive the manager. No bucket exists until
// Initialise.
SaveDataManager::SaveDataManager(engine::PreferenceStore& preferences) : m_preferences(preferences) {}

// Does not save. Call Save or DoOnApplicationQuit first, or pending changes are lost with the
// buckets.
SaveDataManager::~SaveDataManager() = default;

bool SaveDataManager::Initialise(IDelegate* delegate) {
    m_delegate = delegate;
    // Both indexes hold raw pointers into m_buckets, so all three are emptied together. Calling
    // Initialise again therefore discards changes that were not saved.
    m_buckets.clear();
    m_storageKeyBucketDict.clear();
    m_keyBucketDict = BucketKeyRegistry{};

    CreateBuckets();
    // Names are registered and checked before anything is read from disk, so a failed start leaves
    // the stored data untouched.
    for (auto& bucket : m_buckets) bucket->AddKeys(m_keyBucketDict);
    if (!m_keyBucketDict.Conflicts().empty()) {
        // Logs all the conflicts before giving up, so one run shows the full list.
        for (const auto& conflict : m_keyBucketDict.Conflicts())
            engine::Log::Error("saved data: key name registered twice: " + conflict);
        return false;
    }
    // All buckets are loaded before any transfer. MigrateIndex writes only if the new entry is
    // missing, and a target not yet loaded would look empty and have its progress overwritten.
    for (auto& bucket : m_buckets) bucket->LoadFromDisk(m_preferences);
    TransferAnyDataBetweenBuckets();
    m_initialised = true;
    return true;
}

void SaveDataManager::CreateBuckets() {
    AddBucket(std::make_unique<BucketDevice>());
    AddBucket(std::make_unique<BucketUseStats>());
    AddBucket(std::make_unique<BucketDebug>());
    AddBucket(std::make_unique<BucketGameCore>());
    AddBucket(std::make_unique<BucketCore>());
    AddBucket(std::make_unique<BucketGDPR>());
    AddBucket(std::make_unique<BucketAudio>());
    AddBucket(std::make_unique<BucketHaptic>());
    AddBucket(std::make_unique<BucketClientAB>());
    AddBucket(std::make_unique<BucketAnalyticsProviderLocalStorage>());
    AddBucket(std::make_unique<BucketAnalytics>());
    AddBucket(std::make_unique<BucketAttribution>());
    // Without a delegate the store has just the framework's buckets. The project's go into a
    // separate list first, so that they pass AddBucket's duplicate check; null pointers are
    // skipped because AddBucket dereferences its argument. Since the framework's come first, a
    // project bucket keyed "Audio" is the one dropped.
    if (m_delegate) {
        BucketList project;
        m_delegate->CreateProjectBuckets(project);
        for (auto& bucket : project)
            if (bucket) AddBucket(std::move(bucket));
    }
}

// Two full passes, so that no bucket deletes an old entry which another bucket's transfer has
// still to read.
void SaveDataManager::TransferAnyDataBetweenBuckets() {
    for (auto& bucket : m_buckets) bucket->TransferAnyKeysToAnotherBucket(*this);
    for (auto& bucket : m_buckets) bucket->RemoveAnyOldKeys(*this);
}

void SaveDataManager::AddBucket(std::unique_ptr<BucketBase> bucket) {
    std::string key(bucket->GetBucketKey());
    if (m_storageKeyBucketDict.count(key)) return;
    // The raw pointer is taken before the move on the next line, which leaves `bucket` null. It
    // stays valid when the vector grows, because the bucket itself does not move.
    m_storageKeyBucketDict.emplace(std::move(key), bucket.get());
    m_buckets.push_back(std::move(bucket));
}

// Returns null for an unknown bucket key. The manager keeps ownership, and the pointer is good
// only until the next Initialise.
BucketBase* SaveDataManager::GetBucketByBucketKey(std::string_view bucketKey) const {
    auto it = m_storageKeyBucketDict.find(bucketKey);
    return it == m_storageKeyBucketDict.end() ? nullptr : it->second;
}

namespace {
// key + subKey in a buffer kept per thread: the game reads and writes its
// per-level values during play, and a name built afresh each time would
// allocate for every read. Used only until the call it is made for returns.
std::string_view ScratchName(std::string_view key, std::string_view subKey) {
    // A second call on the same thread overwrites the text behind the first view, so never hold
    // two at once.
    thread_local std::string name;
    name.assign(key);
    name += subKey;
    return name;
}
}  // namespace

// An owning copy, for names that must outlast the next ScratchName call.
std::string SaveDataManager::EntryName(std::string_view key, std::string_view subKey) {
    return std::string(ScratchName(key, subKey));
}

// Has three outcomes. Null with `owned` false means no bucket has the key name; null with `owned`
// true means the entry is missing or holds the empty alternative, and callers may then try the
// plain preference; otherwise the pointer leads to the stored value, to be used before the bucket
// is changed.
const SaveValue* SaveDataManager::FindEntry(std::string_view key, std::string_view subKey, bool& owned) const {
    BucketBase* bucket = GetBucketForKey(key);
    owned = bucket != nullptr;
    if (!bucket) return nullptr;
    const SaveValue* v = bucket->GetValue(ScratchName(key, subKey));
    return (v && !std::holds_alternative<std::monostate>(*v)) ? v : nullptr;
}

// Reads --------------------------------------------------------------------

int32_t SaveDataManager::GetIntInternal(std::string_view key, std::string_view subKey, int32_t fallback) const {
    bool owned = false;
    const SaveValue* v = FindEntry(key, subKey, owned);
    if (!owned) return fallback;
    if (v) {
        if (auto* i = std::get_if<int32_t>(v)) return *i;
        // Decoding gives 64 bits to a few texts that still fit (-2^31).
        if (auto* l = std::get_if<int64_t>(v))
            if (*l >= std::numeric_limits<int32_t>::min() && *l <= std::numeric_limits<int32_t>::max())
                return static_cast<int32_t>(*l);
        if (auto* b = std::get_if<bool>(v)) return *b ? 1 : 0;
        // An entry of another type, such as the text "12", gives the default. The plain preference
        // is consulted only when there is no entry.
        return fallback;
    }
    if (m_preferences.HasKey(key)) return m_preferences.GetInt(key, fallback);
    return fallback;
}

float SaveDataManager::GetFloatInternal(std::string_view key, std::string_view subKey, float fallback) const {
    bool owned = false;
    const SaveValue* v = FindEntry(key, subKey, owned);
    if (!owned) return fallback;
    if (v) {
        if (auto* f = std::get_if<float>(v)) return *f;
        // Integers are accepted too, but a float holds them exactly only up to 2^24: 16777217
        // reads as 16777216.
        if (auto* i = std::get_if<int32_t>(v)) return static_cast<float>(*i);
        if (auto* l = std::get_if<int64_t>(v)) return static_cast<float>(*l);
        return fallback;
    }
    if (m_preferences.HasKey(key)) return m_preferences.GetFloat(key, fallback);
    return fallback;
}

std::string SaveDataManager::GetStringInternal(std::string_view key, std::string_view subKey,
                                               std::string_view fallback) const {
    bool owned = false;
    const SaveValue* v = FindEntry(key, subKey, owned);
    if (!owned) return std::string(fallback);
    if (v) {
        if (auto* s = std::get_if<std::string>(v)) return *s;
        return std::string(fallback);
    }
    if (m_preferences.HasKey(key)) return m_preferences.GetString(key, std::string(fallback));
    return std::string(fallback);
}

int64_t SaveDataManager::GetLongInternal(std::string_view key, std::string_view subKey, int64_t fallback) const {
    bool owned = false;
    const SaveValue* v = FindEntry(key, subKey, owned);
    // Null covers both a missing owner and a missing entry. Only text counts as a long, so an
    // entry written by SetInt gives the default, whereas unparsable text such as "abc" gives 0.
    if (!v) return fallback;
    const auto* s = std::get_if<std::string>(v);
    if (!s) return fallback;
    return ParseStoredLong(*s);
}

bool SaveDataManager::GetBoolInternal(std::string_view key, std::string_view subKey, bool fallback) const {
    // Only exactly 1 is true; a stored 2 reads as false, even if the default is true.
    return GetIntInternal(key, subKey, fallback ? 1 : 0) == 1;
}

int64_t SaveDataManager::ParseStoredLong(std::string_view text) {
    // Decimal digits with an optional sign, inside spaces or tabs, in the
    // 64-bit range. Anything else (empty, fractions, exponents, hex,
    // thousands separators, out of range) does not parse and reads as 0.
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    // std::from_chars does not accept a leading plus, so it is removed here: " +42 " becomes "42".
    // The check for a following minus is needed because the rest of "+-5" would otherwise parse as
    // -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return 0;  // "+-5"
    }
    int64_t parsed = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // Parsing stops at the first character that does not fit, so the end must be compared as well:
    // "12x" yields 12 with no error, but is turned into 0 here.
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) return 0;
    return parsed;
}

// Writes -------------------------------------------------------------------

void SaveDataManager::SetValue(std::string_view key, std::string_view subKey, SaveValue value) {
    // Two different broken names would both be written as U+FFFD and then
    // read back as one entry: refuse them where they come in.
    const std::string* text = std::get_if<std::string>(&value);
    if (!engine::IsValidUtf8(key) || !engine::IsValidUtf8(subKey) || (text && !engine::IsValidUtf8(*text))) {
        engine::Log::Error("save data: refused a write to \"" + EntryName(key, subKey) +
                           "\": the name or text is not valid UTF-8");
        return;
    }
    BucketBase* bucket = GetBucketForKey(key);
    if (!bucket) {
        // Nothing would keep it: say so rather than lose it quietly.
        engine::Log::Error("saved data: no bucket holds the key \"" + std::string(key) + "\"; the write of \"" +
                           EntryName(key, subKey) + "\" is dropped");
        return;
    }
    // `text` points into `value`, so it must not be used after this move.
    bucket->SetValue(ScratchName(key, subKey), std::move(value));
}

void SaveDataManager::SetIntInternal(std::string_view key, std::string_view subKey, int32_t value) {
    SetValue(key, subKey, value);
}
void SaveDataManager::SetFloatInternal(std::string_view key, std::string_view subKey, float value) {
    SetValue(key, subKey, value);
}
void SaveDataManager::SetStringInternal(std::string_view key, std::string_view subKey, std::string value) {
    SetValue(key, subKey, std::move(value));
}
void SaveDataManager::SetLongInternal(std::string_view key, std::string_view subKey, int64_t value) {
    // Stored as decimal text, the only form GetLongInternal accepts.
    SetValue(key, subKey, std::to_string(value));
}
void SaveDataManager::SetBoolInternal(std::string_view key, std::string_view subKey, bool value) {
    // Stored as the integer 1 or 0, which GetBoolInternal compares with 1 and GetInt can read as
    // well.
    SetValue(key, subKey, int32_t{value ? 1 : 0});
}

// Deletes ------------------------------------------------------------------

void SaveDataManager::DeleteKeyInternal(std::string_view key, std::string_view subKey) {
    if (BucketBase* bucket = GetBucketForKey(key)) bucket->DeleteKey(EntryName(key, subKey));
    // The entry named by the key alone falls back to the plain preference of
    // that name: left there, a later read would bring the deleted value back.
    if (subKey.empty()) m_preferences.DeleteKey(key);
}

void SaveDataManager::DeleteKeyInternal(std::string_view key) { DeleteKeyInternal(key, {}); }

void SaveDataManager::DeleteAll() {
    // The buckets and their key registrations remain, so later writes still find their owner.
    for (auto& bucket : m_buckets) bucket->DeleteAll(m_preferences);
}

// Disk ---------------------------------------------------------------------

int SaveDataManager::SaveToDisk() {
    int written = 0;
    for (auto& bucket : m_buckets)
        if (bucket->SaveToDisk(m_preferences)) ++written;
    return written;
}

bool SaveDataManager::Save() {
    // Stamped before the outcome is known, so after a failed flush FlushIfDue waits a full
    // interval before trying again. The time is the one last passed to FlushIfDue, not a fresh
    // clock reading.
    m_lastSaveTime = m_realNow;
    SaveToDisk();
    return m_preferences.Save();
}

bool SaveDataManager::HasUnsavedChanges() const {
    for (const auto& bucket : m_buckets)
        if (bucket->NeedsSaveToDisk()) return true;
    return false;
}

bool SaveDataManager::FlushIfDue(double realNow) {
    // Recorded even when nothing is saved, because Save takes its time stamp from here.
    m_realNow = realNow;
    // After a save at 12.0, a call at 41.9 does nothing and one at 42.0 saves if something
    // changed. The clock is compared first, so most calls need not go through the buckets.
    if (realNow - m_lastSaveTime < AUTO_SAVE_SECONDS || !HasUnsavedChanges()) return false;
    Save();
    return true;
}

void SaveDataManager::DoOnApplicationPause(bool paused) {
    // Saves on entering the pause, regardless of the interval; resuming does nothing.
    if (paused) Save();
}

void SaveDataManager::DoOnApplicationQuit() { Save(); }

std::string SaveDataManager::CutLegacyKey(std::string_view key) {
    // Buckets are asked in the order they were added, and the first non-empty answer wins. An
    // empty one counts as no match, and with no match the key comes back unchanged.
    for (auto& bucket : m_buckets)
        if (auto cut = bucket->CutLegacyKey(key); cut && !cut->empty()) return *cut;
    return std::string(key);
}

}  // namespace BRCore
