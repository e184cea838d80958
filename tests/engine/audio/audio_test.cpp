/*
 * Builds WAV files byte by byte to check what AudioClip::Decode accepts and refuses, then drives a
 * real engine to check how sources, groups and snapshots behave. The playback tests share a
 * fixture whose simulated clock advances 1/60 s per Step, so durations can be counted in frames
 * instead of waited for. Its clips hold one constant value, so a mixed sample can be worked out by
 * hand. Results are read back through the source's state, the samples from Mix and the list from
 * Records.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/frame_clock.h"
#include "engine/core/scene_object.h"

namespace {

// A RIFF WAVE file: format tag, channels, rate, bits, and the data bytes.
std::string Wav(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits, const std::string& data,
                bool withData = true) {
    // WAV numbers are little-endian, so the low byte goes first: 8000 is 0x1F40 and becomes 40 1F
    // 00 00. The braces build the string from a list of chars, which keeps zero bytes.
    auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    // The chunk body is 16 bytes, and its last numbers are derived: stereo 16-bit at 8000 Hz gives
    // 32000 bytes per second and 4 bytes per frame.
    std::string fmt = "fmt " + u32(16) + u16(format) + u16(channels) + u32(rate) +
                      u32(rate * channels * bits / 8) + u16(uint16_t(channels * bits / 8)) + u16(bits);
    // With withData false the data chunk is left out altogether, which is a different input from a
    // data chunk of length 0.
    std::string body = "WAVE" + fmt + (withData ? "data" + u32(uint32_t(data.size())) + data : "");
    return "RIFF" + u32(uint32_t(body.size())) + body;
}

std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    // Values above 127 keep their bit pattern in a char, and push_back keeps zeros that a C string
    // would end at.
    for (int v : values) s.push_back(char(v));
    return s;
}

TEST(AudioClip, DecodesEachSampleFormatToTheSameValues) {
    float half = 0.5f;
    // The float's bytes are copied in the host's order, which matches the file format on a
    // little-endian machine.
    std::string f32(4, '\0');
    std::memcpy(f32.data(), &half, 4);
    struct Case {
        const char* name;
        std::string file;
        int channels;
        float first;
    };
    // Each first sample is half of full scale. 8-bit data is unsigned around 128, so 192 gives
    // 64/128; 16-bit 0x4000 gives 16384/32768; 24-bit 0x400000 gives 2^22/2^23. The bytes 00 C0
    // are -16384, or -0.5.
    const Case cases[] = {
        {"8-bit", Wav(1, 1, 8000, 8, Bytes({192, 64})), 1, 0.5f},
        {"16-bit", Wav(1, 1, 8000, 16, Bytes({0x00, 0x40, 0x00, 0xC0})), 1, 0.5f},
        {"24-bit", Wav(1, 1, 8000, 24, Bytes({0x00, 0x00, 0x40})), 1, 0.5f},
        {"float", Wav(3, 1, 8000, 32, f32), 1, 0.5f},
        {"stereo", Wav(1, 2, 8000, 16, Bytes({0x00, 0x40, 0x00, 0xC0})), 2, 0.5f},
    };
    for (const Case& c : cases) {
        std::string error;
        auto clip = engine::AudioClip::Decode(c.name, c.file, &error);
        ASSERT_TRUE(clip) << c.name << ": " << error;
        EXPECT_EQ(clip->Channels(), c.channels) << c.name;
        EXPECT_EQ(clip->Frequency(), 8000) << c.name;
        EXPECT_NEAR(clip->SampleAt(0, 0), c.first, 1e-4) << c.name;
    }
    // Also covers a null error pointer. Four bytes of 16-bit stereo make one frame.
    auto stereo = engine::AudioClip::Decode("s", cases[4].file, nullptr);
    EXPECT_EQ(stereo->FrameCount(), 1u);
    EXPECT_NEAR(stereo->SampleAt(0, 1), -0.5f, 1e-4) << "the right channel is the second value";
}

TEST(AudioClip, BrokenFilesAreRefusedWithTheReason) {
    std::string truncated = Wav(1, 1, 8000, 16, Bytes({0, 0, 0, 0}));
    truncated.resize(truncated.size() - 2);  // the data chunk claims more than is there
    // The expected texts are fragments, so the rest of each message is free to change. The last
    // input opens with the Ogg marker and must fail as a decode error, not with the RIFF message
    // that "hello" gets.
    const std::pair<std::string, std::string> cases[] = {
        {"hello", "not a RIFF WAVE"},
        {truncated, "past the end"},
        {Wav(1, 1, 8000, 16, "", false), "no data chunk"},
        {Wav(1, 3, 8000, 16, Bytes({0, 0, 0, 0, 0, 0})), "mono and stereo"},
        {Wav(2, 1, 8000, 4, Bytes({0})), "unsupported sample format"},
        {"OggS-not-really-vorbis", "does not decode"},
    };
    for (const auto& [file, why] : cases) {
        std::string error;
        EXPECT_FALSE(engine::AudioClip::Decode("x", file, &error));
        EXPECT_NE(error.find(why), std::string::npos) << error;
    }
}

// An engine with one source on a Master <- Music mixer, and a constant clip.
struct AudioSourceTest : ::testing::Test {
    // Must stay declared before audio, whose initialiser takes a reference out of this engine.
    engine::Engine engine{std::make_unique<engine::SimulatedFrameClock>(1.0 / 60.0)};
    engine::AudioSystem& audio = engine.GetSubsystem<engine::AudioSystem>();
    std::shared_ptr<engine::AudioMixer> mixer = std::make_shared<engine::AudioMixer>();
    engine::AudioSource* source = nullptr;

    // Groups are numbered in the order they are added, so Master is 0 and Music is 1, the index
    // given to SetOutput.
    AudioSourceTest() {
        mixer->AddGroup("Master");
        mixer->AddGroup("Music", "Master");
        source = &engine.CreateObject("Speaker").AddComponent<engine::AudioSource>();
        source->SetOutput(mixer, 1);
    }
    // A clip of `seconds` at 1 kHz holding `value` throughout.
    static std::shared_ptr<engine::AudioClip> Constant(const char* name, float seconds, float value = 0.5f) {
        // At 1000 Hz mono the sample count is the length in milliseconds: 0.5 s gives 500 samples.
        return engine::AudioClip::FromSamples(name, std::vector<float>(size_t(seconds * 1000), value), 1, 1000);
    }
    // Frames stepped until the source stops (at most `limit`).
    int FramesUntilSilent(int limit = 600) {
        // Steps before checking, so the result counts the frame in which the sound ended and is at
        // least 1.
        for (int i = 1; i <= limit; ++i) {
            engine.Step();
            if (!source->IsPlaying()) return i;
        }
        return -1;
    }
};

TEST_F(AudioSourceTest, ASoundEndsAfterItsLengthScaledByPitchAndDelay) {
    struct Case {
        float length, pitch, delay;
        bool loop;
        int frames;  // until silent, -1: still playing after 600
    };
    // At 60 frames a second 0.5 s is 30 frames. Pitch 2 halves that to 15, a delay of 0.5 s adds
    // 30 to make 60, and a loop never falls silent.
    const Case cases[] = {
        {0.5f, 1, 0, false, 30}, {0.5f, 2, 0, false, 15}, {0.5f, 1, 0.5f, false, 60}, {0.5f, 1, 0, true, -1},
    };
    for (const Case& c : cases) {
        source->SetClip(Constant("tone", c.length));
        source->SetPitch(c.pitch);
        source->SetLoop(c.loop);
        source->Play(c.delay);
        EXPECT_TRUE(source->IsPlaying()) << "playing from the call on, also while waiting";
        EXPECT_EQ(FramesUntilSilent(), c.frames) << "length " << c.length << " pitch " << c.pitch << " delay " << c.delay;
        // The same source serves every case, and a looping sound would otherwise play on.
        source->Stop();
    }
}

TEST_F(AudioSourceTest, PauseHoldsThePlaceAndTimeScaleDoesNotSlowSound) {
    source->SetClip(Constant("tone", 1));
    source->Play();
    engine.Step(30);
    source->Pause();
    EXPECT_FALSE(source->IsPlaying());
    engine.Step(120);
    source->UnPause();
    // The 30 frames before the pause make 0.5 s, and the 120 paused frames must add nothing. The
    // tolerance is a little more than one frame.
    EXPECT_NEAR(source->Time(), 0.5f, 0.02f);
    engine.GetTime().SetScale(0);
    EXPECT_EQ(FramesUntilSilent(), 30) << "sounds run on unscaled time";
}

TEST_F(AudioSourceTest, MixAddsVoicesThroughTheGroupVolumes) {
    mixer->AddSnapshot("Quiet", {{"Master", 0.5f}, {"Music", 0.5f}});
    ASSERT_TRUE(mixer->TransitionToSnapshot("Quiet", 0));
    EXPECT_FALSE(mixer->TransitionToSnapshot("Nope", 0));
    source->SetClip(Constant("tone", 1, 0.5f));
    source->SetVolume(0.5f);
    source->Play();
    source->PlayOneShot(Constant("blip", 1, 0.8f), 0.5f);
    // Mix returns interleaved stereo, so out[0] and out[1] are the left and right values of the
    // first frame.
    std::vector<float> out = audio.Mix(4);
    // (0.5 × 0.5 + 0.8 × 0.5 × 0.5) × 0.5 × 0.5, both channels of a mono clip
    EXPECT_NEAR(out[0], 0.1125f, 1e-5);
    EXPECT_NEAR(out[1], 0.1125f, 1e-5);
    source->Stop();
    EXPECT_EQ(audio.Mix(1), (std::vector<float>{0, 0})) << "Stop ends the one-shot too";
}

TEST_F(AudioSourceTest, SnapshotTransitionsMoveLinearlyInAudioTime) {
    mixer->AddSnapshot("Off", {{"Music", 0}});
    mixer->TransitionToSnapshot("Off", 1);
    engine.Step(30);
    EXPECT_NEAR(mixer->GroupVolume(1), 0.5f, 0.02f);
    EXPECT_EQ(mixer->GroupVolume(0), 1) << "groups the snapshot does not name go to 1";
    // One frame past the full second, so the exact comparison with 0 does not hang on how sixty
    // steps of 1/60 add up.
    engine.Step(31);
    EXPECT_EQ(mixer->GroupVolume(1), 0);
}

TEST_F(AudioSourceTest, EveryStartIsRecorded) {
    source->SetClip(Constant("music", 1));
    source->SetLoop(true);
    source->Play(0.25f);
    engine.Step();
    source->PlayOneShot(Constant("click", 0.1f), 0.5f);
    engine::AudioSource* placed = engine::AudioSource::PlayClipAtPoint(engine, Constant("boom", 0.1f), {1, 2, 3});
    ASSERT_TRUE(placed);
    // The first number is the frame: 0 before any Step, 1 after one. A one-shot is recorded with
    // its own volume and as not looping, although its source loops, and a sound placed at a point
    // has no group.
    const std::vector<engine::AudioRecord> expected = {
        {0, "play", "music", "Speaker", "Music", 1, 1, true, 0.25f},
        {1, "oneshot", "click", "Speaker", "Music", 0.5f, 1, false, 0},
        {1, "at_point", "boom", "One shot audio", "", 1, 1, false, 0},
    };
    EXPECT_EQ(audio.Records(), expected);
    // The clip lasts 0.1 s, about 6 frames, so 10 steps carry it past its end.
    engine.Step(10);
    EXPECT_EQ(engine.FindObject("One shot audio"), nullptr) << "the placed sound's object goes when it has ended";
}

TEST_F(AudioSourceTest, ASwitchedOffSourcePlaysNothing) {
    source->SetClip(Constant("tone", 1));
    source->Play();
    source->SetEnabled(false);
    EXPECT_FALSE(source->IsPlaying()) << "switching off stops";
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
    // Only the first Play counts; the call on the disabled source leaves no record.
    EXPECT_EQ(audio.Records().size(), 1u);
}

}  // namespace
