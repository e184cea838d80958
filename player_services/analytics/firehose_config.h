#pragma once
// FirehoseConfig: what analytics reads of the settings document's
// "firehoseSettings" record, and where it reads it from. The source answers
// nullopt while the document in force has no such record.

#include <functional>
#include <optional>
#include <string>

namespace BRAnalytics {

struct FirehoseConfig {
    bool enabled = false;     // providers are registered only when true
    int countToSend = 0;      // cached events that make a batch (0 and 1: every event)
    std::string apiEndPoint;  // ingestion address; empty: the built-in test address
    bool debugMode = false;   // debug-only open events are kept only when true
};

using FirehoseConfigSource = std::function<std::optional<FirehoseConfig>()>;

}  // namespace BRAnalytics
