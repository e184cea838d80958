#include "engine/platform/preference_store.h"

#include <bit>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/platform/log.h"
#include "engine/platform/paths.h"

namespace engine {

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

constexpr const char* SECTION_INT = "int";
constexpr const char* SECTION_FLOAT = "float";
constexpr const char* SECTION_STRING = "string";
constexpr const char* TEXT_NAN = "NaN";
constexpr const char* TEXT_INFINITY = "Infinity";
constexpr const char* TEXT_NEGATIVE_INFINITY = "-Infinity";

// Bitwise for floats: a NaN rewritten with itself is no change, and 0 and
// -0 are different values to keep.
bool SameValue(const PreferenceValue& a, const PreferenceValue& b) {
    if (a.index() != b.index()) {
        return false;
    }
    if (const float* fa = std::get_if<float>(&a)) {
        return std::bit_cast<uint32_t>(*fa) == std::bit_cast<uint32_t>(std::get<float>(b));
    }
    return a == b;
}

Json FloatToJson(float value) {
    if (std::isnan(value)) {
        return TEXT_NAN;
    }
    if (std::isinf(value)) {
        return value > 0 ? TEXT_INFINITY : TEXT_NEGATIVE_INFINITY;
    }
    // float -> double is exact, and the JSON writer prints the shortest text
    // that reads back as the same double, hence the same float.
    return static_cast<double>(value);
}

std::optional<float> FloatFromJson(const Json& value) {
    if (value.is_number()) {
        const double d = value.get<double>();
        if (std::isfinite(d) && std::fabs(d) > static_cast<double>(FLT_MAX)) {
            return std::nullopt;
        }
        return static_cast<float>(d);
    }
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        if (text == TEXT_NAN) {
            return std::numeric_limits<float>::quiet_NaN();
        }
        if (text == TEXT_INFINITY) {
            return std::numeric_limits<float>::infinity();
        }
        if (text == TEXT_NEGATIVE_INFINITY) {
            return -std::numeric_limits<float>::infinity();
        }
    }
    return std::nullopt;
}

std::optional<int> IntFromJson(const Json& value) {
    if (value.is_number_unsigned()) {
        const auto u = value.get<uint64_t>();
        if (u <= static_cast<uint64_t>(std::numeric_limits<int>::max())) {
            return static_cast<int>(u);
        }
        return std::nullopt;
    }
    if (value.is_number_integer()) {
        const auto i = value.get<int64_t>();
        if (i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max()) {
            return static_cast<int>(i);
        }
    }
    return std::nullopt;
}

enum class ReadOutcome { Read, Missing, Failed };

ReadOutcome ReadWholeFile(const fs::path& path, std::string& out, std::string& reason) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) {
            return ReadOutcome::Missing;
        }
        reason = std::strerror(errno);
        return ReadOutcome::Failed;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        reason = "not a regular file";
        ::close(fd);
        return ReadOutcome::Failed;
    }
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            reason = std::strerror(errno);
            ::close(fd);
            return ReadOutcome::Failed;
        }
        if (n == 0) {
            break;
        }
        out.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return ReadOutcome::Read;
}

const PreferenceValue* Lookup(const PreferenceTable& table, std::string_view key) {
    const auto it = table.find(key);
    return it != table.end() ? &it->second : nullptr;
}

std::vector<std::string> KeysOf(const PreferenceTable& table) {
    std::vector<std::string> keys;
    keys.reserve(table.size());
    for (const auto& entry : table) {
        keys.push_back(entry.first);
    }
    return keys;
}

} // namespace

// ---- PreferenceStore ------------------------------------------------------

int PreferenceStore::GetInt(std::string_view key, int fallback) const {
    const PreferenceValue* value = Read(key);
    const int* found = value != nullptr ? std::get_if<int>(value) : nullptr;
    return found != nullptr ? *found : fallback;
}

float PreferenceStore::GetFloat(std::string_view key, float fallback) const {
    const PreferenceValue* value = Read(key);
    const float* found = value != nullptr ? std::get_if<float>(value) : nullptr;
    return found != nullptr ? *found : fallback;
}

