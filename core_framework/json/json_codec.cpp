#include "core_framework/json/json_codec.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <new>
#include <optional>
#include <system_error>

#include "core_framework/utilities/utf8.h"

namespace BRCore::JsonCodec {

namespace {

enum class Token { None, ObjectOpen, ObjectClose, ArrayOpen, ArrayClose, Colon, Comma, String, Number, True, False, Null };

bool ParseHex4(std::string_view s, size_t at, char32_t& out) {
    if (at + 4 > s.size()) return false;
    char32_t v = 0;
    for (size_t k = 0; k < 4; ++k) {
        const char c = s[at + k];
        v <<= 4;
        if (c >= '0' && c <= '9') v |= static_cast<char32_t>(c - '0');
        else if (c >= 'a' && c <= 'f') v |= static_cast<char32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F') v |= static_cast<char32_t>(c - 'A' + 10);
        else return false;
    }
    out = v;
    return true;
}

bool IsNumberChar(char c) {
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
}

// True when a float text that overflowed the parser is in fact below the
// smallest float: its first significant digit lies after the point further
// than the exponent brings it back.
bool IsUnderflow(std::string_view text) {
    long digitPosition = 0;  // decimal exponent of the first non-zero digit
    bool seenPoint = false;
    bool found = false;
    size_t i = 0;
    if (i < text.size() && text[i] == '-') ++i;
    long integerDigits = 0;
    long leadingFractionZeros = 0;
    for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
        const char c = text[i];
        if (c == '.') {
            seenPoint = true;
            continue;
        }
        if (!found) {
            if (c != '0') found = true;
            else if (seenPoint) ++leadingFractionZeros;
            if (!found) continue;
        }
        if (!seenPoint) ++integerDigits;
    }
    if (!found) return true;
    digitPosition = integerDigits > 0 ? integerDigits - 1 : -(leadingFractionZeros + 1);
    long exponent = 0;
    if (i < text.size()) {
        std::string_view e = text.substr(i + 1);
        if (!e.empty() && e[0] == '+') e.remove_prefix(1);
        auto [p, ec] = std::from_chars(e.data(), e.data() + e.size(), exponent);
        if (ec == std::errc::result_out_of_range) return !e.empty() && e[0] == '-';
    }
    return digitPosition + exponent < 0;
}

class Decoder {
public:
    Decoder(std::string_view text, bool& success) : m_s(text), m_success(success) {}

    JsonValue Run() { return ParseValue(); }

private:
    void SkipWhite() {
        while (m_i < m_s.size()) {
            const char c = m_s[m_i];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
            ++m_i;
        }
    }

    Token LookAhead() {
        const size_t saved = m_i;
        const Token t = Next();
        m_i = saved;
        return t;
    }

    Token Next() {
        SkipWhite();
        if (m_i >= m_s.size()) return Token::None;
        const char c = m_s[m_i++];
        switch (c) {
            case '{': return Token::ObjectOpen;
            case '}': return Token::ObjectClose;
            case '[': return Token::ArrayOpen;
            case ']': return Token::ArrayClose;
            case ',': return Token::Comma;
            case '"': return Token::String;
            case ':': return Token::Colon;
            default: break;
        }
        if (c == '-' || (c >= '0' && c <= '9')) return Token::Number;
        --m_i;
        const std::string_view rest = m_s.substr(m_i);
        if (rest.starts_with("false")) {
            m_i += 5;
            return Token::False;
        }
        if (rest.starts_with("true")) {
            m_i += 4;
            return Token::True;
        }
        if (rest.starts_with("null")) {
            m_i += 4;
            return Token::Null;
        }
        return Token::None;
    }

    JsonValue Fail() {
        m_success = false;
        return JsonValue();
    }

