#pragma once
// GhostManager records runs of a moving object (a racer, a runner) and loads
// them back as ghosts to race against.
//
// Recording samples the object at a fixed frame rate: the game calls Record
// every frame and a frame is written whenever the recording time passes the
// next frame's time (at most one per call), carrying the events (0..31, as
// bits) and metadata added since the previous frame. FinishRecording saves
// the run for a level as one compact JSON text:
//
//   {"m_fileName":"Track_l5_g0","m_recordingTime":12.5,"m_frameRate":30,
//    "m_frames":[{"position":{"x":..,"y":..,"z":..},
//                 "rotation":{"x":..,"y":..,"z":..,"w":..},
//                 "events":9,"metadata":[{"key":1,"vector3Value":{..},
//                                         "integerValue":0,"floatValue":0}]}, ...]}
//
// Numbers are written in their shortest form that reads back to the same
// 32-bit float. Reading keeps the defaults of missing members and ignores
// unknown ones; a text that is not such a record is refused (logged).
//
// Runs of a level are "Track_l<level>_g<n>", n = 0, 1, 2 ... without gaps.
// They are written to <data folder>/Resources/GhostData/<name>.bytes (the
// folder is made when missing; the file is replaced atomically, so a crash
// never leaves half a run) and read from there first, then from the
// packaged content's Resources/GhostData/. A run counts as present in
// either place, so a new recording never takes the name of one already
// shipped or already recorded. Level ids are plain names (letters, digits,
// '-' and '_'): anything else would reach outside the ghost folder and is
// refused.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core_framework/utilities/scene_singleton.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace BRGameplay {

class GhostManager : public BRCore::SceneSingleton<GhostManager> {
public:
    static constexpr std::string_view FILE_EXTENSION = ".bytes";
    static constexpr std::string_view STORE_PATH = "GhostData/";
    static constexpr std::string_view RECORDING_FILE_NAME = "Track";
    static constexpr std::string_view RECORDING_COUNT_NAME = "TrackNumRecordings";
    static constexpr int FRAME_SIZE = 8;

    struct Metadata {
        int key = 0;
        engine::Vector3 vector3Value{};
        int integerValue = 0;
        float floatValue = 0;

        Metadata() = default;
        Metadata(int k, const engine::Vector3& v) : key(k), vector3Value(v) {}
        Metadata(int k, int i) : key(k), integerValue(i) {}
        Metadata(int k, float f) : key(k), floatValue(f) {}
        Metadata(int k, const engine::Vector3& v, int i, float f) : key(k), vector3Value(v), integerValue(i), floatValue(f) {}
        friend bool operator==(const Metadata&, const Metadata&) = default;
    };

    struct Frame {
        engine::Vector3 position{};
        engine::Quaternion rotation = engine::Quaternion::Identity();
        uint32_t events = 0;
        std::vector<Metadata> metadata;
    };

    struct GhostData {
        std::string m_fileName;
        float m_recordingTime = 0;
        float m_frameRate = 30;
        std::vector<Frame> m_frames;
    };

    enum class CompareType { TIME = 0, FRAMES = 1, RANDOM = 2 };

    // Recording.
    void StartRecording(const engine::Vector3& pos, const engine::Quaternion& rot);
    void Record(const engine::Vector3& pos, const engine::Quaternion& targetRotation);
    // Events are numbered 0..31 (the bits of a frame); others are refused.
    void RecordEvent(int recordedEvent);
    void AddMetadata(int key, const engine::Vector3& value);
    void AddMetadata(int key, float value);
    void AddMetadata(int key, int value);
    void PauseRecording() { m_paused = true; }
    void ResumeRecording() { m_paused = false; }
    // Saves the run for level `id`; answers whether it was written.
    bool FinishRecording(std::string_view id);
    bool IsRecording() const { return m_record; }
    float FinishingTime() const { return m_finishingTime; }
    const std::vector<Frame>& RecordedFrames() const { return m_ghostDataList; }

    // Files.
    static std::string GhostFileName(std::string_view id, int ghostNum);
    static bool GhostFileExists(std::string_view id, int ghostNum);
    std::string NextFileName(std::string_view id) const;
    int FileCount(std::string_view id) const;

    // Loading.
    int BuildFileNamesForLevel(std::string_view levelID, CompareType compareType = CompareType::RANDOM);
    int GetNumLoadedRecordings() const { return static_cast<int>(m_loadedGhostFiles.size()); }
    const GhostData* GetGhostData(int index) const;
    std::optional<GhostData> GetAndRemoveGhostData(int index = 0);
    std::optional<GhostData> LoadGhostData(std::string_view fileName) const;
    std::optional<GhostData> RetrieveGhostData(std::string_view fileName) const { return LoadGhostData(fileName); }

    // The file format, for tools and tests.
    static std::string Serialise(const GhostData& data);
    static std::optional<GhostData> Parse(std::string_view text, std::string* error = nullptr);

    static bool RubberBandingOnPlay();
    void SetRubberBandingOnPlay(bool on) { m_useRubberBandingOnPlay = on; }
    void SetFrameRate(float frameRate) { m_frameRate = frameRate; }

    void Init() override;
    void Reflect(engine::Fields& fields) override;

private:
    double Now() const;
    uint32_t TakePendingEvents();
    void WriteFrame(const engine::Vector3& pos, const engine::Quaternion& rot, uint32_t events);

    float m_frameRate = 30;
    bool m_useRubberBandingOnPlay = false;
    bool m_record = false;
    std::vector<int> m_pendingEvents;
    std::vector<Metadata> m_pendingMetadata;
    std::vector<Frame> m_ghostDataList;
    double m_nextFrameTime = 0;
    double m_frameDuration = 0;
    float m_finishingTime = -1;
    double m_recordingStartTime = 0;
    std::vector<GhostData> m_loadedGhostFiles;
    bool m_paused = false;
};

}  // namespace BRGameplay
