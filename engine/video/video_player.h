#pragma once
// VideoPlayer: plays a VideoClip onto a UI Image (a screen in a
// world-space canvas, a billboard, a panel).
//
//   Play     starts from the current time (0 after Stop), or resumes
//   Pause    holds the time and the picture shown; a player not started
//            yet (or stopped) is cued: it shows the frame under its time
//   Stop     back to time 0, not playing; the target shows its own sprite again
//
// While playing, the time moves on in the update by the frame's scaled
// delta (the engine's time scale slows and stops it) times the playback
// speed (0 or more). At the end a looping player carries the rest of the
// frame into the next pass and raises loopPointReached once per pass
// ended; one that does not loop stays on its last frame, stops playing
// and raises it once. FrameIndex() is floor(time × rate), the last frame
// at the very end.
//
// Drawing. With a window (a SceneRenderer on the engine) the frame under
// the time is handed to the target Image whenever the index changes, and
// decoded then; headless the player keeps time only and decodes nothing,
// unless SetPresentWithoutWindow(true) asks for the pictures anyway.

#include <cstdint>
#include <memory>

#include "engine/content/resource_ref.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/video/video_clip.h"

namespace engine {

class Image;

class VideoPlayer : public Component {
public:
    static constexpr int MAX_LOOPS_PER_ADVANCE = 1024;

    void SetClip(std::shared_ptr<const VideoClip> clip);
    const VideoClip* Clip() const { return m_clip.get(); }
    void SetTargetImage(Image* image);
    Image* TargetImage() const { return m_targetImage.Get(); }

    void Play();
    void Pause();
    void Stop();
    bool IsPlaying() const { return m_playing; }
    // Paused: stopped part-way by Pause (not by Stop, not at the end).
    bool IsPaused() const { return m_paused; }

    double Time() const { return m_time; }
    // Clamped into [0, Length()].
    void SetTime(double seconds);
    double Length() const { return m_clip ? m_clip->Length() : 0.0; }
    int64_t FrameIndex() const;
    int64_t FrameCount() const { return m_clip ? static_cast<int64_t>(m_clip->FrameCount()) : 0; }
    bool IsLooping() const { return m_isLooping; }
    void SetLooping(bool loop) { m_isLooping = loop; }
    float PlaybackSpeed() const { return m_playbackSpeed; }
    void SetPlaybackSpeed(float speed) { m_playbackSpeed = speed > 0 ? speed : 0; }
    bool PlayOnAwake() const { return m_playOnAwake; }
    void SetPlayOnAwake(bool on) { m_playOnAwake = on; }

    // Moves the time on by `seconds` of clip time (already scaled), as the
    // update does; for tools and tests.
    void Advance(double seconds);

    // Hand frames to the target also without a window (tools, tests).
    void SetPresentWithoutWindow(bool on) { m_presentWithoutWindow = on; }
    // The frame index last handed to the target; -1 for none.
    int64_t PresentedFrame() const { return m_presented; }

    Event<VideoPlayer&> loopPointReached;

    void Reflect(Fields& fields) override;
    void OnCreated() override;
    void OnFirstFrame() override;
    void OnUpdate() override;

private:
    void LoadClip();
    void Present();
    bool Presents() const;

    ResourceRef<VideoClip> m_clipAsset;
    std::shared_ptr<const VideoClip> m_clip;
    Ref<Image> m_targetImage;
    bool m_playOnAwake = true;
    bool m_isLooping = true;
    float m_playbackSpeed = 1;

    bool m_playing = false;
    bool m_paused = false;
    bool m_stopped = true;  // never played since the start or the last Stop: nothing shown
    double m_time = 0;
    int64_t m_presented = -1;
    bool m_presentWithoutWindow = false;
};

}  // namespace engine
