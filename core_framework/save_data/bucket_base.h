#pragma once
// BucketBase: one saved-data bucket. It owns a fixed set of key names and
// keeps the entries of those keys (key name + sub key) in one table, stored
// as one preference string named by its bucket key (see BucketCodec).
//
// A stored string that cannot be read (bad JSON, bad Base64, bad gzip, not a
// table) leaves the bucket empty and usable, and its stored bytes are left
// where they are: nothing overwrites them until the bucket itself is changed
// and saved, and even then the unreadable text is first moved aside to the
// preference "<bucket key>.corrupt".
//
// The bucket keeps the text of its table between saves and writes again
// only the entries changed since the last one, so every change to m_data
// goes through SetValue, DeleteKey, DeleteAll or LoadFromDisk (subclasses
// included); the stored text is the same as a fresh write of the table's.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core_framework/save_data/bucket_codec.h"
#include "core_framework/save_data/save_value.h"

namespace engine {
class PreferenceStore;
}

namespace BRCore {

class SaveDataManager;
class BucketBase;

// The key-name table every bucket registers its key names into. A key name
// owned twice is recorded as a conflict; start-up stops on it.
class BucketKeyRegistry {
public:
    void Add(std::string_view keyName, BucketBase& bucket);
    BucketBase* Find(std::string_view keyName) const;
    const std::vector<std::string>& Conflicts() const { return m_conflicts; }
    size_t Size() const { return m_keys.size(); }

private:
    std::map<std::string, BucketBase*, std::less<>> m_keys;
    std::vector<std::string> m_conflicts;
};

class BucketBase {
public:
    // The envelope's member names are the codec's.
    static constexpr std::string_view KEY_VERSION = BucketCodec::KEY_VERSION;
    static constexpr std::string_view KEY_COMPRESSED = BucketCodec::KEY_COMPRESSED;
    static constexpr std::string_view KEY_DATA = BucketCodec::KEY_DATA;
    static constexpr std::string_view CORRUPT_SUFFIX = ".corrupt";

    BucketBase() = default;
    virtual ~BucketBase() = default;
    BucketBase(const BucketBase&) = delete;
    BucketBase& operator=(const BucketBase&) = delete;

    // Hooks, in the order the store runs them.
    virtual void AddKeys(BucketKeyRegistry& keys);
    virtual void RemoveAnyOldKeys(SaveDataManager& manager) {}
    virtual void TransferAnyKeysToAnotherBucket(SaveDataManager& manager) {}
    virtual std::string_view GetBucketKey() const = 0;
    virtual void ProcessDataFromDisk() {}
    virtual void HandleLegacyServerData(const SaveTable& serverData) {}
    virtual void HandleBucketServerData(const SaveTable& serverData) {}
    virtual std::optional<std::string> CutLegacyKey(std::string_view key) { return std::nullopt; }
    // Takes the entry param+append from the server copy when both sides hold
    // it as an int and the server's is greater.
    virtual void CompareKeysGreater(const SaveTable& serverData, std::string_view param, std::string_view append);

    // The key names this bucket owns, in registration order.
    virtual std::vector<std::string_view> KeyNames() const = 0;

    // Entries ---------------------------------------------------------------
    // The stored value, or null when there is no such entry.
    const SaveValue* GetValue(std::string_view entry) const;
    SaveValue GetValue(std::string_view entry, const SaveValue& fallback, bool& found) const;
    void SetValue(std::string_view entry, SaveValue value);
    // False (and nothing marked changed) when there was no such entry.
    bool DeleteKey(std::string_view entry);
    // Empties the table and deletes the stored preference.
    void DeleteAll(engine::PreferenceStore& preferences);

    // Disk ------------------------------------------------------------------
    // Writes the table when it changed since it was last written; true when
    // it wrote.
    bool SaveToDisk(engine::PreferenceStore& preferences);
    // Replaces the table with the stored one. False when a stored string was
    // there but could not be read; the bucket is then empty.
    bool LoadFromDisk(const engine::PreferenceStore& preferences);
    std::optional<std::string> BuildCompressedData() const;
    std::optional<std::string> BuildDecompressedData() const;
    const SaveTable& GetData() const { return m_data; }
    std::optional<std::string> GetCompressedData() const { return BuildCompressedData(); }
    // Merges a server copy (either stored form): adds the entries the local
    // table lacks, except the ignored ones.
    void HandleServerData(std::string_view serverCopy);

    bool NeedsSaveToDisk() const { return m_needsSaveToDisk; }
    // True while the stored string could not be read and has not been
    // replaced yet.
    bool IsDamaged() const { return m_damagedText.has_value(); }
    void SetRecievedServerDataFlag(bool value) { m_recievedRecentServerData = value; }
    bool GetRecievedServerDataFlag() const { return m_recievedRecentServerData; }

protected:
    SaveTable m_data;
    std::set<std::string, std::less<>> m_keysToIgnoreOnServerLoad;

private:
    // Built by the const writers, hence mutable; told of every change.
    mutable BucketCodec::KeptText m_text;
    bool m_needsSaveToDisk = false;
    bool m_recievedRecentServerData = false;
    std::optional<std::string> m_damagedText;
};

}  // namespace BRCore
