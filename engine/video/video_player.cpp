/*
 * Keeps a clip time and turns it into a picture on the target image. OnUpdate passes the scaled
 * delta to Advance, which wraps or ends the time, and Present hands over a picture only when the
 * frame index differs from m_presented. Setting m_presented to -1 forces the next hand-over, while
 * a value of 0 or more tells Stop and SetTargetImage that there is a picture to take back.
 */
#include "engine/video/video_player.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/render/pixel_image.h"
#include "engine/render/scene_renderer.h"
#include "engine/ui/image.h"

namespace engine {

void VideoPlayer::Reflect(Fields& f) {
    f("m_clip", m_clipAsset);
    f("m_targetImage", m_targetImage);
    f("m_playOnAwake", m_playOnAwake);
    f("m_isLooping", m_isLooping);
    f("m_playbackSpeed", m_playbackSpeed);
    if (f.IsReading() && m_playbackSpeed < 0) m_playbackSpeed = 0;
}

void VideoPlayer::SetClip(std::shared_ptr<const VideoClip> clip) {
    m_clip = std::move(clip);
    // The position carries over to the new clip, cut to its length; a null clip has length 0, so
    // the time becomes 0.
    m_time = std::min(m_time, Length());
    m_presented = -1;
    Present();
}

void VideoPlayer::SetTargetImage(Image* image) {
    if (Image* old = m_targetImage.Get(); old && old != image && m_presented >= 0) old->SetPicture(nullptr);
    m_targetImage = Ref<Image>(image);
    m_presented = -1;
    Present();
}

void VideoPlayer::OnCreated() { LoadClip(); }

void VideoPlayer::LoadClip() {
    if (!m_clip && m_clipAsset) m_clip = m_clipAsset.Get();
}

void VideoPlayer::OnFirstFrame() {
    // A player already started or cued by a script is left as it is.
    if (m_playOnAwake && !m_playing && !m_paused) Play();
}

void VideoPlayer::OnUpdate() {
    if (m_playing) Advance(static_cast<double>(GetEngine().GetTime().Delta()) * m_playbackSpeed);
}

void VideoPlayer::Play() {
    LoadClip();  // asked before its own creation hook ran (a scene's other components)
    if (m_playing || !m_clip) return;
    if (m_time >= Length() && !m_isLooping) m_time = 0;  // played to its end: again from the start
    m_playing = true;
    m_paused = false;
    m_stopped = false;
    Present();
}

void VideoPlayer::Pause() {
    if (m_playing) {
        m_playing = false;
        m_paused = true;
        return;
    }
    // Not started yet (or stopped): cued, showing the frame under its time.
    LoadClip();
    // A player that ran to its end is not marked stopped, so pausing it changes nothing.
    if (m_stopped && m_clip) {
        m_stopped = false;
        m_paused = true;
        Present();
    }
}

void VideoPlayer::Stop() {
    m_playing = false;
    m_paused = false;
    m_stopped = true;
    m_time = 0;
    if (Image* image = m_targetImage.Get(); image && m_presented >= 0) image->SetPicture(nullptr);
    m_presented = -1;
}

void VideoPlayer::SetTime(double seconds) {
    if (!std::isfinite(seconds)) return;
    m_time = std::clamp(seconds, 0.0, Length());
    Present();
}

int64_t VideoPlayer::FrameIndex() const {
    if (!m_clip || m_clip->FrameCount() == 0) return 0;
    // The small addition absorbs rounding: a product of 2.9999999999 still counts as frame 3. At
    // the very end, 2 s at 12 frames per second gives 24, which the clamp brings down to 23.
    const auto index = static_cast<int64_t>(std::floor(m_time * m_clip->FrameRate() + 1e-9));
    return std::clamp<int64_t>(index, 0, FrameCount() - 1);
}

void VideoPlayer::Advance(double seconds) {
    if (!m_playing || !m_clip || !(seconds > 0) || !std::isfinite(seconds)) return;
    const double length = Length();
    m_time += seconds;
    int passes = 0;
    // With length 2, time 1.5 and a step of 3, 4.5 becomes 2.5 and then 0.5, raising the event
    // twice. Testing m_playing each time lets a listener stop or pause in between.
    while (m_time >= length && m_playing) {
        // A zero-length clip ends here even when looping, since subtracting 0 would never finish.
        // The state is settled before the event, so a listener can call Play to start again.
        if (!m_isLooping || length <= 0) {
            m_time = length;
            m_playing = false;
            loopPointReached.Send(*this);
            break;
        }
        m_time -= length;
        loopPointReached.Send(*this);
        // After 1024 passes the remaining whole passes are dropped without events, which bounds
        // the work of a huge step.
        if (++passes >= MAX_LOOPS_PER_ADVANCE) m_time = std::fmod(m_time, length);
    }
    Present();
}

bool VideoPlayer::Presents() const {
    return m_presentWithoutWindow || GetEngine().FindSubsystem<SceneRenderer>() != nullptr;
}

void VideoPlayer::Present() {
    Image* image = m_targetImage.Get();
    if (!image || !m_clip || m_clip->FrameCount() == 0 || m_stopped || !Presents()) return;
    const int64_t index = FrameIndex();
    if (index == m_presented) return;
    // Recorded before the decode, so a frame that yields null is not requested again on every
    // update.
    m_presented = index;
    image->SetPicture(m_clip->Frame(static_cast<size_t>(index)));
}

}  // namespace engine
