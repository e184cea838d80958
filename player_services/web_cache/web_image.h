#pragma once
// WebImage: fetches a picture by URL and hands it back decoded, keeping
// decoded pictures in a memory cache of weak references and the downloaded
// bytes as files in the cache folder ("<cache>/CACHE<code>", the code being
// the URL's 64-bit image code). Requests are grouped under cancel keys so a
// screen can drop its pending ones (BaseBehaviour cancels its own keys when
// it is destroyed).
//
// Request(url, success, failed, progress, cancelKey, timeout):
//   no cancel key: nothing at all;
//   memory hit (the picture still alive): progress (1, done), success (cached);
//   a cache file younger than max(4320 s, the settings' image cache time-out):
//     read and decoded from disk; a file that does not decode is deleted and
//     the picture downloaded as if there had been none;
//   else downloaded: progress every frame; an error reaches `failed` with
//     its text; a picture that does not decode reaches `failed` and is not
//     cached; `timeout` seconds of real time (-1: none) abort the transfer
//     and report "timeout"; else the picture is handed over and its bytes
//     written to the cache file (atomically).
// Each request under a key is counted on its own, so one URL asked twice
// under one key calls back twice. CancelRequest(key) stops the success
// callbacks of the key's requests; their downloads run on (failure and
// progress still report, and a finished download still fills the caches).
// At most MAX_IO_OPERATIONS_PER_FRAME disk reads and writes run at once;
// the next waits for the end of a frame. Everything runs on the main thread
// as routines on the shared RoutineRunner.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/pixel_image.h"

namespace BRCore::Utils {

class WebImage {
public:
    using Texture = std::shared_ptr<const engine::PixelImage>;
    struct ServerImage {
        Texture texture;
        bool isCached = false;
    };
    struct CacheImage {
        std::weak_ptr<const engine::PixelImage> weakReference;
        bool isCached = false;
        int64_t timeStamp = 0;  // epoch ms
    };
    struct ProgressResponse {
        float progress = 0;
        bool isDone = false;
    };
    using SuccessCallback = std::function<void(const ServerImage&)>;
    using FailureCallback = std::function<void(const std::string&)>;
    using ProgressCallback = std::function<void(const ProgressResponse&)>;

    static constexpr double DEFAULT_CACHE_TIMEOUT = 4320.0;
    static constexpr int MAX_IO_OPERATIONS_PER_FRAME = 5;
    static constexpr int64_t MAX_SIZE_BYTES = 1048576;
    static constexpr const char* DEFAULT_URL_CANCEL_KEY = "default_url";
    static constexpr const char* DEFAULT_DISK_CANCEL_KEY = "default_disk";
    static constexpr const char* ORIENTATION_SUBSTRING = "?ori";
    static constexpr const char* FB_IMAGE_SIZE_LARGE = "/picture?type=large";
    static constexpr const char* TIMEOUT_ERROR = "timeout";

    static void Request(const std::string& url, SuccessCallback success, FailureCallback failed,
                        ProgressCallback progress, const std::string& cancelKey, float requestTimeout = -1);
    static void LoadImageFromDisk(const std::string& filePath, SuccessCallback success, FailureCallback failed,
                                  ProgressCallback progress, const std::string& cancelKey);
    static void CancelRequest(const std::string& key);
    static void ClearCache();
    static void SetPrefixURL(std::string prefix);

    // The first half's 32-bit hash in the high half, the rest's in the low.
    static uint64_t GetHashCodeInt64(std::string_view text);
    static std::filesystem::path CacheFileFor(uint64_t code);
    // The disk-cache lifetime in seconds under the settings in force.
    static double CacheTimeoutSeconds();

    // Registers one request of `code` under `key`; RemoveRequest takes one
    // back and answers whether there was one (false: cancelled).
    static void AddRequest(const std::string& key, uint64_t code);
    static bool RemoveRequest(const std::string& key, uint64_t code);
    static bool HasRequests(const std::string& key);
    static int IOOperationsInProgress();
    // Forgets every cache entry, registration and counter (tests).
    static void ResetForTesting();
};

}  // namespace BRCore::Utils
