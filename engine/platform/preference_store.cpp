/*
 * Stores int, float and string preferences by key, in memory alone or backed by one JSON file. The
 * file store loads when constructed: it reads the file with a size limit, parses it, drops damaged
 * entries, and falls back to the previous generation when nothing usable is left. Changes touch
 * only the table and set m_dirty; Save then keeps the old file as the previous generation and
 * writes the new one. Flags set while loading decide whether Save may replace the file and whether
 * the old one is worth keeping. The memory store records its calls and copies its table on a
 * successful save.
 */
#include "engine/platform/preference_store.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <stdio.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/platform/log.h"
#include "engine/platform/paths.h"
#include "engine/platform/utf8_check.h"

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
    // The kinds must match first: std::get<float>(b) below throws when b holds another kind.
    if (a.index() != b.index()) {
        return false;
    }
    if (const float* fa = std::get_if<float>(&a)) {
        return std::bit_cast<uint32_t>(*fa) == std::bit_cast<uint32_t>(std::get<float>(b));
    }
    return a == b;
}

// JSON has no number for NaN or the infinities, so these travel as text and FloatFromJson turns
// the same three words back.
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
        // A finite double beyond the float range has no float to become, so 1e39 is refused
        // (FLT_MAX is about 3.4e38) instead of being converted.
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

// The parser holds non-negative whole numbers as unsigned and negative ones as signed, hence two
// branches. 2147483647 is accepted and 2147483648 is not; a number written as 1.0 is a float to
// the parser and is refused too.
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

// Stands in for each broken byte while a damaged file is re-read, so the
// entries that held one can be found and dropped. U+FFFF is a noncharacter:
// no text the store wrote holds it, because a file with it would have parsed
// the first time.
constexpr std::string_view BROKEN_MARK = "\xEF\xBF\xBF";

// Valid sequences are copied unchanged and each broken byte becomes the three-byte mark, so "a",
// one broken byte and "b" grow from 3 bytes to 5. Parse relies on this growth to tell whether
// anything was marked.
std::string MarkBrokenBytes(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 16);
    for (size_t i = 0; i < text.size();) {
        const size_t n = Utf8SequenceLength(text, i);
        if (n == 0) {
            out += BROKEN_MARK;
            // Moving on by a single byte lets a valid sequence that starts right after the broken
            // byte survive.
            ++i;
        } else {
            out.append(text, i, n);
            i += n;
        }
    }
    return out;
}

// The deepest nesting of arrays and objects, outside strings; stops counting
// past `limit`. The parser's memory grows with depth, so a hostile file is
// refused before it is parsed.
int NestingDepth(std::string_view text, int limit) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (const char c : text) {
        if (inString) {
            // The character after a backslash is passed over, so an escaped quote does not end the
            // string and brackets behind it are not counted.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            // Returns limit + 1 at the first bracket too deep, which is all the caller's
            // comparison needs. Text such as [{"a]":1}] gives 2, as the bracket inside the string
            // does not count.
            if (deepest > limit) return deepest;
        } else if (c == ']' || c == '}') --depth;
    }
    return deepest;
}

// Fields run from year down to second at fixed width, so names built from the stamp sort by time,
// as AsideCopies needs.
std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%dT%H%M%SZ", &utc);
    return buffer;
}