std::string PreferenceStore::GetString(std::string_view key, std::string fallback) const {
    const PreferenceValue* value = Read(key);
    const std::string* found = value != nullptr ? std::get_if<std::string>(value) : nullptr;
    return found != nullptr ? *found : fallback;
}

std::optional<PreferenceValue> PreferenceStore::Find(std::string_view key) const {
    const PreferenceValue* value = Read(key);
    return value != nullptr ? std::optional<PreferenceValue>(*value) : std::nullopt;
}

// ---- FilePreferenceStore --------------------------------------------------

FilePreferenceStore::FilePreferenceStore(fs::path folder) : m_folder(std::move(folder)) { Load(); }

fs::path FilePreferenceStore::CorruptFilePath() const {
    return m_folder / (std::string(FILE_NAME) + std::string(CORRUPT_SUFFIX));
}

std::string FilePreferenceStore::Serialise(const PreferenceTable& table) {
    Json ints = Json::object();
    Json floats = Json::object();
    Json strings = Json::object();
    for (const auto& [key, value] : table) {
        if (const int* i = std::get_if<int>(&value)) {
            ints[key] = *i;
        } else if (const float* f = std::get_if<float>(&value)) {
            floats[key] = FloatToJson(*f);
        } else {
            strings[key] = std::get<std::string>(value);
        }
    }
    const Json document = {{SECTION_INT, ints}, {SECTION_FLOAT, floats}, {SECTION_STRING, strings}};
    try {
        return document.dump(2);
    } catch (const Json::type_error&) {
        // Keys or strings that are not UTF-8 cannot be carried by JSON.
        Log::Warning("preferences: a key or string is not valid UTF-8; its invalid bytes are stored as U+FFFD");
        return document.dump(2, ' ', false, Json::error_handler_t::replace);
    }
}

std::optional<PreferenceTable> FilePreferenceStore::Parse(std::string_view text, bool* damaged) {
    bool wasDamaged = false;
    const Json document = Json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        return std::nullopt;
    }
    PreferenceTable table;
    auto add = [&](const std::string& key, PreferenceValue value) {
        if (!table.emplace(key, std::move(value)).second) {
            wasDamaged = true;  // one key under two kinds
        }
    };
    for (const auto& [section, entries] : document.items()) {
        const bool known = section == SECTION_INT || section == SECTION_FLOAT || section == SECTION_STRING;
        if (!known || !entries.is_object()) {
            wasDamaged = true;
            continue;
        }
        for (const auto& [key, value] : entries.items()) {
            if (section == SECTION_INT) {
                if (const std::optional<int> i = IntFromJson(value)) {
                    add(key, *i);
                    continue;
                }
            } else if (section == SECTION_FLOAT) {
                if (const std::optional<float> f = FloatFromJson(value)) {
                    add(key, *f);
                    continue;
                }
            } else if (value.is_string()) {
                add(key, value.get<std::string>());
                continue;
            }
            wasDamaged = true;
        }
    }
    if (damaged != nullptr) {
        *damaged = wasDamaged;
    }
    return table;
}

void FilePreferenceStore::Load() {
    CreatePrivateFolder(m_folder);

    // A temporary file left by a write that never finished holds nothing the
    // real file lacks; clear it away.
    const std::string temporaryPrefix = std::string(FILE_NAME) + std::string(AtomicFileWriter::TEMPORARY_INFIX);
    std::error_code error;
    for (fs::directory_iterator it(m_folder, error), end; !error && it != end; it.increment(error)) {
        if (it->path().filename().string().starts_with(temporaryPrefix)) {
            fs::remove(it->path(), error);
        }
    }

    std::string text;
    std::string reason;
    switch (ReadWholeFile(FilePath(), text, reason)) {
    case ReadOutcome::Missing:
        return;
    case ReadOutcome::Failed:
        Log::Error("preferences: cannot read " + FilePath().string() + " (" + reason +
                   "); starting with empty preferences");
        SetAside(false);
        return;
    case ReadOutcome::Read:
        break;
    }

    bool damaged = false;
    std::optional<PreferenceTable> table = Parse(text, &damaged);
    if (!table) {
        Log::Error("preferences: " + FilePath().string() +
                   " is not a valid preferences file; starting with empty preferences");
        SetAside(false);
        return;
    }
    m_table = std::move(*table);
    if (damaged) {
        Log::Error("preferences: " + FilePath().string() + " holds entries of the wrong shape; they were dropped");
        SetAside(true);
    }
}

