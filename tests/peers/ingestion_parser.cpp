/*
 * Finds object boundaries by counting brackets outside strings, keeping its state between Feed
 * calls, and leaves the real syntax check to the JSON library.
 */
#include "tests/peers/ingestion_parser.h"

namespace peers {

void IngestionParser::Feed(const char* data, size_t size) {
    for (size_t i = 0; i < size && !m_malformed; ++i) {
        char c = data[i];
        if (m_depth == 0) {
            if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
            if (c != '{') {
                m_malformed = true;
                return;
            }
        }
        m_current += c;
        if (m_inString) {
            // After a backslash the next character is skipped, so an escaped quote does not end
            // the string.
            if (m_escape) m_escape = false;
            else if (c == '\\') m_escape = true;
            else if (c == '"') m_inString = false;
            continue;
        }
        if (c == '"') m_inString = true;
        else if (c == '{' || c == '[') ++m_depth;
        else if (c == '}' || c == ']') {
            // Bracket kinds are not compared here; "{]" also reaches depth 0, and the parse then
            // rejects it.
            if (--m_depth == 0) {
                nlohmann::json object = nlohmann::json::parse(m_current, nullptr, false);
                m_current.clear();
                if (!object.is_object()) {
                    m_malformed = true;
                    return;
                }
                m_events.push_back(std::move(object));
            }
        }
    }
}

bool IngestionParser::Finish() {
    // An empty body passes, with no events.
    if (m_depth != 0 || m_inString || !m_current.empty()) m_malformed = true;
    return !m_malformed;
}

}  // namespace peers