// Load treats these differently: Missing starts empty, Failed blocks later saves, and NotAFile and
// TooLarge move the file aside and try the previous generation.
enum class ReadOutcome { Read, Missing, Failed, NotAFile, TooLarge };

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
    // Asks about the open descriptor, not the path, so the checks below concern the very file that
    // is read.
    if (::fstat(fd, &info) != 0) {
        reason = std::strerror(errno);
        ::close(fd);
        return ReadOutcome::Failed;
    }
    if (!S_ISREG(info.st_mode)) {
        reason = "not a regular file";
        ::close(fd);
        return ReadOutcome::NotAFile;
    }
    // Checked before reading so that an oversized file is refused without loading any of it.
    if (static_cast<uint64_t>(info.st_size) > FilePreferenceStore::MAX_FILE_BYTES) {
        reason = std::to_string(info.st_size) + " bytes, more than a preferences file ever holds";
        ::close(fd);
        return ReadOutcome::TooLarge;
    }
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            // A signal cut the read short before any data came; this is no failure, so the read is
            // tried again.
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
        // The size from fstat was only a snapshot, so the limit is applied again to what has
        // really been read.
        if (out.size() > FilePreferenceStore::MAX_FILE_BYTES) {
            reason = "grew past the size a preferences file ever holds while being read";
            ::close(fd);
            return ReadOutcome::TooLarge;
        }
    }
    ::close(fd);
    return ReadOutcome::Read;
}

// Answers null for a missing key. The pointer leads into the table itself, so it must not be kept
// across a change to that table.
const PreferenceValue* Lookup(const PreferenceTable& table, std::string_view key) {
    const auto it = table.find(key);
    return it != table.end() ? &it->second : nullptr;
}

// The keys are copies, so a caller can delete entries while walking the list.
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
    // A missing key and a value of another kind both give the fallback; a stored float is not
    // converted to an int. GetFloat and GetString work the same way.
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

// A null text means that only the key is checked. The first message prints the key through
// PrintableText because it has just failed the check; the second can use it directly because it
// passed.
bool PreferenceStore::Accepts(std::string_view key, const std::string* text) {
    if (!FilePreferenceStore::IsUtf8(key)) {
        Log::Error("preferences: refused key \"" + PrintableText(key) + "\": it is not valid UTF-8");
        return false;
    }
    if (text && !FilePreferenceStore::IsUtf8(*text)) {
        Log::Error("preferences: refused the text for \"" + std::string(key) + "\": it is not valid UTF-8");
        return false;
    }
    return true;
}

// Hands out a copy, so the result stays valid when the entry is changed or deleted later.
std::optional<PreferenceValue> PreferenceStore::Find(std::string_view key) const {
    const PreferenceValue* value = Read(key);
    return value != nullptr ? std::optional<PreferenceValue>(*value) : std::nullopt;
}

// ---- FilePreferenceStore --------------------------------------------------

FilePreferenceStore::FilePreferenceStore(fs::path folder) : m_folder(std::move(folder)) { Load(); }

fs::path FilePreferenceStore::PreviousFilePath() const {
    return m_folder / (std::string(FILE_NAME) + std::string(PREVIOUS_SUFFIX));
}

std::vector<fs::path> FilePreferenceStore::AsideCopies() const {
    std::vector<fs::path> copies;
    const std::string prefix = std::string(FILE_NAME) + std::string(CORRUPT_SUFFIX) + "-";
    std::error_code error;
    // Errors end the walk instead of throwing, so a missing folder gives an empty list. Directory
    // order is unspecified, which is why the result is sorted afterwards.
    for (fs::directory_iterator it(m_folder, error), end; !error && it != end; it.increment(error))
        if (it->path().filename().string().starts_with(prefix)) copies.push_back(it->path());
    std::sort(copies.begin(), copies.end());
    return copies;
}

bool FilePreferenceStore::IsUtf8(std::string_view text) { return IsValidUtf8(text); }

// Sorts the entries by kind into three objects, so that Parse can tell an int 1 from a float 1 by
// its section. All three sections are written even when empty.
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
    // Each inner pair begins with a string, which makes the library build an object here and not
    // an array.
    const Json document = {{SECTION_INT, ints}, {SECTION_FLOAT, floats}, {SECTION_STRING, strings}};
    try {
        return document.dump(2);
    } catch (const Json::type_error&) {
        // Keys or strings that are not UTF-8 cannot be carried by JSON.
        Log::Warning("preferences: a key or string is not valid UTF-8; its invalid bytes are stored as U+FFFD");
        return document.dump(2, ' ', false, Json::error_handler_t::replace);
    }
}

