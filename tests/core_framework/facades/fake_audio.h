#pragma once
// An audio manager for tests: records what was played ("clip/channel") and
// keeps the sound and music switches, with nothing behind it.

#include <string>
#include <vector>

#include "core_framework/facades/service_modules.h"

namespace test {

struct FakeAudio : BRCore::IAudioManager {
    std::vector<std::string> played;  // "clip/channel"
    bool sfx = true;
    bool music = true;
    void Play(const std::string& clip, float, bool, bool, BRCore::Callback, int channel, float) override {
        played.push_back(clip + "/" + std::to_string(channel));
    }
    void PlayOneShot(const std::string& clip, float, int channel, float) override {
        played.push_back(clip + "/" + std::to_string(channel));
    }
    void SetChannelVolumeInTime(int, float, float) override {}
    void Stop(int) override {}
    std::vector<std::string> AudioSoundList() const override { return {}; }
    bool SFXEnabled() const override { return sfx; }
    void SetSFXEnabled(bool on) override { sfx = on; }
    bool MusicEnabled() const override { return music; }
    void SetMusicEnabled(bool on) override { music = on; }
};

}  // namespace test
