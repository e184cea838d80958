#pragma once
// IngestionParser: reads an analytics batch as it arrives — JSON objects
// back to back with nothing between them (whitespace is tolerated) — and
// hands out each object as soon as its closing brace arrives, however the
// bytes are split into chunks. Anything else between objects, an object
// that does not parse, or a body that ends inside an object marks the
// batch malformed.

#include <cstddef>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace peers {

class IngestionParser {
public:
    void Feed(const char* data, size_t size);
    // Call once the body ended; false when the batch is malformed.
    bool Finish();
    bool Malformed() const { return m_malformed; }
    const std::vector<nlohmann::json>& Events() const { return m_events; }

private:
    std::vector<nlohmann::json> m_events;
    std::string m_current;
    int m_depth = 0;
    bool m_inString = false;
    bool m_escape = false;
    bool m_malformed = false;
};

}  // namespace peers