    JsonValue ParseValue() {
        switch (LookAhead()) {
            case Token::String: {
                std::string text;
                if (!ParseString(text)) return Fail();
                return JsonValue(std::move(text));
            }
            case Token::Number: return ParseNumber();
            case Token::ObjectOpen: return ParseObject();
            case Token::ArrayOpen: return ParseArray();
            case Token::True: Next(); return JsonValue(true);
            case Token::False: Next(); return JsonValue(false);
            case Token::Null: Next(); return JsonValue();
            default: return Fail();
        }
    }

    // Reads the items of an object or an array, from its opening character to
    // its closing token, and hands back the ones it read. Items gather in one
    // buffer shared by every container of the decode (a nested one appends
    // after its parent's pending items and takes its own back off), then move
    // once into a vector of the right size. Commas are skipped wherever they
    // stand.
    template <class Buffer, class ReadItem>
    std::optional<Buffer> ParseItems(Token close, Buffer& scratch, ReadItem readItem) {
        if (++m_depth > JSON_MAX_DEPTH) {
            Fail();
            return std::nullopt;
        }
        SkipWhite();
        ++m_i;  // { or [
        const size_t first = scratch.size();
        for (;;) {
            const Token t = LookAhead();
            if (t == Token::None) {
                Fail();
                return std::nullopt;
            }
            if (t == Token::Comma) {
                Next();
                continue;
            }
            if (t == close) {
                Next();
                break;
            }
            if (!readItem(scratch)) return std::nullopt;
        }
        Buffer items(std::make_move_iterator(scratch.begin() + static_cast<ptrdiff_t>(first)),
                     std::make_move_iterator(scratch.end()));
        scratch.resize(first);
        --m_depth;
        return items;
    }

    JsonValue ParseObject() {
        auto members = ParseItems(Token::ObjectClose, m_memberScratch, [this](std::vector<JsonMember>& scratch) {
            std::string name;
            if (!ParseString(name) || Next() != Token::Colon) {
                Fail();
                return false;
            }
            JsonValue value = ParseValue();
            if (!m_success) return false;
            scratch.push_back(JsonMember{std::move(name), std::move(value)});
            return true;
        });
        if (!members) return JsonValue();
        return JsonValue(JsonObject::FromMembers(std::move(*members)));
    }

    JsonValue ParseArray() {
        auto list = ParseItems(Token::ArrayClose, m_arrayScratch, [this](JsonArray& scratch) {
            JsonValue value = ParseValue();
            if (!m_success) return false;
            scratch.push_back(std::move(value));
            return true;
        });
        if (!list) return JsonValue();
        return JsonValue(std::move(*list));
    }

    // The character after the white space is taken as the opening quote
    // whatever it is; stored data has relied on that.
    bool ParseString(std::string& out) {
        SkipWhite();
        if (m_i >= m_s.size()) return false;
        ++m_i;
        for (;;) {
            // Copy the plain run up to the next quote or backslash at once.
            size_t j = m_i;
            while (j < m_s.size() && m_s[j] != '"' && m_s[j] != '\\') ++j;
            out.append(m_s.data() + m_i, j - m_i);
            m_i = j;
            if (m_i >= m_s.size()) return false;  // unterminated
            const char c = m_s[m_i++];
            if (c == '"') return true;
            // A backslash.
            if (m_i >= m_s.size()) return false;
            const char e = m_s[m_i++];
            switch (e) {
                case '"': out.push_back('"'); break;
                case '\\': out.push_back('\\'); break;
                case '/': out.push_back('/'); break;
                case 'b': out.push_back('\b'); break;
                case 'f': out.push_back('\f'); break;
                case 'n': out.push_back('\n'); break;
                case 'r': out.push_back('\r'); break;
                case 't': out.push_back('\t'); break;
                case 'u': {
                    char32_t cp = 0;
                    if (!ParseHex4(m_s, m_i, cp)) return false;
                    m_i += 4;
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        char32_t low = 0;
                        if (m_i + 6 > m_s.size() || m_s[m_i] != '\\' || m_s[m_i + 1] != 'u' ||
                            !ParseHex4(m_s, m_i + 2, low) || low < 0xDC00 || low > 0xDFFF)
                            return false;  // a high surrogate needs its low half
                        m_i += 6;
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                        cp = UTF8_REPLACEMENT;  // a lone low surrogate names no character
                    }
                    AppendUtf8(out, cp);
                    break;
                }
                default: break;  // an unknown escape drops both characters
            }
        }
    }

