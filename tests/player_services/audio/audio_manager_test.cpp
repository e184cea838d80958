/*
 * Exercises the AudioManager's channels, music and effects switches, callbacks and fades with
 * generated clips and a small mixer. Delegate supplies the mixer, snapshot names and sound list,
 * and nothing has a channel until Initialise has received it. Frames then moves time on, 60 frames
 * to the second, so clip lengths and fades can be checked by counting frames. Results are read
 * from the channels' sources, the audio system's play records, the store and the analytics events.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core_framework/save_data/core_buckets.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/content/resources.h"
#include "engine/core/scene_object.h"
#include "player_services/audio/audio_channel.h"
#include "player_services/audio/audio_manager.h"
#include "player_services/audio/audio_sound_list.h"
#include "tests/player_services/support/services_fixture.h"

using BRAudio::AudioClipReference;
using BRAudio::AudioManager;

namespace {

// One channel at 1000 samples a second, so the length follows from the sample count: 2.5 seconds
// are 2500 samples.
std::shared_ptr<engine::AudioClip> Tone(const char* name, float seconds) {
    return engine::AudioClip::FromSamples(name, std::vector<float>(size_t(seconds * 1000), 0.25f), 1, 1000);
}

AudioClipReference Ref(std::shared_ptr<engine::AudioClip> clip, float volume = 1) {
    AudioClipReference r;
    r.audioClip = engine::ResourceRef<engine::AudioClip>(std::move(clip));
    r.volume = volume;
    return r;
}

struct Delegate : AudioManager::IDelegate {
    std::shared_ptr<engine::AudioMixer> mixer = std::make_shared<engine::AudioMixer>();
    std::shared_ptr<BRAudio::AudioSoundList> sounds = std::make_shared<BRAudio::AudioSoundList>();
    Delegate() {
        // The order of the groups fixes the channel numbers: Master is 0, Music 1 and SFX 2. The
        // tests use these numbers directly, so a group inserted earlier would shift them. A
        // snapshot lists only the groups it silences.
        mixer->AddGroup("Master");
        mixer->AddGroup("Music", "Master");
        mixer->AddGroup("SFX", "Master");
        mixer->AddSnapshot("All", {});
        mixer->AddSnapshot("MusicOnly", {{"SFX", 0}});
        mixer->AddSnapshot("SFXOnly", {{"Music", 0}});
        mixer->AddSnapshot("None", {{"Master", 0}});
        sounds->ButtonPositive = Ref(Tone("positive", 0.1f), 0.5f);
        sounds->MusicMain = Ref(Tone("music", 4));
    }
    std::shared_ptr<engine::AudioMixer> GetAudioMixer() const override { return mixer; }
    std::string GetAllSnapshot() const override { return "All"; }
    std::string GetNoneSnapshot() const override { return "None"; }
    std::string GetMusicSnapshot() const override { return "MusicOnly"; }
    std::string GetSFXSnapshot() const override { return "SFXOnly"; }
    std::shared_ptr<const BRAudio::AudioSoundList> GetAudioSoundList() const override { return sounds; }
};

struct AudioManagerTest : test::ServicesTest {
    Delegate delegate;
    // Declared after delegate, so it is destroyed first and the delegate it was given outlives it.
    AudioManager manager{engine};
    engine::AudioSystem& audio = engine.GetSubsystem<engine::AudioSystem>();

    void Start() { manager.Initialise(&delegate); }
    engine::AudioSource& Source(int channel) { return *manager.GetAudioSourceForChannel(channel); }
    // Joins action, clip and group with spaces. A sound played at the origin has no group, so its
    // text ends in a space.
    std::vector<std::string> Played() const {
        std::vector<std::string> out;
        for (const auto& r : audio.Records()) out.push_back(r.action + " " + r.clip + " " + r.group);
        return out;
    }
};

TEST_F(AudioManagerTest, OneChannelPerGroupOnObjectsThatOutliveScenes) {
    Start();
    ASSERT_EQ(manager.ChannelCount(), 3);
    const char* names[] = {"Master Channel (0)", "Music Channel (1)", "SFX Channel (2)"};
    for (int i = 0; i < 3; ++i) {
        engine::SceneObject* object = engine.FindObject(names[i]);
        ASSERT_TRUE(object) << names[i];
        EXPECT_EQ(object->GetScene(), &engine.PersistentScene());
        EXPECT_EQ(Source(i).OutputGroup(), i);
    }
    AudioManager without{engine};
    without.Initialise(nullptr);
    EXPECT_EQ(without.ChannelCount(), 0);
    without.Play(Ref(Tone("x", 1)), 2);  // no channels: played once at the origin
    EXPECT_EQ(Played(), (std::vector<std::string>{"at_point x "}));
}

TEST_F(AudioManagerTest, TheSwitchesPickTheSnapshotAndAreStoredAndLogged) {
    struct Case {
        bool music, sfx;
        const char* snapshot;
    };
    const Case cases[] = {
        {true, true, "All"}, {true, false, "MusicOnly"}, {false, true, "SFXOnly"}, {false, false, "None"}};
    for (const Case& c : cases) {
        store->SetBool(BRCore::BucketAudio::MUSIC_ENABLED, c.music);
        store->SetBool(BRCore::BucketAudio::SFX_ENABLED, c.sfx);
        // A new manager for each row, because the stored switches are read in Initialise.
        AudioManager m{engine};
        m.Initialise(&delegate);
        EXPECT_EQ(delegate.mixer->CurrentSnapshot(), c.snapshot) << c.music << c.sfx;
    }
    // Music off, sound effects on: turning music on.
    store->SetBool(BRCore::BucketAudio::SFX_ENABLED, true);
    // The last row of the loop left music off, so only the effects switch had to be turned on.
    manager.Initialise(&delegate);
    EXPECT_EQ(delegate.mixer->CurrentSnapshot(), "SFXOnly");
    manager.SetMusicEnabled(true);
    EXPECT_EQ(delegate.mixer->CurrentSnapshot(), "All");
    // The default is the opposite of the expected value, so a switch that was never stored fails
    // too.
    EXPECT_TRUE(store->GetBool(BRCore::BucketAudio::MUSIC_ENABLED, false));
    manager.SetSFXEnabled(false);
    EXPECT_FALSE(store->GetBool(BRCore::BucketAudio::SFX_ENABLED, true));
    // Exactly two events: the managers in the loop read their stored switches without logging, and
    // only the setters report.
    EXPECT_EQ(analytics.events, (std::vector<std::string>{"Audio Music TOGGLED 1", "Audio SFX TOGGLED 0"}));
}

TEST_F(AudioManagerTest, APlayingChannelKeepsItsSoundUnlessForced) {
    Start();
    int first = 0, second = 0;
    // At 60 frames a second, a would end at frame 60. At frame 30 b is refused and c, being
    // forced, replaces a, so c ends at frame 90. The checks at frames 70 and 100 lie after those
    // two ends. The counter second serves both b and c, so a callback from the refused b would
    // show up as well.
    manager.Play(Ref(Tone("a", 1)), AudioManager::CHANNEL_SFX, 0, false, false, [&] { ++first; });
    Frames(30);
    manager.Play(Ref(Tone("b", 1)), AudioManager::CHANNEL_SFX, 0, false, false, [&] { ++second; });
    EXPECT_EQ(Source(2).Clip()->Name(), "a") << "not forced: the current sound continues";
    manager.Play(Ref(Tone("c", 1)), AudioManager::CHANNEL_SFX, 0, true, false, [&] { ++second; });
    EXPECT_EQ(Source(2).Clip()->Name(), "c");
    Frames(40);
    EXPECT_EQ(second, 0) << "the replaced sound's end does not call the new callback early";
    Frames(30);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    Frames(120);
    EXPECT_EQ(second, 1) << "called once";
}

TEST_F(AudioManagerTest, TheCallbackRunsAfterTheClipLengthInScaledTime) {
    Start();
    int done = 0;
    manager.Play(Ref(Tone("long", 2.5f)), AudioManager::CHANNEL_MUSIC, 0, false, false, [&] { ++done; });
    // 2.5 s are 150 frames, so 149 is just before the end and 151 just after.
    Frames(149);
    EXPECT_EQ(done, 0);
    Frames(2);
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(Source(1).Volume(), 1);
    manager.Play(Ref(Tone("quiet", 1), 0.5f), AudioManager::CHANNEL_MUSIC, 0, true);
    EXPECT_FLOAT_EQ(Source(1).Volume(), 0.5f) << "reference volume times the channel's base volume";
}

TEST_F(AudioManagerTest, ChannelsOutOfRangePlayAtTheOriginAndOtherwiseDoNothing) {
    Start();
    // The valid channels are 0 to 2, so -1 and 3 are the nearest numbers outside. The two play
    // calls fall back to the origin, giving six records for three channels.
    for (int channel : {-1, 3, 7}) {
        manager.Play(Ref(Tone("far", 0.1f)), channel);
        manager.PlayOneShot(Ref(Tone("far1", 0.1f)), channel);
        manager.Stop(channel);
        manager.SetLooping(channel, true);
        manager.SetChannelVolumeInTime(channel, 0.5f, 1);
        manager.PauseChannel(channel, 0);
        manager.UnpauseChannel(channel, 1);
        EXPECT_EQ(manager.GetChannel(channel), nullptr);
    }
    EXPECT_EQ(Played(), (std::vector<std::string>{"at_point far ", "at_point far1 ", "at_point far ", "at_point far1 ",
                                                  "at_point far ", "at_point far1 "}));
    manager.Play(AudioClipReference{}, 2);
    manager.Play(AudioClipReference{}, 9);
    EXPECT_EQ(audio.Records().size(), 6u) << "an empty reference plays nothing anywhere";
}

TEST_F(AudioManagerTest, EveryPauseUnpausePairLeavesTheChannelAudible) {
    Start();
    struct Case {
        float pause, unpause;
    };
    for (const Case& c : {Case{0, 0}, Case{0, 1}, Case{1, 0}, Case{1, 1}}) {
        // Forced, because the channel still plays the previous row's song, and looping, so that
        // the clip's end cannot be mistaken for a pause.
        manager.Play(Ref(Tone("song", 30)), AudioManager::CHANNEL_MUSIC, 0, true, true);
        manager.PauseChannel(1, c.pause);
        // The flag is set at once, even when the sound still has a second of fading ahead.
        EXPECT_TRUE(manager.GetChannel(1)->GetChannelPaused());
        Frames(70);
        EXPECT_FALSE(Source(1).IsPlaying()) << "paused " << c.pause << " " << c.unpause;
        EXPECT_TRUE(Source(1).IsPaused());
        manager.UnpauseChannel(1, c.unpause);
        Frames(70);
        EXPECT_TRUE(Source(1).IsPlaying()) << "paused " << c.pause << " unpaused " << c.unpause;
        EXPECT_FLOAT_EQ(Source(1).Volume(), 1) << "paused " << c.pause << " unpaused " << c.unpause;
    }
}

TEST_F(AudioManagerTest, FadesAndVolumeChangesAreLinear) {
    Start();
    manager.Play(Ref(Tone("song", 30)), AudioManager::CHANNEL_MUSIC, 0, true, true);
    // The volume falls by 1/60 a frame, so 30 frames leave about 0.5, and the tolerance of 0.05
    // allows for three frames. The 40 frames after that complete the pause before the way back is
    // tested.
    manager.PauseChannel(1, 1);
    Frames(30);
    EXPECT_NEAR(Source(1).Volume(), 0.5f, 0.05f) << "half way through a 1 s fade-out";
    Frames(40);
    manager.UnpauseChannel(1, 1);
    Frames(30);
    EXPECT_NEAR(Source(1).Volume(), 0.5f, 0.05f) << "half way back";
    Frames(40);

    // From 1 to 0.2 in 120 frames: after 60 the volume is 1 - 0.8 / 2 = 0.6. One frame beyond the
    // end it must be exactly the target.
    manager.SetChannelVolumeInTime(1, 0.2f, 2);
    Frames(60);
    EXPECT_NEAR(Source(1).Volume(), 0.6f, 0.02f);
    Frames(61);
    EXPECT_FLOAT_EQ(Source(1).Volume(), 0.2f);
    manager.SetChannelVolumeInTime(1, 0.9f, 0);
    EXPECT_FLOAT_EQ(Source(1).Volume(), 0.9f) << "no time: at once";
}

TEST_F(AudioManagerTest, FacadeNamesAreSoundListFieldsOrClipPaths) {
    Start();
    // The list's fields are one source of names and content paths the other. The last two names
    // match neither, so they must add no record and raise no error.
    manager.PlayOneShot(std::string("ButtonPositive"), 1.0f, AudioManager::CHANNEL_SFX, 1.0f);
    manager.PlayOneShot(std::string("Audio/ButtonNegative"), 1.0f, AudioManager::CHANNEL_SFX, 1.0f);
    manager.PlayOneShot(std::string("NoSuchSound"), 1.0f, AudioManager::CHANNEL_SFX, 1.0f);
    manager.PlayOneShot(std::string("../etc/passwd"), 1.0f, AudioManager::CHANNEL_SFX, 1.0f);
    ASSERT_EQ(audio.Records().size(), 2u);
    EXPECT_EQ(audio.Records()[0].clip, "positive");
    EXPECT_FLOAT_EQ(audio.Records()[0].volume, 0.5f) << "the list's volume";
    EXPECT_EQ(audio.Records()[1].clip, "ButtonNegative") << "a clip of the content by path";
    EXPECT_EQ(manager.AudioSoundList(), (std::vector<std::string>{"ButtonPositive", "MusicMain"}));
}

TEST_F(AudioManagerTest, TheGameSoundsLoad) {
    std::string error;
    auto list = engine::Resources::LoadAsset<BRAudio::AudioSoundList>("Audio/AudioSoundList", &error);
    // Ends the test here, since the loop below uses the list; the loader's text then says why it
    // failed.
    ASSERT_TRUE(list) << error;
    for (const std::string& name : list->SetSoundNames()) {
        auto clip = list->Find(name)->Clip();
        ASSERT_TRUE(clip) << name;
        EXPECT_GT(clip->Length(), 0.02f) << name;
    }
    auto mixer = engine::Resources::LoadAsset<engine::AudioMixer>("Audio/MainMixer", &error);
    ASSERT_TRUE(mixer) << error;
    // An empty path matches all groups. Their three indices are the ones the channel numbers
    // depend on.
    EXPECT_EQ(mixer->FindMatchingGroups(""), (std::vector<int>{0, 1, 2}));
    for (const char* s : {"All", "Music", "SFX", "None"}) EXPECT_TRUE(mixer->HasSnapshot(s)) << s;
}

}  // namespace
