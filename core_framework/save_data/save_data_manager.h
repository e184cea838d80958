#pragma once
// SaveDataManager: every saved value of the system, kept in buckets inside
// the device's preference store.
//
// A value is addressed by a key name and an optional sub key; the entry's
// name is the two run together ("level_duration" + "_l3"), and the owning
// bucket is found by the key name alone. Writes stay in memory until Save
// (or pause, or quit), which writes only the buckets that changed and then
// flushes the preference store.
//
// A run that is killed (a phone reclaiming memory, a crash) loses at most
// the last AUTO_SAVE_SECONDS of changes: the frame loop calls
// FlushIfDue, which saves when something changed and the last save is that
// long ago, so there is at most one such write per interval.
//
// Key names, sub keys and texts must be UTF-8 (the stored table is JSON):
// a write that is not is refused with an error naming the key.
//
// Reads of an entry that is missing fall back to a plain preference stored
// under the key name alone (how values were kept before buckets), then to
// the caller's default. Longs, which were never plain preferences, have no
// such fall-back. A write to a key name no bucket holds is dropped and
// logged as an error naming the key.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core_framework/save_data/bucket_base.h"

namespace engine {
class PreferenceStore;
}

namespace BRCore {

class SaveDataManager {
public:
    using BucketList = std::vector<std::unique_ptr<BucketBase>>;

    // The project's hook: appends its own buckets, after the framework's.
    class IDelegate {
    public:
        virtual ~IDelegate() = default;
        virtual void CreateProjectBuckets(BucketList& buckets) = 0;
    };

    explicit SaveDataManager(engine::PreferenceStore& preferences);
    virtual ~SaveDataManager();
    SaveDataManager(const SaveDataManager&) = delete;
    SaveDataManager& operator=(const SaveDataManager&) = delete;

    // Creates every bucket, registers their key names and loads them. False
    // when two buckets claim one key name (a programming error: start-up
    // must not go on with values that could land in either bucket).
    bool Initialise(IDelegate* delegate);
    bool IsInitialised() const { return m_initialised; }

    virtual bool WantsServerTransfer() const { return false; }
    virtual void CreateBuckets();
    virtual void TransferAnyDataBetweenBuckets();

    // Typed reads (key, sub key, default) --------------------------------
    int32_t GetIntInternal(std::string_view key, std::string_view subKey, int32_t fallback) const;
    float GetFloatInternal(std::string_view key, std::string_view subKey, float fallback) const;
    std::string GetStringInternal(std::string_view key, std::string_view subKey, std::string_view fallback) const;
    // A stored long is decimal text; see ParseStoredLong for what reads.
    int64_t GetLongInternal(std::string_view key, std::string_view subKey, int64_t fallback) const;
    bool GetBoolInternal(std::string_view key, std::string_view subKey, bool fallback) const;

    // The same in the facades' argument order (key, default, sub key).
    int32_t GetInt(std::string_view key, int32_t fallback = 0, std::string_view subKey = {}) const {
        return GetIntInternal(key, subKey, fallback);
    }
    float GetFloat(std::string_view key, float fallback = 0, std::string_view subKey = {}) const {
        return GetFloatInternal(key, subKey, fallback);
    }
    std::string GetString(std::string_view key, std::string_view fallback = {}, std::string_view subKey = {}) const {
        return GetStringInternal(key, subKey, fallback);
    }
    int64_t GetLong(std::string_view key, int64_t fallback = 0, std::string_view subKey = {}) const {
        return GetLongInternal(key, subKey, fallback);
    }
    bool GetBool(std::string_view key, bool fallback = false, std::string_view subKey = {}) const {
        return GetBoolInternal(key, subKey, fallback);
    }

    // Typed writes (key, sub key, value) ---------------------------------
    void SetIntInternal(std::string_view key, std::string_view subKey, int32_t value);
    void SetFloatInternal(std::string_view key, std::string_view subKey, float value);
    void SetStringInternal(std::string_view key, std::string_view subKey, std::string value);
    void SetLongInternal(std::string_view key, std::string_view subKey, int64_t value);
    void SetBoolInternal(std::string_view key, std::string_view subKey, bool value);
    void SetValue(std::string_view key, std::string_view subKey, SaveValue value);

    void SetInt(std::string_view key, int32_t value, std::string_view subKey = {}) { SetIntInternal(key, subKey, value); }
    void SetFloat(std::string_view key, float value, std::string_view subKey = {}) { SetFloatInternal(key, subKey, value); }
    void SetString(std::string_view key, std::string value, std::string_view subKey = {}) {
        SetStringInternal(key, subKey, std::move(value));
    }
    void SetLong(std::string_view key, int64_t value, std::string_view subKey = {}) { SetLongInternal(key, subKey, value); }
    void SetBool(std::string_view key, bool value, std::string_view subKey = {}) { SetBoolInternal(key, subKey, value); }

