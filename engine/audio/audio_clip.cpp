/*
 * Turns sound file bytes into the float samples an AudioClip holds. Reflect loads the named file
 * and passes it to DecodeInto, which picks a decoder by the first four bytes; Decode takes the
 * same path for bytes already in memory, and FromSamples skips decoding. Both decoders write
 * straight into the clip's members and can fail after setting some of them, so a clip whose
 * decoding failed must be dropped.
 */
#include "engine/audio/audio_clip.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/content/fields.h"
#include "engine/content/resources.h"

// Ogg Vorbis through stb's single-file decoder; its implementation lives
// in this file only. It is C written to compile as C++, with warnings of
// its own that are not ours to fix.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-value"
#pragma GCC diagnostic ignored "-Wmisleading-indentation"
#endif
#include <stb/stb_vorbis.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
// stb_vorbis leaves these short macro names defined.
#undef L
#undef C
#undef R

namespace engine {

namespace {

// Joining the bytes by hand reads little-endian data correctly on any host and at unaligned
// addresses. The top byte is made unsigned first, since a value of 128 or more shifted by 24 does
// not fit an int.
uint32_t ReadU32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t ReadU16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

bool Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}

// The whole RIFF WAVE reader: the "fmt " and "data" chunks, anything else skipped.
bool DecodeWav(std::string_view bytes, std::vector<float>& out, int& channels, int& frequency, std::string* error) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    if (size < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0)
        return Fail(error, "not a RIFF WAVE file");
    int format = 0, bits = 0;
    channels = 0;
    frequency = 0;
    // Points into bytes. Conversion waits until the chunks are walked, so the data chunk may come
    // before the format chunk; if either is repeated, the last one counts.
    const unsigned char* data = nullptr;
    size_t dataSize = 0;
    size_t at = 12;
    while (at + 8 <= size) {
        const uint32_t chunkSize = ReadU32(p + at + 4);
        const size_t body = at + 8;
        // Compared by subtraction, which cannot wrap because the loop condition keeps body at or
        // below size.
        if (chunkSize > size - body) return Fail(error, "a chunk runs past the end of the file");
        if (std::memcmp(p + at, "fmt ", 4) == 0) {
            if (chunkSize < 16) return Fail(error, "the format chunk is too short");
            format = ReadU16(p + body);
            channels = ReadU16(p + body + 2);
            frequency = static_cast<int>(ReadU32(p + body + 4));
            bits = ReadU16(p + body + 14);
            // WAVE_FORMAT_EXTENSIBLE keeps the real format in its sub-format's first two bytes.
            if (format == 0xFFFE && chunkSize >= 26) format = ReadU16(p + body + 24);
        } else if (std::memcmp(p + at, "data", 4) == 0) {
            data = p + body;
            dataSize = chunkSize;
        }
        // A 5-byte chunk moves on by 6. If the file ends without the pad byte, at lands one past
        // size and the loop ends.
        at = body + chunkSize + (chunkSize & 1u);  // chunks are padded to even sizes
    }
    if (channels == 0) return Fail(error, "no format chunk");
    if (!data) return Fail(error, "no data chunk");
    if (channels != 1 && channels != 2) return Fail(error, "only mono and stereo sounds are played");
    // A rate too big for int turned negative in the cast above and is refused here too.
    if (frequency < 1000 || frequency > 192000) return Fail(error, "sample rate out of range");
    const bool pcm = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    const bool ieee = format == 3 && bits == 32;
    if (!pcm && !ieee) return Fail(error, "unsupported sample format (PCM 8/16/24/32-bit or 32-bit float)");
    const size_t bytesPerSample = static_cast<size_t>(bits / 8);
    // Keeps whole frames only: 11 bytes of 16-bit stereo hold 5 samples, which make 2 frames, so 4
    // samples are kept.
    const size_t count = dataSize / bytesPerSample / static_cast<size_t>(channels) * static_cast<size_t>(channels);
    out.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* s = data + i * bytesPerSample;
        float v = 0;
        if (ieee) {
            uint32_t u = ReadU32(s);
            std::memcpy(&v, &u, 4);
            // A NaN would pass the clamp below, where both comparisons are false for it;
            // infinities do end up at -1 or 1.
            if (!(v == v)) v = 0;  // NaN
        } else if (bits == 8) {
            // 8-bit samples are unsigned around 128: 0 gives -1, 128 gives 0 and 255 gives
            // 127/128.
            v = (static_cast<int>(s[0]) - 128) / 128.0f;
        } else if (bits == 16) {
            v = static_cast<int16_t>(ReadU16(s)) / 32768.0f;
        } else if (bits == 24) {
            // The three bytes fill the top of the word and are shifted back down to spread the
            // sign: FF FF FF becomes 0xFFFFFF00, then -1.
            int32_t x = static_cast<int32_t>((s[0] << 8) | (s[1] << 16) | (static_cast<uint32_t>(s[2]) << 24)) >> 8;
            v = static_cast<float>(x) / 8388608.0f;
        } else {
            v = static_cast<float>(static_cast<int32_t>(ReadU32(s)) / 2147483648.0);
        }
        out[i] = v < -1 ? -1 : v > 1 ? 1 : v;
    }
    return true;
}