// No result means that nothing was usable, and *damaged is then left unwritten. A table with
// *damaged true holds the good entries after others were dropped, so callers must look at both.
std::optional<PreferenceTable> FilePreferenceStore::Parse(std::string_view text, bool* damaged) {
    bool wasDamaged = false;
    if (NestingDepth(text, MAX_DEPTH) > MAX_DEPTH) {
        return std::nullopt;
    }
    // The last argument turns parse exceptions off; a failure comes back as a discarded value,
    // tested below.
    Json document = Json::parse(text, nullptr, false);
    bool marked = false;
    if (document.is_discarded()) {
        // Broken UTF-8 fails the whole parse; read it again with each broken
        // byte marked, and drop only the entries that held one.
        const std::string repaired = MarkBrokenBytes(text);
        // Equal sizes mean that no byte was broken, so the fault lies in the syntax and a second
        // parse would fail the same way.
        if (repaired.size() != text.size()) {
            document = Json::parse(repaired, nullptr, false);
            marked = true;
        }
    }
    if (document.is_discarded() || !document.is_object()) {
        return std::nullopt;
    }
    // The mark counts only after a second read. In a file that parsed the first time the same
    // character is ordinary text and is kept.
    auto holdsMark = [&](const std::string& t) { return marked && t.find(BROKEN_MARK) != std::string::npos; };
    PreferenceTable table;
    auto add = [&](const std::string& key, PreferenceValue value) {
        // The first value wins, and the library walks object keys in sorted order, so "float"
        // comes before "int" and "int" before "string". With "a" as 1 under int and 2.5 under
        // float, 2.5 stays and the file counts as damaged.
        if (!table.emplace(key, std::move(value)).second) {
            wasDamaged = true;  // one key under two kinds
        }
    };
    for (const auto& [section, entries] : document.items()) {
        const bool known = section == SECTION_INT || section == SECTION_FLOAT || section == SECTION_STRING;
        // A section that is unknown or not an object costs only itself; the other sections are
        // still read.
        if (!known || !entries.is_object()) {
            wasDamaged = true;
            continue;
        }
        for (const auto& [key, value] : entries.items()) {
            if (holdsMark(key)) {
                wasDamaged = true;
                continue;
            }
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
            } else if (value.is_string() && !holdsMark(value.get_ref<const std::string&>())) {
                add(key, value.get<std::string>());
                continue;
            }
            // Accepted entries have continued by now, so this is reached only when the value does
            // not fit its section, such as "5" under int or a number under string.
            wasDamaged = true;
        }
    }
    if (damaged != nullptr) {
        *damaged = wasDamaged;
    }
    return table;
}

// Leaves one of several states for Save to act on. A clean read sets m_fileIsClean, so the file
// may become the previous generation. An unreadable file sets m_protectExistingFile, which blocks
// saving. A restored generation sets m_dirty, so the next Save writes it even without further
// changes.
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
        // No file means an empty table, without an error and without trying the previous
        // generation.
        return;
    case ReadOutcome::Failed:
        // Not being allowed to read is not damage: the file stays as it is
        // and nothing is written over it in this run.
        Log::Error("preferences: cannot read " + FilePath().string() + " (" + reason +
                   "); starting with empty preferences and leaving the file untouched");
        m_protectExistingFile = true;
        return;
    case ReadOutcome::NotAFile:
    case ReadOutcome::TooLarge:
        Log::Error("preferences: " + FilePath().string() + " is not a preferences file (" + reason + ")");
        // False asks for a move, not a copy, since nothing in this file could be used.
        SetAside(false);
        RestorePreviousGeneration();
        return;
    case ReadOutcome::Read:
        break;
    }

    bool damaged = false;
    std::optional<PreferenceTable> table = Parse(text, &damaged);
    if (!table) {
        Log::Error("preferences: " + FilePath().string() + " is not a valid preferences file");
        SetAside(false);
        RestorePreviousGeneration();
        return;
    }
    // Taken over before the damage check, so the entries that survived are in use even if the copy
    // below fails.
    m_table = std::move(*table);
    if (damaged) {
        Log::Error("preferences: " + FilePath().string() +
                   " holds damaged entries (wrong shape or broken text); they were dropped, the rest kept");
        // The original stays in place beside its copy. Returning without setting m_fileIsClean
        // matters: otherwise the next Save would put the damaged file over a previous generation
        // that may be whole.
        SetAside(true);
        return;
    }
    m_fileIsClean = true;
}

