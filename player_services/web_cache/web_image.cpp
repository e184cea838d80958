/*
 * Answers a picture request from the first source that has it: a still living picture in memory,
 * then a recent cache file, then the network. Request makes that choice and starts DiskLoad or
 * Download as a routine; both end in Finalise, which calls the caller back and records the
 * picture, and a download then starts Save to write the file. The routines share the file-level
 * state below: the memory cache, the count of requests under each cancel key and the count of disk
 * slots in use. A request is registered with AddRequest and taken back with RemoveRequest, whose
 * answer decides whether the success callback still runs.
 */
#include "player_services/web_cache/web_image.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <sstream>

#include "backend_client/transport/http_request.h"
#include "backend_client/transport/http_transport.h"
#include "core_framework/facades/umbrella.h"
#include "core_framework/utilities/base_behaviour.h"
#include "core_framework/utilities/routine_runner.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/platform/atomic_file_writer.h"
#include "engine/platform/clock.h"
#include "engine/platform/paths.h"
#include "game_settings/document/game_settings.h"

namespace BRCore::Utils {

namespace fs = std::filesystem;

namespace {

// Keyed by image code. The references are weak, so an entry does not keep its picture alive; an
// expired one stays until Finalise replaces it or the cache is cleared.
std::map<uint64_t, WebImage::CacheImage> s_cachedImages;
std::map<std::string, std::map<uint64_t, int>> s_onGoingRequests;  // key -> code -> requests still to answer
// Slots taken by Save and DiskLoad. Each takes one after WaitForIOSlot and gives it back after the
// end of the frame, so the two steps must stay paired.
int s_IO_OperationsCounter = 0;
std::string s_prefixURL;

// 32-bit FNV-1a; the multiplication wraps on purpose. Cache file names derive from this value, so
// changing it orphans the files already on disk. Empty text gives the starting value.
uint32_t Fnv1a(std::string_view text) {
    uint32_t h = 2166136261u;
    for (unsigned char c : text) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

std::optional<std::string> ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Seconds since the file was last written, by the wall clock tests can set.
double FileAgeSeconds(const fs::path& file) {
    // A file whose time cannot be read counts as immensely old, so Request downloads instead of
    // using it. A write time ahead of the engine clock gives a negative age, which counts as
    // fresh.
    std::error_code ec;
    const auto written = fs::last_write_time(file, ec);
    if (ec) return 1e30;
    // file_clock is system_clock shifted by a fixed amount here; take it across
    // through both clocks' present.
    const auto writtenSystem = std::chrono::time_point_cast<std::chrono::system_clock::duration>(
        written - fs::file_time_type::clock::now() + std::chrono::system_clock::now());
    const int64_t writtenMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(writtenSystem.time_since_epoch()).count();
    return static_cast<double>(engine::Clock::NowMs() - writtenMs) / 1000.0;
}

void Report(const WebImage::ProgressCallback& progress, float value, bool done) {
    if (progress) progress({value, done});
}

// Takes the request back before calling the handler, so the handler sees the key without it. A
// cancelled request skips the handler but still fills the memory cache. The cache gets only a weak
// reference: unless the handler or someone else keeps the texture, the entry expires once the
// caller's temporary is gone.
void Finalise(const WebImage::Texture& texture, uint64_t code, const WebImage::SuccessCallback& success,
              const std::string& key, bool isCached) {
    WebImage::CacheImage record{texture, isCached, engine::Clock::NowMs()};
    if (WebImage::RemoveRequest(key, code) && success) {
        // A failure inside the caller's handler must not stop the caching below.
        try {
            success({texture, isCached});
        } catch (...) {
        }
    }
    // Looked up after the handler, which may have cleared the cache. A living entry wins over the
    // new picture, so when two loads of one code finish, later requests share the first picture
    // for as long as it lives.
    auto it = s_cachedImages.find(code);
    if (it == s_cachedImages.end()) s_cachedImages.emplace(code, std::move(record));
    else if (it->second.weakReference.expired()) it->second = std::move(record);
}

// Checks again after each frame, since other waiters may have taken the freed slots. It does not
// reserve anything: the caller must raise the counter itself.
engine::Routine WaitForIOSlot() {
    while (s_IO_OperationsCounter >= WebImage::MAX_IO_OPERATIONS_PER_FRAME) co_await engine::EndOfFrame{};
}

engine::Routine Save(fs::path file, std::string bytes) {
    co_await WaitForIOSlot();
    ++s_IO_OperationsCounter;
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    (void)engine::AtomicFileWriter::Write(file, bytes);  // a cache that cannot be written is only slower
    // The write is already finished here; holding the slot to the end of the frame is what turns
    // the limit into one per frame.
    co_await engine::EndOfFrame{};
    --s_IO_OperationsCounter;
}

engine::Routine Download(std::string url, uint64_t code, WebImage::SuccessCallback success,
                         WebImage::FailureCallback failed, WebImage::ProgressCallback progress, std::string key,
                         float timeout) {
    engine::Engine* engine = engine::Engine::Current();
    if (!engine) co_return;
    HTTP::HttpTransport& transport = engine->GetSubsystem<HTTP::HttpTransport>();
    auto request = std::make_shared<HTTP::Request>("GET", url);
    // Shared with the completion callback, so the flag stays valid even if the callback outlives
    // this routine, as it can after a time-out.
    auto done = std::make_shared<bool>(false);
    request->Send(*engine, [done](HTTP::Request&) { *done = true; });
    WebImage::AddRequest(key, code);
    float timer = 0;
    while (true) {
        co_await engine::NextFrame{};
        // Real time: a paused or slowed game must not stretch the wait.
        timer += engine::Time::UnscaledDelta();
        // Tested before the time-out, so an answer that arrives in the frame where the time runs
        // out is still used.
        if (*done) {
            Report(progress, 1.0f, true);
            const HTTP::Response& response = *request->response;
            if (response.status == 0 || response.status >= 400) {
                WebImage::RemoveRequest(key, code);
                if (failed) failed(response.message);
                co_return;
            }
            std::string error;
            std::optional<engine::PixelImage> image = engine::PixelImage::Decode(response.Text, &error);
            if (!image) {
                WebImage::RemoveRequest(key, code);
                if (failed) failed("the picture does not decode: " + error);
                co_return;
            }
            Finalise(std::make_shared<const engine::PixelImage>(std::move(*image)), code, success, key, false);
            // Saves the bytes as received, not the decoded pixels, and only once they have
            // decoded, so an error page never becomes a cache file.
            BRCore::RoutineRunner::Run(Save(WebImage::CacheFileFor(code), response.Text));
            co_return;
        }
        // An unknown length reports 0 instead of dividing by it; 512 of 2048 bytes reports 0.25.
        if (auto p = transport.ProgressOf(*request))
            Report(progress, p->expected > 0 ? std::min(1.0f, static_cast<float>(p->received) / p->expected) : 0.0f,
                   false);
        // A negative time-out disables this test. Zero is a real limit, passed in the first frame
        // with a positive delta.
        if (timeout >= 0 && timer > timeout) {
            transport.Abort(*request);
            WebImage::RemoveRequest(key, code);
            if (failed) failed(WebImage::TIMEOUT_ERROR);
            co_return;
        }
    }
}

// Reads and decodes a cache file; a file that does not decode is deleted and,
// when the picture has a URL, downloaded instead.
engine::Routine DiskLoad(fs::path file, std::string url, uint64_t code, WebImage::SuccessCallback success,
                         WebImage::FailureCallback failed, WebImage::ProgressCallback progress, std::string key,
                         float timeout) {
    co_await WaitForIOSlot();
    WebImage::AddRequest(key, code);
    ++s_IO_OperationsCounter;
    std::optional<std::string> bytes = ReadFile(file);
    std::string error = "unreadable";
    // When the file could not be read, the decoder is not run and the error keeps its "unreadable"
    // text.
    std::optional<engine::PixelImage> image = bytes ? engine::PixelImage::Decode(*bytes, &error) : std::nullopt;
    if (image) {
        Report(progress, 1.0f, true);
        Finalise(std::make_shared<const engine::PixelImage>(std::move(*image)), code, success, key, false);
    } else {
        // The registration is taken back here because Download makes its own; keeping both would
        // leave the key with a request that never ends.
        WebImage::RemoveRequest(key, code);
        std::error_code ec;
        fs::remove(file, ec);
        if (!url.empty())
            BRCore::RoutineRunner::Run(Download(url, code, std::move(success), std::move(failed), std::move(progress), key, timeout));
        else if (failed)
            failed("the cached picture does not decode: " + error);
    }
    co_await engine::EndOfFrame{};
    --s_IO_OperationsCounter;
}

}  // namespace

// Halves are split by bytes, the odd one going to the second: "abcde" hashes "ab" into the high 32
// bits and "cde" into the low.
uint64_t WebImage::GetHashCodeInt64(std::string_view text) {
    const size_t half = text.size() / 2;
    return (static_cast<uint64_t>(Fnv1a(text.substr(0, half))) << 32) | Fnv1a(text.substr(half));
}

fs::path WebImage::CacheFileFor(uint64_t code) {
    return fs::path(engine::CacheFolder().string() + "/CACHE" + std::to_string(code));
}

// The setting is divided by 1000 to give seconds and can only lengthen the default: 7200000 gives
// 7200, while 1000000 gives 1000 and so stays at 4320. Without settings the default holds.
double WebImage::CacheTimeoutSeconds() {
    double seconds = DEFAULT_CACHE_TIMEOUT;
    if (auto* access = Umbrella::GameSettings()) {
        auto settings =
            std::dynamic_pointer_cast<const BRGameSettings::GameSettings::GameSettings>(access->GetGameSettings());
        if (settings && settings->webImageSettings)
            seconds = std::max(seconds, static_cast<double>(settings->webImageSettings->imageCacheTimeout / 1000));
    }
    return seconds;
}

void WebImage::Request(const std::string& rawUrl, SuccessCallback success, FailureCallback failed,
                       ProgressCallback progress, const std::string& cancelKey, float requestTimeout) {
    std::string url = rawUrl;
    // The prefix is added only when "http" occurs nowhere in the text. It comes before hashing, so
    // the code stands for the full address and changes with the prefix.
    if (!s_prefixURL.empty() && url.find("http") == std::string::npos) url = s_prefixURL + url;
    const uint64_t code = GetHashCodeInt64(url);
    if (cancelKey.empty()) return;
    if (auto it = s_cachedImages.find(code); it != s_cachedImages.end()) {
        // Locking holds the picture for the length of the callbacks. They run before Request
        // returns and nothing is registered, so there is nothing to cancel on this path.
        if (Texture texture = it->second.weakReference.lock()) {
            Report(progress, 1.0f, true);
            if (success) success({texture, true});
            return;
        }
    }
    const fs::path file = CacheFileFor(code);
    std::error_code ec;
    if (fs::is_regular_file(file, ec) && FileAgeSeconds(file) < CacheTimeoutSeconds()) {
        RoutineRunner::Run(DiskLoad(file, url, code, std::move(success), std::move(failed), std::move(progress),
                                    cancelKey, requestTimeout));
        return;
    }
    RoutineRunner::Run(Download(url, code, std::move(success), std::move(failed), std::move(progress), cancelKey,
                                requestTimeout));
}

void WebImage::LoadImageFromDisk(const std::string& filePath, SuccessCallback success, FailureCallback failed,
                                 ProgressCallback progress, const std::string& cancelKey) {
    const uint64_t code = GetHashCodeInt64(filePath);
    std::string path = filePath;
    if (path.rfind("file://", 0) == 0) path = path.substr(7);
    // The empty URL makes a failed load report to the caller instead of downloading, which leaves
    // the -1 time-out without effect.
    RoutineRunner::Run(DiskLoad(path, {}, code, std::move(success), std::move(failed), std::move(progress), cancelKey, -1));
}

// Dropping the key makes the later RemoveRequest answer false, which is how Finalise learns to
// skip the success callback.
void WebImage::CancelRequest(const std::string& key) { s_onGoingRequests.erase(key); }

// Clears the memory side only; cache files stay and can still answer the next request.
void WebImage::ClearCache() { s_cachedImages.clear(); }

void WebImage::SetPrefixURL(std::string prefix) { s_prefixURL = std::move(prefix); }

void WebImage::AddRequest(const std::string& key, uint64_t code) { ++s_onGoingRequests[key][code]; }

// Asked twice, a code has count 2: the first call leaves 1, the second erases the code and, if it
// was the last, the key. HasRequests relies on empty keys being erased, as it tests only for the
// key.
bool WebImage::RemoveRequest(const std::string& key, uint64_t code) {
    auto k = s_onGoingRequests.find(key);
    if (k == s_onGoingRequests.end()) return false;
    auto c = k->second.find(code);
    if (c == k->second.end()) return false;
    if (--c->second <= 0) k->second.erase(c);
    if (k->second.empty()) s_onGoingRequests.erase(k);
    return true;
}

bool WebImage::HasRequests(const std::string& key) { return s_onGoingRequests.count(key) > 0; }

int WebImage::IOOperationsInProgress() { return s_IO_OperationsCounter; }

void WebImage::ResetForTesting() {
    s_cachedImages.clear();
    s_onGoingRequests.clear();
    s_IO_OperationsCounter = 0;
    s_prefixURL.clear();
}

}  // namespace BRCore::Utils