    JsonValue ParseNumber() {
        SkipWhite();
        size_t end = m_i;
        while (end < m_s.size() && IsNumberChar(m_s[end])) ++end;
        const std::string_view text = m_s.substr(m_i, end - m_i);
        m_i = end;
        const char* first = text.data();
        const char* last = text.data() + text.size();

        if (text.find_first_of(".eE") != std::string_view::npos) {
            float f = 0;
            auto [p, ec] = std::from_chars(first, last, f);
            if (ec == std::errc::result_out_of_range && p == last && IsUnderflow(text))
                return JsonValue(text[0] == '-' ? -0.0f : 0.0f);
            if (ec != std::errc() || p != last) {
                m_success = false;
                return JsonValue(0.0f);
            }
            return JsonValue(f);
        }
        if (text.size() <= 9) {
            int32_t v = 0;
            auto [p, ec] = std::from_chars(first, last, v);
            if (ec != std::errc() || p != last) {
                m_success = false;
                return JsonValue(int32_t{0});
            }
            return JsonValue(v);
        }
        int64_t v = 0;
        auto [p, ec] = std::from_chars(first, last, v);
        if (ec != std::errc() || p != last) {
            m_success = false;
            v = 0;
        }
        if (text.size() <= 11 && v >= -INT32_MAX && v <= INT32_MAX) return JsonValue(static_cast<int32_t>(v));
        return JsonValue(v);
    }

    std::string_view m_s;
    bool& m_success;
    size_t m_i = 0;
    int m_depth = 0;
    std::vector<JsonMember> m_memberScratch;
    JsonArray m_arrayScratch;
};

// ---------------------------------------------------------------------------

constexpr char HEX[] = "0123456789abcdef";

void AppendEscape(std::string& out, uint32_t unit) {
    char buf[6] = {'\\', 'u', HEX[(unit >> 12) & 0xF], HEX[(unit >> 8) & 0xF], HEX[(unit >> 4) & 0xF], HEX[unit & 0xF]};
    out.append(buf, 6);
}

void WriteString(std::string& out, std::string_view s) {
    out.push_back('"');
    size_t i = 0;
    while (i < s.size()) {
        size_t j = i;
        while (j < s.size()) {
            const auto c = static_cast<unsigned char>(s[j]);
            if (c < 0x20 || c > 0x7E || c == '"' || c == '\\') break;
            ++j;
        }
        out.append(s.data() + i, j - i);
        i = j;
        if (i >= s.size()) break;
        const auto c = static_cast<unsigned char>(s[i]);
        switch (c) {
            case '"': out.append("\\\""); ++i; continue;
            case '\\': out.append("\\\\"); ++i; continue;
            case '\b': out.append("\\b"); ++i; continue;
            case '\f': out.append("\\f"); ++i; continue;
            case '\n': out.append("\\n"); ++i; continue;
            case '\r': out.append("\\r"); ++i; continue;
            case '\t': out.append("\\t"); ++i; continue;
            default: break;
        }
        if (c < 0x80) {
            AppendEscape(out, c);
            ++i;
            continue;
        }
        const char32_t cp = NextCodePoint(s, i);
        if (cp >= 0x10000) {
            const char32_t v = cp - 0x10000;
            AppendEscape(out, 0xD800 + (v >> 10));
            AppendEscape(out, 0xDC00 + (v & 0x3FF));
        } else {
            AppendEscape(out, cp);
        }
    }
    out.push_back('"');
}

