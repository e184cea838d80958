/*
 * Filters links by scheme and characters, records each request under one mutex, and hands accepted
 * ones to xdg-open when the environment allows it. OpenUrl checks the link first, files it in one
 * or both lists, then starts the program outside the lock. The lists are process-wide and grow
 * until ClearRequestedUrls.
 */
#include "engine/platform/url_opener.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

#include "engine/platform/log.h"

extern char** environ;

namespace engine {

namespace {

std::mutex s_urlMutex;
std::vector<std::string> s_requested;
std::vector<std::string> s_opened;

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != prefix[i]) {
            return false;
        }
    }
    return true;
}

bool SpawningAllowed() {
    const char* value = std::getenv(OPEN_URLS_ENV);
    return value != nullptr && std::strcmp(value, "1") == 0;
}

void Spawn(const std::string& url) {
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    // The error comes back as the return value, so strerror gets result and not errno.
    const int result = ::posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ);
    if (result != 0) {
        Log::Warning("url: cannot start xdg-open: " + std::string(std::strerror(result)));
        return;
    }
    // Reaped off the main thread: xdg-open may wait for the browser.
    std::thread([child] {
        int status = 0;
        ::waitpid(child, &status, 0);
    }).detach();
}

} // namespace

bool IsOpenableUrl(std::string_view url) {
    if (!StartsWithNoCase(url, "http://") && !StartsWithNoCase(url, "https://") &&
        !StartsWithNoCase(url, "mailto:")) {
        return false;
    }
    for (const char c : url) {
        // Unsigned, so bytes from 0x80 up pass; as a signed char they would be negative and be
        // refused by the test below.
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7F) {
            return false;
        }
    }
    return true;
}

bool OpenUrl(std::string_view url) {
    const bool openable = IsOpenableUrl(url);
    {
        std::lock_guard lock(s_urlMutex);
        s_requested.emplace_back(url);
        if (openable) {
            s_opened.emplace_back(url);
        }
    }
    if (!openable) {
        Log::Warning("url: refused to open a link that is not http, https or mailto");
        return false;
    }
    if (SpawningAllowed()) {
        Spawn(std::string(url));
    }
    // True means accepted: it is also the answer when spawning is off or xdg-open could not be
    // started.
    return true;
}

std::vector<std::string> RequestedUrls() {
    std::lock_guard lock(s_urlMutex);
    return s_requested;
}

std::vector<std::string> OpenedUrls() {
    std::lock_guard lock(s_urlMutex);
    return s_opened;
}

void ClearRequestedUrls() {
    std::lock_guard lock(s_urlMutex);
    s_requested.clear();
    s_opened.clear();
}

} // namespace engine