bool DecodeVorbis(std::string_view bytes, std::vector<float>& out, int& channels, int& frequency, std::string* error) {
    // The decoder takes its length as an int.
    if (bytes.size() > static_cast<size_t>(INT32_MAX)) return Fail(error, "file too large");
    short* decoded = nullptr;
    const int frames = stb_vorbis_decode_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                static_cast<int>(bytes.size()), &channels, &frequency, &decoded);
    if (frames < 0 || !decoded) {
        std::free(decoded);
        return Fail(error, "the Ogg Vorbis stream does not decode");
    }
    if (channels != 1 && channels != 2) {
        std::free(decoded);
        return Fail(error, "only mono and stereo sounds are played");
    }
    // The frame count is per channel, so 100 stereo frames make 200 samples. The decoder's buffer
    // is ours to free once they are copied.
    out.resize(static_cast<size_t>(frames) * static_cast<size_t>(channels));
    for (size_t i = 0; i < out.size(); ++i) out[i] = decoded[i] / 32768.0f;
    std::free(decoded);
    return true;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<float> samples, int channels,
                                                  int frequency) {
    auto clip = std::make_shared<AudioClip>();
    clip->m_name = std::move(name);
    clip->m_channels = channels == 2 ? 2 : 1;
    clip->m_frequency = frequency > 0 ? frequency : 44100;
    // Drops a trailing part of a frame, so 5 stereo samples become 4. Any channel count but 2 was
    // taken as mono above.
    samples.resize(samples.size() / static_cast<size_t>(clip->m_channels) * static_cast<size_t>(clip->m_channels));
    clip->m_samples = std::move(samples);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Decode(std::string name, std::string_view bytes, std::string* error) {
    auto clip = std::make_shared<AudioClip>();
    clip->m_name = std::move(name);
    if (!clip->DecodeInto(bytes, error)) return nullptr;
    return clip;
}

bool AudioClip::DecodeInto(std::string_view bytes, std::string* error) {
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0)
        return DecodeVorbis(bytes, m_samples, m_channels, m_frequency, error);
    return DecodeWav(bytes, m_samples, m_channels, m_frequency, error);
}

void AudioClip::Reflect(Fields& f) {
    f("m_file", m_file);
    // Writing stores the path alone; the samples come from the sound file again on reading.
    if (!f.IsReading()) return;
    if (m_file.empty()) {
        f.Fail("a sound needs m_file, the sound file under Resources");
        return;
    }
    std::string error;
    std::optional<std::string> bytes = Resources::LoadText(m_file, &error);
    if (!bytes) {
        f.Fail("sound file \"" + m_file + "\": " + (error.empty() ? "missing" : error));
        return;
    }
    if (!DecodeInto(*bytes, &error)) f.Fail("sound file \"" + m_file + "\": " + error);
}

void AudioClip::OnLoaded() {
    const std::string& path = ResourcePath();
    const size_t slash = path.rfind('/');
    m_name = slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace engine