bool WriteDouble(std::string& out, double d) {
    if (!std::isfinite(d)) return false;
    char buf[64];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::general, 15);
    if (ec != std::errc()) return false;
    for (char* c = buf; c != p; ++c)
        if (*c == 'e') *c = 'E';
    out.append(buf, p);
    return true;
}

template <class I>
void WriteInteger(std::string& out, I v) {
    char buf[24];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, p);
}

class Encoder {
public:
    explicit Encoder(std::string& out) : m_out(out) {}

    bool Write(const JsonValue& v, int depth) {
        switch (v.GetType()) {
            case JsonValue::Type::Null: m_out.append("null"); return true;
            case JsonValue::Type::Bool: m_out.append(*v.GetBool() ? "true" : "false"); return true;
            case JsonValue::Type::Int: WriteInteger(m_out, static_cast<int32_t>(*v.GetInteger())); return true;
            case JsonValue::Type::Long: WriteInteger(m_out, *v.GetInteger()); return true;
            case JsonValue::Type::Float:
            case JsonValue::Type::Double: return WriteDouble(m_out, v.AsDouble());
            case JsonValue::Type::String: WriteString(m_out, *v.GetString()); return true;
            case JsonValue::Type::Array: {
                if (depth >= JSON_MAX_DEPTH) return false;
                m_out.push_back('[');
                bool first = true;
                for (const JsonValue& e : *v.GetArray()) {
                    if (!first) m_out.append(", ");
                    first = false;
                    if (!Write(e, depth + 1)) return false;
                }
                m_out.push_back(']');
                return true;
            }
            case JsonValue::Type::Object: {
                if (depth >= JSON_MAX_DEPTH) return false;
                m_out.push_back('{');
                bool first = true;
                for (const JsonMember& m : *v.GetObject()) {
                    if (!first) m_out.append(", ");
                    first = false;
                    WriteString(m_out, m.key);
                    m_out.push_back(':');
                    if (!Write(m.value, depth + 1)) return false;
                }
                m_out.push_back('}');
                return true;
            }
        }
        return false;
    }

    // Objects at `level` with sorted keys, one member per line; whatever is
    // not an object is compact.
    bool WritePretty(const JsonValue& v, int level) {
        const JsonObject* table = v.GetObject();
        if (!table) return Write(v, level);
        if (level >= JSON_MAX_DEPTH) return false;
        std::vector<const JsonMember*> members;
        members.reserve(table->Size());
        for (const JsonMember& m : *table) members.push_back(&m);
        std::sort(members.begin(), members.end(),
                  [](const JsonMember* a, const JsonMember* b) { return a->key < b->key; });
        m_out.append("{\n");
        bool first = true;
        for (const JsonMember* m : members) {
            if (!first) m_out.append(",\n");
            first = false;
            m_out.append(static_cast<size_t>(3 * level + 3), ' ');
            WriteString(m_out, m->key);
            m_out.append(": ");
            if (!WritePretty(m->value, level + 1)) return false;
        }
        m_out.push_back('\n');
        m_out.append(static_cast<size_t>(3 * level), ' ');
        m_out.push_back('}');
        return true;
    }

private:
    std::string& m_out;
};

}  // namespace

JsonValue Decode(std::string_view text, bool& success) {
    success = true;
    try {
        return Decoder(text, success).Run();
    } catch (const std::bad_alloc&) {
        // A text too large for memory is as unreadable as a malformed one.
        success = false;
        return JsonValue();
    }
}

std::string AsciiText(std::span<const uint8_t> bytes) {
    std::string text(bytes.size(), '\0');
    for (size_t i = 0; i < bytes.size(); ++i) text[i] = bytes[i] < 0x80 ? static_cast<char>(bytes[i]) : '?';
    return text;
}

std::optional<std::string> Encode(const JsonValue& value, bool pretty) {
    try {
        std::string out;
        Encoder encoder(out);
        const bool ok = pretty ? encoder.WritePretty(value, 0) : encoder.Write(value, 0);
        if (!ok) return std::nullopt;
        return out;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

}  // namespace BRCore::JsonCodec
