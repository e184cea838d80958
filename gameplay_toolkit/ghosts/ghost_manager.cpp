/*
 * Records a moving object as frames sampled at a set rate, saves them as JSON and loads such files
 * back in a chosen order. StartRecording opens a session, Record, RecordEvent and AddMetadata feed
 * it, and FinishRecording closes it and writes the file. Events and metadata wait in pending lists
 * and go out with the next frame written. Files are numbered from zero for each level id, and
 * BuildFileNamesForLevel loads that run into the list the getters read. Serialise and Parse must
 * agree on the key names, because a key Parse does not find is silently left at its default.
 */
#include "gameplay_toolkit/ghosts/ghost_manager.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <limits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "engine/content/fields.h"
#include "engine/content/resources.h"
#include "engine/platform/atomic_file_writer.h"
#include "engine/platform/log.h"
#include "engine/platform/paths.h"
#include "engine/platform/random.h"

namespace BRGameplay {

namespace fs = std::filesystem;

namespace {

// Ids become part of a file name, so dots and path separators are refused and a name cannot point
// outside the GhostData folder. Only ASCII letters, digits, '-' and '_' pass, whatever the locale.
bool IsPlainId(std::string_view id) {
    if (id.empty()) return false;
    return std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

bool IsPlainName(std::string_view name) { return IsPlainId(name); }

fs::path RecordedFile(std::string_view name) {
    return engine::DataFolder() / "Resources" / "GhostData" / (std::string(name) + std::string(GhostManager::FILE_EXTENSION));
}

fs::path PackagedFile(std::string_view name) {
    return engine::Resources::Root() / "Resources" / "GhostData" /
           (std::string(name) + std::string(GhostManager::FILE_EXTENSION));
}

// JSON has no NaN or infinity; a value that is not finite is written as 0.
void Number(std::string& out, float value) {
    if (!std::isfinite(value)) value = 0;
    char buffer[32];
    // to_chars gives the shortest text that reads back as the same float and always uses a decimal
    // point, as JSON needs. Such text is well under 32 characters.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void Integer(std::string& out, long long value) { out += std::to_string(value); }

void Vector(std::string& out, const engine::Vector3& v) {
    out += "{\"x\":";
    Number(out, v.x);
    out += ",\"y\":";
    Number(out, v.y);
    out += ",\"z\":";
    Number(out, v.z);
    out += '}';
}

void Rotation(std::string& out, const engine::Quaternion& q) {
    out += "{\"x\":";
    Number(out, q.x);
    out += ",\"y\":";
    Number(out, q.y);
    out += ",\"z\":";
    Number(out, q.z);
    out += ",\"w\":";
    Number(out, q.w);
    out += '}';
}

void String(std::string& out, std::string_view s) {
    // Names are plain ids (see IsPlainId), so nothing needs escaping; the
    // dump keeps it right for any text anyway.
    out += nlohmann::json(std::string(s)).dump();
}

// Reads typed values from a JSON object. A missing key counts as success and leaves the caller's
// value alone, so defaults survive; a key of the wrong type or out of range returns false with a
// message in `error`. That lets calls be chained and stop at the first failure.
struct Reader {
    std::string error;

    // Keeps the first message, and returns false so that a caller can report and leave in one
    // statement.
    bool Fail(std::string what) {
        if (error.empty()) error = std::move(what);
        return false;
    }
    bool Float(const nlohmann::json& o, const char* key, float& out) {
        auto it = o.find(key);
        if (it == o.end()) return true;
        if (!it->is_number()) return Fail(std::string("\"") + key + "\" is not a number");
        // Checked after narrowing, since a valid double such as 1e39 becomes infinite as a 32-bit
        // float.
        const float value = static_cast<float>(it->get<double>());
        if (!std::isfinite(value)) return Fail(std::string("\"") + key + "\" is not a finite 32-bit number");
        out = value;
        return true;
    }
    // Accepts whole numbers that fit the target type. 3.0 is refused, because the parser holds it
    // as a floating-point value.
    template <class I>
    bool Int(const nlohmann::json& o, const char* key, I& out) {
        auto it = o.find(key);
        if (it == o.end()) return true;
        if (!it->is_number_integer()) return Fail(std::string("\"") + key + "\" is not an integer");
        // Unsigned values are compared as unsigned, as one above the int64_t maximum would turn
        // negative if read as signed. For a 32-bit unsigned target 4294967295 passes and
        // 4294967296 fails; -1 takes the signed path below and fails against the minimum of 0.
        if (it->is_number_unsigned()) {
            const auto u = it->get<uint64_t>();
            if (u > static_cast<uint64_t>(std::numeric_limits<I>::max())) return Fail(std::string("\"") + key + "\" is out of range");
            out = static_cast<I>(u);
            return true;
        }
        const auto v = it->get<int64_t>();
        if (v < static_cast<int64_t>(std::numeric_limits<I>::min()) || v > static_cast<int64_t>(std::numeric_limits<I>::max()))
            return Fail(std::string("\"") + key + "\" is out of range");
        out = static_cast<I>(v);
        return true;
    }
    // Has three outcomes: false for a wrong type, true with `out` null for a missing key, and true
    // with `out` set. Callers must check both.
    bool Object(const nlohmann::json& o, const char* key, const nlohmann::json*& out) {
        out = nullptr;
        auto it = o.find(key);
        if (it == o.end()) return true;
        if (!it->is_object()) return Fail(std::string("\"") + key + "\" is not an object");
        out = &*it;
        return true;
    }
    // Components are optional one by one: {"x":2} sets x and leaves y and z as they were.
    bool Vec(const nlohmann::json& o, const char* key, engine::Vector3& v) {
        const nlohmann::json* inner = nullptr;
        if (!Object(o, key, inner)) return false;
        if (!inner) return true;
        return Float(*inner, "x", v.x) && Float(*inner, "y", v.y) && Float(*inner, "z", v.z);
    }
    bool Quat(const nlohmann::json& o, const char* key, engine::Quaternion& q) {
        const nlohmann::json* inner = nullptr;
        if (!Object(o, key, inner)) return false;
        if (!inner) return true;
        return Float(*inner, "x", q.x) && Float(*inner, "y", q.y) && Float(*inner, "z", q.z) && Float(*inner, "w", q.w);
    }
};

}  // namespace

void GhostManager::Init() { m_record = false; }

bool GhostManager::RubberBandingOnPlay() {
    GhostManager* manager = Instance();
    // Answers false while no manager exists, so callers need no check of their own.
    return manager && manager->m_useRubberBandingOnPlay;
}

double GhostManager::Now() const { return GetEngine().GetTime().SinceSceneLoad(); }

void GhostManager::StartRecording(const engine::Vector3& pos, const engine::Quaternion& rot) {
    m_ghostDataList.clear();
    m_pendingEvents.clear();
    m_pendingMetadata.clear();
    // A rate of 20 gives a frame every 0.05 s; the fallback avoids dividing by zero.
    m_frameDuration = m_frameRate > 0 ? 1.0 / m_frameRate : 1.0 / 30.0;
    // Frame 0 holds the starting pose at time zero. The pending lists were cleared above, so
    // nothing left from an earlier session attaches to it.
    WriteFrame(pos, rot, 0);
    m_record = true;
    m_paused = false;
    m_finishingTime = -1;
    m_nextFrameTime = m_frameDuration;
    m_recordingStartTime = Now();
}

// Folds the waiting events into a mask with one bit per event number: 0, 3 and 3 give 1 | 8 = 9,
// so repeats within a frame merge. Clearing the list keeps an event from appearing in the next
// frame too.
uint32_t GhostManager::TakePendingEvents() {
    uint32_t bits = 0;
    for (int e : m_pendingEvents) bits |= 1u << static_cast<unsigned>(e);
    m_pendingEvents.clear();
    return bits;
}

void GhostManager::WriteFrame(const engine::Vector3& pos, const engine::Quaternion& rot, uint32_t events) {
    Frame frame;
    frame.position = pos;
    frame.rotation = rot;
    frame.events = events;
    frame.metadata = std::move(m_pendingMetadata);
    // A moved-from vector has no guaranteed contents, so it is cleared before the next frame
    // collects into it.
    m_pendingMetadata.clear();
    m_ghostDataList.push_back(std::move(frame));
}

void GhostManager::Record(const engine::Vector3& pos, const engine::Quaternion& targetRotation) {
    if (!m_record || m_paused) return;
    // At most one frame is written per call.
    if (Now() - m_recordingStartTime > m_nextFrameTime) {
        WriteFrame(pos, targetRotation, TakePendingEvents());
        // The due time moves on by a fixed step, not from the current time, so lateness does not
        // add up. With a step of 0.1, calls at 0.13 and 0.21 both write, for due times 0.1 and
        // 0.2. After a long stall, the following calls write one frame each until the due time has
        // caught up.
        m_nextFrameTime += m_frameDuration;
    }
}

void GhostManager::RecordEvent(int recordedEvent) {
    // Pausing does not block events; they wait for the next frame that is written.
    if (!m_record) return;
    // The number becomes a bit position in a 32-bit mask, and a shift outside 0..31 would be
    // undefined.
    if (recordedEvent < 0 || recordedEvent > 31) {
        engine::Log::Error("Ghost event " + std::to_string(recordedEvent) + " is outside 0..31 and is not recorded");
        return;
    }
    m_pendingEvents.push_back(recordedEvent);
}

// Entries keep their order and repeated keys are all kept, unlike events, which merge. As with
// events, a pause does not stop them from being collected.
void GhostManager::AddMetadata(int key, const engine::Vector3& value) {
    if (m_record) m_pendingMetadata.emplace_back(key, value);
}
void GhostManager::AddMetadata(int key, float value) {
    if (m_record) m_pendingMetadata.emplace_back(key, value);
}
void GhostManager::AddMetadata(int key, int value) {
    if (m_record) m_pendingMetadata.emplace_back(key, value);
}

std::string GhostManager::Serialise(const GhostData& data) {
    std::string out;
    // An estimate to limit reallocation: 300 frames reserve 64 + 48000 bytes. Longer output still
    // grows as needed.
    out.reserve(64 + data.m_frames.size() * 160);
    out += "{\"m_fileName\":";
    String(out, data.m_fileName);
    out += ",\"m_recordingTime\":";
    Number(out, data.m_recordingTime);
    out += ",\"m_frameRate\":";
    Number(out, data.m_frameRate);
    out += ",\"m_frames\":[";
    for (size_t i = 0; i < data.m_frames.size(); ++i) {
        const Frame& f = data.m_frames[i];
        if (i) out += ',';
        out += "{\"position\":";
        Vector(out, f.position);
        out += ",\"rotation\":";
        Rotation(out, f.rotation);
        out += ",\"events\":";
        Integer(out, f.events);
        out += ",\"metadata\":[";
        for (size_t m = 0; m < f.metadata.size(); ++m) {
            const Metadata& md = f.metadata[m];
            if (m) out += ',';
            out += "{\"key\":";
            Integer(out, md.key);
            // All three value fields are written for an entry, whichever AddMetadata overload made
            // it; the reader has to know from the key which one matters.
            out += ",\"vector3Value\":";
            Vector(out, md.vector3Value);
            out += ",\"integerValue\":";
            Integer(out, md.integerValue);
            out += ",\"floatValue\":";
            Number(out, md.floatValue);
            out += '}';
        }
        out += "]}";
    }
    out += "]}";
    return out;
}

// All or nothing: one bad frame or metadata entry rejects the whole record. Unknown keys are
// ignored. `error` may be null and is written only on failure.
std::optional<GhostManager::GhostData> GhostManager::Parse(std::string_view text, std::string* error) {
    auto fail = [&](std::string what) -> std::optional<GhostData> {
        if (error) *error = std::move(what);
        return std::nullopt;
    };
    // The last argument turns exceptions off, so malformed text comes back as a discarded value,
    // tested next.
    const nlohmann::json root = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (root.is_discarded()) return fail("not JSON");
    if (!root.is_object()) return fail("not a ghost record");
    Reader r;
    GhostData data;
    if (auto it = root.find("m_fileName"); it != root.end()) {
        if (!it->is_string()) return fail("\"m_fileName\" is not a text");
        data.m_fileName = it->get<std::string>();
    }
    if (!r.Float(root, "m_recordingTime", data.m_recordingTime) || !r.Float(root, "m_frameRate", data.m_frameRate))
        return fail(r.error);
    // Playback steps through frames at this rate; none would never end.
    if (!(data.m_frameRate > 0)) return fail("\"m_frameRate\" must be above 0");
    if (auto it = root.find("m_frames"); it != root.end()) {
        if (!it->is_array()) return fail("\"m_frames\" is not a list");
        data.m_frames.reserve(it->size());
        for (const auto& item : *it) {
            if (!item.is_object()) return fail("a frame is not an object");
            Frame frame;
            if (!r.Vec(item, "position", frame.position) || !r.Quat(item, "rotation", frame.rotation) ||
                !r.Int(item, "events", frame.events))
                return fail(r.error);
            // A null metadata value is accepted as an empty list.
            if (auto md = item.find("metadata"); md != item.end() && !md->is_null()) {
                if (!md->is_array()) return fail("\"metadata\" is not a list");
                for (const auto& m : *md) {
                    if (!m.is_object()) return fail("a metadata entry is not an object");
                    Metadata value;
                    if (!r.Int(m, "key", value.key) || !r.Vec(m, "vector3Value", value.vector3Value) ||
                        !r.Int(m, "integerValue", value.integerValue) || !r.Float(m, "floatValue", value.floatValue))
                        return fail(r.error);
                    frame.metadata.push_back(value);
                }
            }
            data.m_frames.push_back(std::move(frame));
        }
    }
    return data;
}

// Id "3" with ghost 0 gives the base name followed by "_l3_g0"; the extension is added when the
// path is built.
std::string GhostManager::GhostFileName(std::string_view id, int ghostNum) {
    return std::string(RECORDING_FILE_NAME) + "_l" + std::string(id) + "_g" + std::to_string(ghostNum);
}

bool GhostManager::GhostFileExists(std::string_view id, int ghostNum) {
    if (!IsPlainId(id)) return false;
    const std::string name = GhostFileName(id, ghostNum);
    // The error_code overloads answer false for a path that cannot be examined instead of
    // throwing.
    std::error_code ec;
    return fs::is_regular_file(RecordedFile(name), ec) || fs::is_regular_file(PackagedFile(name), ec);
}

// Counts up to the first gap: with files 0, 1 and 3 the answer is 2, and file 3 is not seen until
// a file 2 exists. An id that is not plain gives 0.
int GhostManager::FileCount(std::string_view id) const {
    int n = 0;
    while (GhostFileExists(id, n)) ++n;
    return n;
}

// The count is also the first number free in both folders, so a new recording neither overwrites a
// recorded file nor hides a packaged one.
std::string GhostManager::NextFileName(std::string_view id) const { return GhostFileName(id, FileCount(id)); }

bool GhostManager::FinishRecording(std::string_view id) {
    if (!m_record) return false;
    m_finishingTime = static_cast<float>(Now() - m_recordingStartTime);
    // The session ends here even if saving fails below, so a second call returns false and does
    // not retry. The frames stay in memory until the next StartRecording.
    m_record = false;
    // Must come before NextFileName, which would build a name from a refused id without complaint.
    if (!IsPlainId(id)) {
        engine::Log::Error("Ghost level id \"" + std::string(id) + "\" is not a plain name\n Cannot create file.");
        return false;
    }
    GhostData data;
    data.m_recordingTime = m_finishingTime;
    // The rate is read now, but the frame spacing was fixed in StartRecording. Changing
    // m_frameRate during a session would save a rate that does not match the frames.
    data.m_frameRate = m_frameRate;
    data.m_frames = m_ghostDataList;
    data.m_fileName = NextFileName(id);
    const fs::path file = RecordedFile(data.m_fileName);
    std::error_code ec;
    // A folder that already exists is not an error.
    fs::create_directories(file.parent_path(), ec);
    if (ec) {
        engine::Log::Error(ec.message() + "\n Cannot create file.");
        return false;
    }
    if (!engine::AtomicFileWriter::Write(file, Serialise(data), 0644)) {
        engine::Log::Error("Could not write " + file.string() + "\n Cannot write to file.");
        return false;
    }
    return true;
}

// Takes a name without its extension, as GhostFileName builds it. Failures are logged and give an
// empty result.
std::optional<GhostManager::GhostData> GhostManager::LoadGhostData(std::string_view fileName) const {
    if (!IsPlainName(fileName)) {
        engine::Log::Error("Ghost file name \"" + std::string(fileName) + "\" is not a plain name\n Cannot open file.");
        return std::nullopt;
    }
    std::error_code ec;
    fs::path file = RecordedFile(fileName);
    // A recording in the data folder wins over a packaged file of the same name.
    if (!fs::is_regular_file(file, ec)) file = PackagedFile(fileName);
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        engine::Log::Error(std::string(std::strerror(errno)) + ": " + file.string() + "\n Cannot open file.");
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::string error;
    auto data = Parse(text.str(), &error);
    if (!data) engine::Log::Error(file.string() + ": " + error + "\n Cannot open file.");
    return data;
}

// Replaces the loaded list and reads the files again on each call. Files that fail to load are
// skipped, so the result can be lower than FileCount.
int GhostManager::BuildFileNamesForLevel(std::string_view levelID, CompareType compareType) {
    m_loadedGhostFiles.clear();
    const int count = FileCount(levelID);
    for (int n = 0; n < count; ++n)
        if (auto data = LoadGhostData(GhostFileName(levelID, n))) m_loadedGhostFiles.push_back(std::move(*data));
    switch (compareType) {
        case CompareType::TIME:
            // Shortest time first. Equal entries may come out in either order, as std::sort is not
            // stable.
            std::sort(m_loadedGhostFiles.begin(), m_loadedGhostFiles.end(),
                      [](const GhostData& a, const GhostData& b) { return a.m_recordingTime < b.m_recordingTime; });
            break;
        case CompareType::FRAMES:
            // Most frames first, the opposite direction to TIME.
            std::sort(m_loadedGhostFiles.begin(), m_loadedGhostFiles.end(),
                      [](const GhostData& a, const GhostData& b) { return a.m_frames.size() > b.m_frames.size(); });
            break;
        case CompareType::RANDOM: {
            engine::Random& random = engine::Random::Shared();
            // A Fisher-Yates shuffle: each pass swaps a random entry among the first n into slot n
            // - 1, which is then final. It relies on Range leaving out its upper bound, since k =
            // n would index past the end on the first pass.
            for (int n = static_cast<int>(m_loadedGhostFiles.size()); n >= 2; --n) {
                const int k = random.Range(0, n);
                std::swap(m_loadedGhostFiles[static_cast<size_t>(n - 1)], m_loadedGhostFiles[static_cast<size_t>(k)]);
            }
            break;
        }
    }
    return GetNumLoadedRecordings();
}

// The pointer refers into the loaded list, so do not keep it across BuildFileNamesForLevel or
// GetAndRemoveGhostData. An index out of range gives null.
const GhostManager::GhostData* GhostManager::GetGhostData(int index) const {
    if (index < 0 || index >= GetNumLoadedRecordings()) return nullptr;
    return &m_loadedGhostFiles[static_cast<size_t>(index)];
}

std::optional<GhostManager::GhostData> GhostManager::GetAndRemoveGhostData(int index) {
    if (index < 0 || index >= GetNumLoadedRecordings()) return std::nullopt;
    GhostData data = std::move(m_loadedGhostFiles[static_cast<size_t>(index)]);
    // Later entries move down by one: after removing index 0, the former index 1 answers to 0. A
    // loop that removes entries must allow for this.
    m_loadedGhostFiles.erase(m_loadedGhostFiles.begin() + index);
    return data;
}

void GhostManager::Reflect(engine::Fields& f) {
    f("m_frameRate", m_frameRate);
    f("m_useRubberBandingOnPlay", m_useRubberBandingOnPlay);
}

}  // namespace BRGameplay