bool FilePreferenceStore::SetAside(bool keepOriginal) {
    const fs::path aside = CorruptFilePath();
    std::error_code error;
    if (!keepOriginal) {
        // rename replaces an older aside copy in one step.
        if (::rename(FilePath().c_str(), aside.c_str()) == 0) {
            Log::Error("preferences: moved the damaged file to " + aside.string());
            return true;
        }
        Log::Error("preferences: cannot move the damaged file aside: " + std::string(std::strerror(errno)));
    }
    fs::copy_file(FilePath(), aside, fs::copy_options::overwrite_existing, error);
    if (!error) {
        fs::permissions(aside, fs::perms::owner_read | fs::perms::owner_write, error);
        Log::Error("preferences: kept a copy of the damaged file as " + aside.string());
        return true;
    }
    Log::Error("preferences: cannot copy the damaged file aside (" + error.message() +
               "); it will not be overwritten");
    m_protectExistingFile = true;
    return false;
}

const PreferenceValue* FilePreferenceStore::Read(std::string_view key) const { return Lookup(m_table, key); }

void FilePreferenceStore::Write(std::string_view key, PreferenceValue value) {
    const auto it = m_table.find(key);
    if (it == m_table.end()) {
        m_table.emplace(std::string(key), std::move(value));
        m_dirty = true;
    } else if (!SameValue(it->second, value)) {
        it->second = std::move(value);
        m_dirty = true;
    }
}

void FilePreferenceStore::DeleteKey(std::string_view key) {
    const auto it = m_table.find(key);
    if (it != m_table.end()) {
        m_table.erase(it);
        m_dirty = true;
    }
}

void FilePreferenceStore::DeleteAll() {
    m_table.clear();
    m_dirty = true;
}

std::vector<std::string> FilePreferenceStore::Keys() const { return KeysOf(m_table); }

bool FilePreferenceStore::Save() {
    if (!m_dirty) {
        return true;
    }
    if (m_protectExistingFile && !SetAside(false)) {
        Log::Error("preferences: not saved, the damaged file could not be set aside");
        return false;
    }
    m_protectExistingFile = false;
    if (!CreatePrivateFolder(m_folder)) {
        return false;
    }
    if (!AtomicFileWriter::Write(FilePath(), Serialise(m_table), 0600, m_writeHook)) {
        return false;
    }
    m_dirty = false;
    ++m_writeCount;
    return true;
}

// ---- MemoryPreferenceStore ------------------------------------------------

const PreferenceValue* MemoryPreferenceStore::Read(std::string_view key) const { return Lookup(m_table, key); }

void MemoryPreferenceStore::Write(std::string_view key, PreferenceValue value) {
    static constexpr const char* NAMES[] = {"SetInt ", "SetFloat ", "SetString "};
    m_calls.push_back(NAMES[value.index()] + std::string(key));
    m_table.insert_or_assign(std::string(key), std::move(value));
}

void MemoryPreferenceStore::DeleteKey(std::string_view key) {
    m_calls.push_back("DeleteKey " + std::string(key));
    if (const auto it = m_table.find(key); it != m_table.end()) {
        m_table.erase(it);
    }
}

void MemoryPreferenceStore::DeleteAll() {
    m_calls.emplace_back("DeleteAll");
    m_table.clear();
}

bool MemoryPreferenceStore::Save() {
    m_calls.emplace_back("Save");
    ++m_saveCount;
    if (m_failSaves) {
        return false;
    }
    m_saved = m_table;
    return true;
}

std::vector<std::string> MemoryPreferenceStore::Keys() const { return KeysOf(m_table); }

} // namespace engine
