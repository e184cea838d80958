#pragma once
// AudioClip: one decoded sound, kept as interleaved float samples (-1..1)
// at the file's own rate and channel count (1 or 2). A content file reads
//     {"type": "AudioClip", "fields": {"m_file": "Audio/Clips/Click.wav"}}
// where m_file names the sound file under content/Resources: RIFF WAVE
// (8, 16, 24 or 32-bit PCM, or 32-bit float) or Ogg Vorbis. A file that is
// missing or does not decode is a load error naming the asset and the file.
// The clip's name is the last segment of its resource path.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/asset.h"

namespace engine {

class AudioClip : public Asset {
public:
    // A clip made in code (tests, generated tones). Channels 1 or 2.
    static std::shared_ptr<AudioClip> FromSamples(std::string name, std::vector<float> samples, int channels,
                                                  int frequency);
    // Decodes WAV or Ogg Vorbis bytes; null with the reason in `error`.
    static std::shared_ptr<AudioClip> Decode(std::string name, std::string_view bytes, std::string* error);

    const std::string& Name() const { return m_name; }
    int Channels() const { return m_channels; }
    int Frequency() const { return m_frequency; }
    // Sample frames (one value per channel each).
    size_t FrameCount() const { return m_channels > 0 ? m_samples.size() / static_cast<size_t>(m_channels) : 0; }
    // Seconds at pitch 1.
    float Length() const {
        return m_frequency > 0 ? static_cast<float>(FrameCount()) / static_cast<float>(m_frequency) : 0.0f;
    }
    const std::vector<float>& Samples() const { return m_samples; }
    // The value of `channel` (0 or 1; a mono clip answers its one channel) at frame `frame`.
    float SampleAt(size_t frame, int channel) const {
        const size_t c = m_channels == 2 ? static_cast<size_t>(channel & 1) : 0;
        return m_samples[frame * static_cast<size_t>(m_channels) + c];
    }

    void Reflect(Fields& fields) override;
    void OnLoaded() override;

private:
    bool DecodeInto(std::string_view bytes, std::string* error);

    std::string m_file;
    std::string m_name;
    std::vector<float> m_samples;
    int m_channels = 0;
    int m_frequency = 0;
};

}  // namespace engine
