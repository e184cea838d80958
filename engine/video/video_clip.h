#pragma once
// VideoClip: a short silent clip kept as an image sequence, for screens and
// billboards in the world. A content file reads
//     {"type": "VideoClip", "fields": {"m_frames": "Video/PumpScreen", "m_frameRate": 12}}
// where m_frames names a folder under content/Resources holding one PNG per
// frame; the frames play in the order of their file names (frame_000.png,
// frame_001.png, ...). Reading checks that the folder holds PNG files of one
// size and that the rate is above 0 (at most MAX_FRAME_RATE); anything else
// is a load error naming the asset and the file.
//
// Frames are decoded on first use and kept, so a headless run that only
// keeps time never decodes one. A frame that no longer decodes is logged
// once and answers null.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/asset.h"

namespace engine {

struct PixelImage;

class VideoClip : public Asset {
public:
    static constexpr float MAX_FRAME_RATE = 240;

    // A clip made in code (tools, tests); frames of one size, rate > 0.
    static std::shared_ptr<VideoClip> FromFrames(std::vector<std::shared_ptr<const PixelImage>> frames, float frameRate);

    float FrameRate() const { return m_frameRate; }
    size_t FrameCount() const { return m_decoded.size(); }
    // Seconds: frames / rate.
    double Length() const { return m_frameRate > 0 ? static_cast<double>(FrameCount()) / m_frameRate : 0.0; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

    // The picture of frame `index` (clamped into the clip), decoded on
    // first use; null when it does not decode or the clip is empty.
    std::shared_ptr<const PixelImage> Frame(size_t index) const;

    void Reflect(Fields& fields) override;

private:
    bool ListFrames(std::string& error);

    std::string m_frames;
    float m_frameRate = 0;
    int m_width = 0;
    int m_height = 0;
    std::vector<std::filesystem::path> m_files;
    mutable std::vector<std::shared_ptr<const PixelImage>> m_decoded;
    mutable std::vector<bool> m_failed;
};

}  // namespace engine
