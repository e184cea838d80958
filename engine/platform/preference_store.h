#pragma once
// PreferenceStore: the device's small persistent key-value store (ints,
// floats and strings by key), where saved data and flags such as
// "permissions_asked" live.
//
// Each key holds one value of one kind. Setting a key under another kind
// replaces the old value; reading a key as a kind it does not hold answers
// the fall-back, as does reading a missing key. Changes stay in memory until
// Save().
//
// FilePreferenceStore is the real store; MemoryPreferenceStore keeps
// everything in memory and records what it was asked, for tests. Stores are
// used from the main thread only.

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/platform/atomic_file_writer.h"

namespace engine {

using PreferenceValue = std::variant<int, float, std::string>;
using PreferenceTable = std::map<std::string, PreferenceValue, std::less<>>;

class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;

    // Keys and strings that are not UTF-8 are refused (logged, not stored).
    void SetInt(std::string_view key, int value) {
        if (Accepts(key, nullptr)) Write(key, PreferenceValue{value});
    }
    int GetInt(std::string_view key, int fallback = 0) const;
    void SetFloat(std::string_view key, float value) {
        if (Accepts(key, nullptr)) Write(key, PreferenceValue{value});
    }
    float GetFloat(std::string_view key, float fallback = 0.0f) const;
    void SetString(std::string_view key, std::string value) {
        if (Accepts(key, &value)) Write(key, PreferenceValue{std::move(value)});
    }
    std::string GetString(std::string_view key, std::string fallback = "") const;

    bool HasKey(std::string_view key) const { return Read(key) != nullptr; }
    // Answers the value of any kind, or nullopt.
    std::optional<PreferenceValue> Find(std::string_view key) const;

    virtual void DeleteKey(std::string_view key) = 0;
    virtual void DeleteAll() = 0;
    // Makes every change so far persistent. False when that failed; the
    // changes are kept and the next Save tries again.
    virtual bool Save() = 0;

    virtual std::vector<std::string> Keys() const = 0;

protected:
    static bool Accepts(std::string_view key, const std::string* text);
    virtual const PreferenceValue* Read(std::string_view key) const = 0;
    virtual void Write(std::string_view key, PreferenceValue value) = 0;
};

// Keeps every preference in <folder>/preferences.json:
//   {"int":{"key":1},"float":{"key":0.5},"string":{"key":"text"}}
// Floats are written with enough digits to read back bit for bit; NaN and
// the infinities, which JSON has no number for, are written as the strings
// "NaN", "Infinity" and "-Infinity" inside "float".
//
// The file is read once, at construction, and the store never loses what it
// could read:
// - A file it may not read (permissions, an I/O error) is reported and left
//   exactly as it is; the store starts empty and refuses to save over it.
// - A damaged file (not JSON, larger than MAX_FILE_BYTES, nested deeper than
//   the format ever is, or a folder where the file should be) is moved aside
//   to its own numbered copy, preferences.json.corrupt-<UTC time>[-n], so no
//   copy ever replaces an earlier one. The store then restores the previous
//   generation, preferences.json.bak (the last file that loaded cleanly or
//   was written by the store), and says so in the log; without one it
//   starts empty.
// - A file that parses but holds entries of the wrong shape, or text that is
//   not UTF-8, keeps every readable entry; only the damaged ones are dropped,
//   and a copy of the original is kept aside as above.
// Setting aside never stops a save: when no copy can be made the save goes
// on, with an error, since what could be read is in memory.
//
// Save writes only when something changed since the last successful write
// (DeleteAll always counts as a change), atomically, owner-only (0600). Just
// before the new file replaces the old one, the old one (when it was clean)
// becomes preferences.json.bak. The folder is created 0700 when missing.
// Keys and strings must be UTF-8: a value that is not is refused with an
// error naming its key, and nothing stored is changed. One store per
// folder: two stores on the same file overwrite each other.
class FilePreferenceStore final : public PreferenceStore {
public:
    static constexpr std::string_view FILE_NAME = "preferences.json";
    static constexpr std::string_view CORRUPT_SUFFIX = ".corrupt";
    static constexpr std::string_view PREVIOUS_SUFFIX = ".bak";
    static constexpr size_t MAX_FILE_BYTES = 16u << 20;
    static constexpr int MAX_DEPTH = 16;

    explicit FilePreferenceStore(std::filesystem::path folder);

    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    bool Save() override;
    std::vector<std::string> Keys() const override;

    const std::filesystem::path& Folder() const { return m_folder; }
    std::filesystem::path FilePath() const { return m_folder / FILE_NAME; }
    std::filesystem::path PreviousFilePath() const;
    // The aside copies made so far, oldest first (by name).
    std::vector<std::filesystem::path> AsideCopies() const;
    // False while the store refuses to save over a file it could not read.
    bool CanSave() const { return !m_protectExistingFile; }
    bool HasUnsavedChanges() const { return m_dirty; }
    // Number of times the file was actually written.
    size_t WriteCount() const { return m_writeCount; }

    // Test seam: passed to every atomic write of the file.
    void SetWriteHookForTesting(AtomicFileWriter::StageHook hook) { m_writeHook = std::move(hook); }

    // The file's text for a table, and the table for a text; exposed so the
    // format can be tested without the disk. Parse answers nullopt when the
    // text is not a JSON object; `damaged` is set when entries had to be
    // dropped.
    static std::string Serialise(const PreferenceTable& table);
    static std::optional<PreferenceTable> Parse(std::string_view text, bool* damaged = nullptr);
    // True for text that is well-formed UTF-8.
    static bool IsUtf8(std::string_view text);

protected:
    const PreferenceValue* Read(std::string_view key) const override;
    void Write(std::string_view key, PreferenceValue value) override;

private:
    void Load();
    bool SetAside(bool keepOriginal);
    bool RestorePreviousGeneration();
    void KeepPreviousGeneration();

    std::filesystem::path m_folder;
    PreferenceTable m_table;
    AtomicFileWriter::StageHook m_writeHook;
    bool m_dirty = false;
    bool m_protectExistingFile = false;
    bool m_fileIsClean = false;  // the file on disk loaded cleanly or was written by us
    size_t m_writeCount = 0;
};

// In-memory store for tests. Records every mutating call ("SetInt key",
// "DeleteAll", "Save"...) and can be told to fail its saves.
class MemoryPreferenceStore final : public PreferenceStore {
public:
    MemoryPreferenceStore() = default;
    explicit MemoryPreferenceStore(PreferenceTable initial) : m_table(std::move(initial)) {}

    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    bool Save() override;
    std::vector<std::string> Keys() const override;

    size_t SaveCount() const { return m_saveCount; }
    const std::vector<std::string>& Calls() const { return m_calls; }
    void ClearCalls() { m_calls.clear(); }
    // The table as it was at the last successful Save.
    const PreferenceTable& SavedTable() const { return m_saved; }
    const PreferenceTable& Table() const { return m_table; }
    void SetFailSaves(bool fail) { m_failSaves = fail; }

protected:
    const PreferenceValue* Read(std::string_view key) const override;
    void Write(std::string_view key, PreferenceValue value) override;

private:
    PreferenceTable m_table;
    PreferenceTable m_saved;
    std::vector<std::string> m_calls;
    size_t m_saveCount = 0;
    bool m_failSaves = false;
};

} // namespace engine