bool FilePreferenceStore::RestorePreviousGeneration() {
    std::string text, reason;
    if (ReadWholeFile(PreviousFilePath(), text, reason) != ReadOutcome::Read) {
        Log::Error("preferences: no previous generation to restore; starting with empty preferences");
        return false;
    }
    bool damaged = false;
    std::optional<PreferenceTable> table = Parse(text, &damaged);
    // Stricter than Load is with the main file: a single damaged entry rejects the whole previous
    // generation, and m_table is left as it was.
    if (!table || damaged) {
        Log::Error("preferences: the previous generation " + PreviousFilePath().string() +
                   " is damaged too; starting with empty preferences");
        return false;
    }
    m_table = std::move(*table);
    m_dirty = true;  // the next save puts it back in place
    Log::Error("preferences: restored " + std::to_string(m_table.size()) + " entries from the previous generation " +
               PreviousFilePath().string());
    return true;
}

// Returns true once the damaged contents exist under a new name. With keepOriginal false it tries
// a rename first and falls back to a copy, in which case the original also remains.
bool FilePreferenceStore::SetAside(bool keepOriginal) {
    // Every damaged file gets a name of its own, so a second one never
    // replaces the first; names that are taken (even by a folder) are skipped.
    const std::string base = std::string(FILE_NAME) + std::string(CORRUPT_SUFFIX) + "-" + UtcStamp();
    std::error_code error;
    // Tries the plain name, then the suffixes -1 to -999, so damage found several times within one
    // second still gets separate names.
    for (int n = 0; n < 1000; ++n) {
        const fs::path aside = m_folder / (n == 0 ? base : base + "-" + std::to_string(n));
        // symlink_status does not follow links, so even a link to nothing counts as a taken name.
        if (fs::exists(fs::symlink_status(aside, error))) {
            continue;
        }
        if (!keepOriginal) {
            // Only a name nobody has: link then unlink would race nothing
            // here, but rename must not replace anything.
            if (::renameat2(AT_FDCWD, FilePath().c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) {
                Log::Error("preferences: moved the damaged file to " + aside.string());
                return true;
            }
            // The name was taken after the check above, so the next number is tried. Any other
            // error, such as a file system that does not support the no-replace flag, goes on to
            // the copy below.
            if (errno == EEXIST) {
                continue;
            }
        }
        if (fs::copy_file(FilePath(), aside, fs::copy_options::none, error)) {
            fs::permissions(aside, fs::perms::owner_read | fs::perms::owner_write, error);
            Log::Error("preferences: kept a copy of the damaged file as " + aside.string());
            return true;
        }
        // Only a taken name is worth another round; a full disk or missing permission would fail
        // under the next name as well.
        if (error != std::errc::file_exists) {
            break;
        }
    }
    Log::Error("preferences: could not keep a copy of the damaged file (" + error.message() +
               "); saving goes on with what could be read");
    return false;
}

void FilePreferenceStore::KeepPreviousGeneration() {
    // The file about to be replaced becomes the previous generation: a hard
    // link costs no copy, and the rename puts it in place in one step.
    const fs::path previous = PreviousFilePath();
    const fs::path staging = m_folder / (std::string(FILE_NAME) + std::string(PREVIOUS_SUFFIX) + ".new");
    std::error_code error;
    // A staging file left by an interrupted run would make link fail because the name exists.
    fs::remove(staging, error);
    // Both names now refer to the same contents. The link preserves them only if the coming write
    // replaces the file, not if it were to change it in place.
    if (::link(FilePath().c_str(), staging.c_str()) != 0) {
        // There is no current file, so there is nothing to keep and the existing previous
        // generation stays.
        if (errno == ENOENT) {
            return;
        }
        if (!fs::copy_file(FilePath(), staging, fs::copy_options::overwrite_existing, error)) {
            Log::Warning("preferences: could not keep the previous generation: " + error.message());
            return;
        }
    }
    // If an earlier Save failed after this step, both names may already link to one file. The
    // rename then succeeds without doing anything, and the staging name stays until the next call
    // removes it.
    if (::rename(staging.c_str(), previous.c_str()) != 0) {
        Log::Warning("preferences: could not keep the previous generation: " + std::string(std::strerror(errno)));
        fs::remove(staging, error);
    }
}

const PreferenceValue* FilePreferenceStore::Read(std::string_view key) const { return Lookup(m_table, key); }

// Marks the table dirty only for a new key or a changed value: writing 5 over 5 leaves Save with
// nothing to do, while the int 5 over the float 5 is a change of kind and counts.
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
    // Set even when the table was already empty, so the next Save still writes a file with three
    // empty sections.
    m_dirty = true;
}

