#pragma once
// AnalyticsOutbox: the events waiting for delivery, kept in one file in the
// data folder so that they survive a restart and a crash.
//
// It holds two things: the event tables cached since the last batch (as
// compact JSON objects) and the batches handed to the request queue whose
// answer has not come yet. The file is replaced atomically (temporary file,
// flush, rename), so a crash mid-write leaves the previous complete copy.
// Writes are batched: a change marks the outbox dirty and Save writes it;
// the provider saves at the end of every frame in which something changed,
// and at once when a batch is made, answered, or the app is suspended.
//
// A file that cannot be read as an outbox is set aside as
// "<name>.unreadable" (never deleted) and the outbox starts empty.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace BRAnalytics {

class AnalyticsOutbox {
public:
    static constexpr const char* FILE_NAME = "analytics_outbox.json";
    static constexpr const char* UNREADABLE_SUFFIX = ".unreadable";

    struct Batch {
        int64_t id = 0;
        std::string body;
        int32_t attempts = 0;  // sends that ended in a failure other than a refusal
    };

    // An empty path keeps everything in memory only.
    explicit AnalyticsOutbox(std::filesystem::path file);

    // Reads the file (if any). Answers false when it had to be set aside.
    bool Load();
    // Writes when something changed since the last write; false on an I/O failure (logged).
    bool Save();
    bool IsDirty() const { return m_dirty; }

    // Cached events, in logging order.
    void SetCachedEvents(std::vector<std::string> events);
    const std::vector<std::string>& CachedEvents() const { return m_cachedEvents; }

    // Batches in the order they were made.
    int64_t AddBatch(std::string body);
    void RemoveBatch(int64_t id);
    // Counts one failed send; answers the attempts so far (0 when unknown).
    int32_t CountFailedAttempt(int64_t id);
    const Batch* FindBatch(int64_t id) const;
    const std::vector<Batch>& Batches() const { return m_batches; }

    const std::filesystem::path& File() const { return m_file; }

private:
    std::filesystem::path m_file;
    std::vector<std::string> m_cachedEvents;
    std::vector<Batch> m_batches;
    int64_t m_nextId = 1;
    bool m_dirty = false;
};

}  // namespace BRAnalytics
