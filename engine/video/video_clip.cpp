/*
 * Builds a clip from ready pictures or from a folder of PNG files, and serves its frames by index.
 * Reading goes through Reflect, which checks the rate and then has ListFrames sort the files and
 * compare the sizes in their headers; pixels wait until Frame asks for them. For a clip read from
 * disk the file, picture and failure lists share one index. Frame fills the last two although it
 * is const, so calls on one clip must not overlap across threads.
 */
#include "engine/video/video_clip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <system_error>

#include "engine/content/fields.h"
#include "engine/content/resources.h"
#include "engine/platform/log.h"
#include "engine/render/pixel_image.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// The size a PNG file says it has, from its signature and header chunk;
// false for anything that is not a PNG.
bool PngSize(const fs::path& file, int& width, int& height) {
    // Enough for the 8-byte signature, the chunk's length and type (4 bytes each), and the width
    // and height at offsets 16 and 20. A shorter file fails the read.
    unsigned char head[24] = {};
    std::ifstream in(file, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return false;
    static const unsigned char SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (std::memcmp(head, SIGNATURE, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0) return false;
    // PNG stores numbers high byte first: 00 00 01 00 is 256. The top byte is made unsigned before
    // its shift so that it cannot overflow an int.
    auto be32 = [](const unsigned char* p) {
        return (static_cast<uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
    };
    const uint32_t w = be32(head + 16), h = be32(head + 20);
    // The upper bound also keeps both casts to int in range.
    if (w == 0 || h == 0 || w > 16384 || h > 16384) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

}  // namespace

std::shared_ptr<VideoClip> VideoClip::FromFrames(std::vector<std::shared_ptr<const PixelImage>> frames, float frameRate) {
    auto clip = std::make_shared<VideoClip>();
    // Zero, negative, NaN and infinite rates become 1; 500 is cut to 240.
    clip->m_frameRate = frameRate > 0 && std::isfinite(frameRate) ? std::min(frameRate, MAX_FRAME_RATE) : 1.0f;
    if (!frames.empty() && frames.front()) {
        clip->m_width = frames.front()->width;
        clip->m_height = frames.front()->height;
    }
    // Must precede the move, after which frames no longer has a dependable size.
    clip->m_failed.assign(frames.size(), false);
    clip->m_decoded = std::move(frames);
    return clip;
}

std::shared_ptr<const PixelImage> VideoClip::Frame(size_t index) const {
    if (m_decoded.empty()) return nullptr;
    // The empty check above keeps size() - 1 from wrapping. In a clip of 10 frames, index 25 gives
    // frame 9.
    index = std::min(index, m_decoded.size() - 1);
    // A failed frame returns its null entry here, so it is neither decoded nor logged again.
    if (m_decoded[index] || m_failed[index]) return m_decoded[index];
    std::string error;
    std::optional<PixelImage> image = PixelImage::ReadPng(m_files[index], &error);
    if (!image) {
        m_failed[index] = true;
        Log::Error("video clip \"" + ResourcePath() + "\": frame " + Resources::DisplayName(m_files[index]) +
                   " does not decode: " + error);
        return nullptr;
    }
    m_decoded[index] = std::make_shared<const PixelImage>(std::move(*image));
    return m_decoded[index];
}

bool VideoClip::ListFrames(std::string& error) {
    const auto folder = Resources::FileFor(m_frames, "");
    std::error_code ec;
    // The comma expression stores the message and then returns false.
    if (!folder) return error = "m_frames \"" + m_frames + "\": refused resource path", false;
    if (!fs::is_directory(*folder, ec)) return error = "m_frames: no folder " + Resources::DisplayName(*folder), false;
    m_files.clear();
    for (const fs::directory_entry& entry : fs::directory_iterator(*folder, ec))
        if (entry.is_regular_file(ec) && entry.path().extension() == ".png") m_files.push_back(entry.path());
    // Directory order is unspecified, so sorting sets the playing order. It compares text:
    // frame_10 comes before frame_2 unless the numbers are zero-padded.
    std::sort(m_files.begin(), m_files.end());
    if (m_files.empty()) return error = "m_frames: no PNG frames in " + Resources::DisplayName(*folder), false;
    for (const fs::path& file : m_files) {
        int w = 0, h = 0;
        if (!PngSize(file, w, h)) return error = "frame " + Resources::DisplayName(file) + " is not a PNG picture", false;
        if (file == m_files.front()) {
            m_width = w;
            m_height = h;
        } else if (w != m_width || h != m_height) {
            error = "frame " + Resources::DisplayName(file) + " is " + std::to_string(w) + "x" + std::to_string(h) +
                    ", the first is " + std::to_string(m_width) + "x" + std::to_string(m_height);
            return false;
        }
    }
    // Null entries give FrameCount() its value before anything is decoded.
    m_decoded.assign(m_files.size(), nullptr);
    m_failed.assign(m_files.size(), false);
    return true;
}

void VideoClip::Reflect(Fields& f) {
    f("m_frames", m_frames);
    f("m_frameRate", m_frameRate);
    if (!f.IsReading() || f.HadErrors()) return;
    // Written as a negation so that NaN is refused too.
    if (!(m_frameRate > 0) || m_frameRate > MAX_FRAME_RATE) {
        f.Fail("m_frameRate: expected frames per second above 0 and at most " + std::to_string(static_cast<int>(MAX_FRAME_RATE)));
        return;
    }
    if (m_frames.empty()) {
        f.Fail("m_frames: a video clip needs the folder of its frames");
        return;
    }
    std::string error;
    if (!ListFrames(error)) f.Fail(error);
}

}  // namespace engine
