#pragma once
// Log: the engine's one logging hook. Everything goes to stderr unless a
// sink is installed; tests install one (LogCapture) to read what was said or
// to keep expected errors out of the test output. Safe to call from any
// thread: the sink is called under a lock, one line at a time.

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view message) { Write(LogLevel::Info, message); }
    static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
    static void Error(std::string_view message) { Write(LogLevel::Error, message); }
    static void Write(LogLevel level, std::string_view message);

    // Installs a sink in place of stderr and answers the previous one; an
    // empty sink restores stderr.
    static Sink SetSink(Sink sink);
    // Lines below this level are dropped before they reach any sink.
    static void SetMinimumLevel(LogLevel level);
    static LogLevel MinimumLevel();

    static const char* LevelName(LogLevel level);
};

// Captures every line for its lifetime and restores the previous sink when
// destroyed. Nothing reaches stderr while it is alive, so it also silences.
class LogCapture {
public:
    struct Line {
        LogLevel level;
        std::string message;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Line> Lines() const;
    // True when some line at `level` contains `fragment`.
    bool Contains(LogLevel level, std::string_view fragment) const;
    size_t Count(LogLevel level) const;
    void Clear();

private:
    mutable std::mutex m_mutex;
    std::vector<Line> m_lines;
    Log::Sink m_previous;
};

} // namespace engine