std::vector<std::string> FilePreferenceStore::Keys() const { return KeysOf(m_table); }

// The order matters: the folder must exist first, the old file must be linked before the write
// replaces it, and the flags change only after the write succeeded.
bool FilePreferenceStore::Save() {
    // Tested before the protection flag, so a store with no changes reports success even when its
    // file could not be read.
    if (!m_dirty) {
        return true;
    }
    if (m_protectExistingFile) {
        Log::Error("preferences: not saved, " + FilePath().string() + " could not be read and is left untouched");
        return false;
    }
    if (!CreatePrivateFolder(m_folder)) {
        return false;
    }
    // Skipped for a file that was damaged when loaded, so that it does not push out a good
    // previous generation.
    if (m_fileIsClean) {
        KeepPreviousGeneration();
    }
    // On failure m_dirty stays set, so a later Save tries again with the whole table.
    if (!AtomicFileWriter::Write(FilePath(), Serialise(m_table), 0600, m_writeHook)) {
        return false;
    }
    m_dirty = false;
    // The file now holds what this store wrote, so the next Save may keep it as the previous
    // generation, even if the loaded one was damaged.
    m_fileIsClean = true;
    ++m_writeCount;
    return true;
}

// ---- MemoryPreferenceStore ------------------------------------------------

const PreferenceValue* MemoryPreferenceStore::Read(std::string_view key) const { return Lookup(m_table, key); }

void MemoryPreferenceStore::Write(std::string_view key, PreferenceValue value) {
    static constexpr std::string_view NAMES[] = {"SetInt ", "SetFloat ", "SetString "};
    // The name is picked by the variant's index, so the list above must follow the order of the
    // kinds in PreferenceValue.
    const std::string_view name = NAMES[value.index()];
    // Unlike in the file store, the call is recorded even when the value does not change.
    std::string& call = m_calls.emplace_back();
    call.reserve(name.size() + key.size());
    call.append(name).append(key);
    // A key already there keeps its own copy.
    if (const auto it = m_table.find(key); it != m_table.end()) it->second = std::move(value);
    else m_table.emplace(std::string(key), std::move(value));
}

void MemoryPreferenceStore::DeleteKey(std::string_view key) {
    // Recorded before the lookup, so deleting a key that is not there leaves a line too.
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
    // A failing save is still recorded and counted, but m_saved keeps the table of the last save
    // that succeeded.
    if (m_failSaves) {
        return false;
    }
    // A full copy, so later writes and deletes change m_table without touching what counts as
    // saved.
    m_saved = m_table;
    return true;
}

std::vector<std::string> MemoryPreferenceStore::Keys() const { return KeysOf(m_table); }

} // namespace engine
