/*
 * Filters lines by a minimum level, then hands them to one process-wide sink, or to stderr when
 * none is set. The level is an atomic read before the lock, so a dropped line takes no lock.
 * LogCapture makes itself the sink, gathers lines under its own mutex and puts the earlier sink
 * back when destroyed, so nested captures must end in reverse order.
 */
#include "engine/platform/log.h"

#include <atomic>
#include <cstdio>

namespace engine {

namespace {

std::mutex s_logMutex;
Log::Sink s_sink;
std::atomic<int> s_minimumLevel{static_cast<int>(LogLevel::Info)};

} // namespace

const char* Log::LevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "?";
}

void Log::Write(LogLevel level, std::string_view message) {
    if (static_cast<int>(level) < s_minimumLevel.load(std::memory_order_relaxed)) {
        return;
    }
    // Held while the sink runs, and the mutex is not recursive: a sink must not call SetSink or
    // write a line that passes the level.
    std::lock_guard lock(s_logMutex);
    if (s_sink) {
        s_sink(level, message);
        return;
    }
    // The length is passed because a string_view need not end in a null byte.
    std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(message.size()), message.data());
}

Log::Sink Log::SetSink(Sink sink) {
    std::lock_guard lock(s_logMutex);
    Sink previous = std::move(s_sink);
    s_sink = std::move(sink);
    return previous;
}

void Log::SetMinimumLevel(LogLevel level) { s_minimumLevel.store(static_cast<int>(level), std::memory_order_relaxed); }

LogLevel Log::MinimumLevel() { return static_cast<LogLevel>(s_minimumLevel.load(std::memory_order_relaxed)); }

LogCapture::LogCapture() {
    m_previous = Log::SetSink([this](LogLevel level, std::string_view message) {
        std::lock_guard lock(m_mutex);
        m_lines.push_back({level, std::string(message)});
    });
}

// SetSink waits for the log mutex, so no line is still being added when the members are destroyed.
LogCapture::~LogCapture() { Log::SetSink(std::move(m_previous)); }

std::vector<LogCapture::Line> LogCapture::Lines() const {
    std::lock_guard lock(m_mutex);
    return m_lines;
}

bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
    std::lock_guard lock(m_mutex);
    for (const Line& line : m_lines) {
        if (line.level == level && line.message.find(fragment) != std::string::npos) {
            return true;
        }
    }
    return false;
}

size_t LogCapture::Count(LogLevel level) const {
    std::lock_guard lock(m_mutex);
    size_t count = 0;
    for (const Line& line : m_lines) {
        count += line.level == level ? 1 : 0;
    }
    return count;
}

void LogCapture::Clear() {
    std::lock_guard lock(m_mutex);
    m_lines.clear();
}

} // namespace engine
