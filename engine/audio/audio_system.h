#pragma once
// AudioSystem: the engine's sound output. Every enabled AudioSource is
// advanced once per frame, at the end of the frame, by the frame's unscaled
// time, so a headless run plays sounds exactly as far as a windowed one,
// frame for frame, without a device.
//
// Every start of a sound is recorded (Records): what a headless run would
// have played, and what a test compares as a table. The record keeps the
// most recent MAX_RECORDS entries.
//
// OpenOutput (the windowed app calls it) opens the desktop's audio device
// through SDL2: from then on each frame mixes the sources into 44.1 kHz
// stereo and queues it on the device, keeping about OUTPUT_LEAD_SECONDS
// queued, and the sources advance by what was mixed. All of it runs on
// the main thread; there is no audio callback thread. Without a device
// (no sound server, Xvfb) OpenOutput fails with the reason and the run goes
// on silently.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/subsystem.h"

namespace engine {

class AudioMixer;
class AudioSource;
class Engine;

struct AudioRecord {
    int64_t frame = 0;
    std::string action;  // "play", "oneshot" or "at_point"
    std::string clip;    // the clip's name
    std::string source;  // the source object's name
    std::string group;   // the output group's name, "" for none
    float volume = 1;    // the source volume (× the one-shot's scale)
    float pitch = 1;
    bool loop = false;
    float delay = 0;     // seconds
    bool operator==(const AudioRecord&) const = default;
};

class AudioSystem final : public Subsystem {
public:
    static constexpr int OUTPUT_RATE = 44100;
    static constexpr float OUTPUT_LEAD_SECONDS = 0.08f;
    static constexpr size_t MAX_RECORDS = 4096;

    explicit AudioSystem(Engine& engine);
    ~AudioSystem() override;

    void Add(AudioSource& source);
    void Remove(AudioSource& source);
    // Its snapshot transitions advance with the audio time.
    void TrackMixer(const std::shared_ptr<AudioMixer>& mixer);

    void Record(AudioRecord record);
    const std::vector<AudioRecord>& Records() const { return m_records; }
    void ClearRecords() { m_records.clear(); }

    bool OpenOutput(std::string& error);
    void CloseOutput();
    bool HasOutput() const { return m_device != 0; }

    // Moves every source and mixer on by `seconds` without sound.
    void Advance(double seconds);
    // Mixes `frames` stereo frames (interleaved, clamped to -1..1) and
    // moves everything on by them.
    std::vector<float> Mix(int frames);

    void OnFrameEnd(Engine& engine) override;

    Engine& GetEngine() const { return m_engine; }

private:
    Engine& m_engine;
    std::vector<AudioSource*> m_sources;
    std::vector<std::weak_ptr<AudioMixer>> m_mixers;
    std::vector<AudioRecord> m_records;
    uint32_t m_device = 0;
    std::vector<float> m_scratch;

    void AdvanceMixers(double seconds);
};

}  // namespace engine