    // Containers, stored as text: {"savedList":[...]} and
    // {"key":[...],"value":[...]}. Element types are anything the JSON
    // library converts (numbers, texts, bools, and records that define
    // to_json/from_json). An unreadable text reads as an empty container;
    // a container that cannot be written stores nothing.
    template <class T> std::vector<T> GetList(std::string_view key, std::string_view subKey = {}) const;
    template <class T> void SetList(std::string_view key, const std::vector<T>& list, std::string_view subKey = {});
    template <class K, class V> std::map<K, V> GetDictionary(std::string_view key, std::string_view subKey = {}) const;
    template <class K, class V>
    void SetDictionary(std::string_view key, const std::map<K, V>& dictionary, std::string_view subKey = {});

    // Text that does not parse as a long reads as 0: decimal digits with an
    // optional sign, inside spaces or tabs, in range, parse; nothing else.
    static int64_t ParseStoredLong(std::string_view text);

    // Deletes ------------------------------------------------------------
    // One entry; with an empty sub key also the plain preference of the key
    // name, which reads of that entry would otherwise fall back to.
    void DeleteKeyInternal(std::string_view key, std::string_view subKey);
    // The entry named by the key alone, and the plain preference of that name.
    void DeleteKeyInternal(std::string_view key);
    void DeleteAll();

    // Disk ---------------------------------------------------------------
    // Writes the changed buckets and flushes the preference store; false when
    // the flush failed (the changes are kept for the next try).
    bool Save();
    // True while some bucket holds changes not yet written.
    bool HasUnsavedChanges() const;
    // Saves when there are unsaved changes and the last save is at least
    // AUTO_SAVE_SECONDS of real time ago; `realNow` is the run's unscaled
    // time in seconds. Answers whether it saved.
    static constexpr double AUTO_SAVE_SECONDS = 30.0;
    bool FlushIfDue(double realNow);
    // Writes the changed buckets into the preference store only; answers how
    // many were written.
    int SaveToDisk();
    void DoOnApplicationPause(bool paused);
    void DoOnApplicationQuit();

    BucketBase* GetBucketForKey(std::string_view key) const { return m_keyBucketDict.Find(key); }
    BucketBase* GetBucketByBucketKey(std::string_view bucketKey) const;
    const BucketList& Buckets() const { return m_buckets; }
    std::string CutLegacyKey(std::string_view key);
    engine::PreferenceStore& Preferences() const { return m_preferences; }

protected:
    // Adds a bucket unless its bucket key is already held (then it is dropped).
    void AddBucket(std::unique_ptr<BucketBase> bucket);

private:
    static std::string EntryName(std::string_view key, std::string_view subKey);
    const SaveValue* FindEntry(std::string_view key, std::string_view subKey, bool& owned) const;

    engine::PreferenceStore& m_preferences;
    IDelegate* m_delegate = nullptr;
    double m_realNow = 0;        // as last told by FlushIfDue
    double m_lastSaveTime = 0;   // m_realNow at the last save
    BucketKeyRegistry m_keyBucketDict;
    std::map<std::string, BucketBase*, std::less<>> m_storageKeyBucketDict;
    BucketList m_buckets;
    bool m_initialised = false;
};

// ---------------------------------------------------------------------------

template <class T> std::vector<T> SaveDataManager::GetList(std::string_view key, std::string_view subKey) const {
    std::string text = GetStringInternal(key, subKey, "");
    if (text.empty()) return {};
    try {
        nlohmann::json record = nlohmann::json::parse(text);
        return record.at("savedList").get<std::vector<T>>();
    } catch (const std::exception&) {
        return {};
    }
}

template <class T>
void SaveDataManager::SetList(std::string_view key, const std::vector<T>& list, std::string_view subKey) {
    try {
        nlohmann::json record = nlohmann::json::object();
        record["savedList"] = list;
        SetStringInternal(key, subKey, record.dump());
    } catch (const std::exception&) {
    }
}

template <class K, class V>
std::map<K, V> SaveDataManager::GetDictionary(std::string_view key, std::string_view subKey) const {
    std::string text = GetStringInternal(key, subKey, "");
    if (text.empty()) return {};
    try {
        nlohmann::json record = nlohmann::json::parse(text);
        auto keys = record.at("key").get<std::vector<K>>();
        auto values = record.at("value").get<std::vector<V>>();
        std::map<K, V> out;
        for (size_t i = 0; i < keys.size() && i < values.size(); ++i) out.insert_or_assign(keys[i], values[i]);
        return out;
    } catch (const std::exception&) {
        return {};
    }
}

template <class K, class V>
void SaveDataManager::SetDictionary(std::string_view key, const std::map<K, V>& dictionary, std::string_view subKey) {
    try {
        nlohmann::json keys = nlohmann::json::array();
        nlohmann::json values = nlohmann::json::array();
        for (const auto& [k, v] : dictionary) {
            keys.push_back(k);
            values.push_back(v);
        }
        nlohmann::json record = nlohmann::json::object();
        record["key"] = std::move(keys);
        record["value"] = std::move(values);
        SetStringInternal(key, subKey, record.dump());
    } catch (const std::exception&) {
    }
}

}  // namespace BRCore
