#include "core_framework/json/json_codec.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <new>
#include <optional>
#include <system_error>

#include "core_framework/utilities/utf8.h"

namespace BRCore::JsonCodec {

namespace {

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

bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// One pass over the text: every value is read where it starts, numbers are
// scanned once, and the members and elements of a container are built in
// place in its own vector.
class Decoder {
public:
    Decoder(std::string_view text, bool& success)
        : m_p(text.data()), m_end(text.data() + text.size()), m_success(success) {}

    JsonValue Run() {
        JsonValue out;
        if (!ParseValue(out)) {
            m_success = false;
            // A failed container or text is null; a number keeps its zero.
            if (!out.IsNumber()) return JsonValue();
        }
        return out;
    }

private:
    // Scanning loops run on a local cursor: through the member it would be
    // stored back on every character.
    void SkipWhite() {
        const char* p = m_p;
        while (p < m_end && IsWhite(*p)) ++p;
        m_p = p;
    }

    bool Rest(std::string_view word) const {
        return static_cast<size_t>(m_end - m_p) >= word.size() && std::memcmp(m_p, word.data(), word.size()) == 0;
    }

    // Whether a token starts here: a structural character, a quote, a number
    // or one of the three words. Inside a container anything else fails.
    bool StartsToken() const {
        switch (*m_p) {
            case '{': case '}': case '[': case ']': case ',': case '"': case ':': case '-':
            case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7': case '8': case '9':
                return true;
            case 'f': return Rest("false");
            case 't': return Rest("true");
            case 'n': return Rest("null");
            default: return false;
        }
    }

    bool ParseValue(JsonValue& out) {
        SkipWhite();
        if (m_p >= m_end) return false;
        switch (*m_p) {
            case '"': {
                ++m_p;
                std::string text;
                if (!ParseStringBody(text)) return false;
                out = JsonValue(std::move(text));
                return true;
            }
            case '{': return ParseObject(out);
            case '[': return ParseArray(out);
            case '-':
            case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7': case '8': case '9':
                return ParseNumber(out);
            case 't':
                if (!Rest("true")) return false;
                m_p += 4;
                out = JsonValue(true);
                return true;
            case 'f':
                if (!Rest("false")) return false;
                m_p += 5;
                out = JsonValue(false);
                return true;
            case 'n':
                if (!Rest("null")) return false;
                m_p += 4;
                return true;
            default: return false;
        }
    }

    // Commas are skipped wherever they stand. Answers false at the end of
    // the text or before something that is no token.
    bool NextItem(char close, bool& closed) {
        for (;;) {
            SkipWhite();
            if (m_p >= m_end) return false;
            const char c = *m_p;
            if (c == ',') {
                ++m_p;
                continue;
            }
            if (c == close) {
                ++m_p;
                closed = true;
                return true;
            }
            closed = false;
            return StartsToken();
        }
    }

    // Items are read in place into the container's own vector, reserved to
    // the larger item count of the last two containers of the same kind at
    // the same nesting level: the records of a reply share their shapes
    // (often two of them alternating at a level), so most containers are
    // read without a single item moving. A nested read uses its own vector
    // and never touches its parent's.
    struct Hint {
        size_t last = 0;
        size_t before = 0;
        size_t Reserve() const { return std::max(last, before); }
    };
    static Hint& HintAt(std::vector<Hint>& hints, int depth) {
        const size_t level = static_cast<size_t>(depth - 1);
        if (hints.size() <= level) hints.resize(level + 1);
        return hints[level];
    }
    template <class Items>
    static void Remember(Items& items, Hint& hint) {
        hint.before = hint.last;
        hint.last = items.size();
        // A hint well above what came would waste memory for as long as the
        // tree lives: give it back (an empty container keeps none).
        if (items.capacity() - items.size() > items.size() / 2 + 2 || items.empty()) items.shrink_to_fit();
    }

    bool ParseObject(JsonValue& out) {
        if (++m_depth > JSON_MAX_DEPTH) return false;
        ++m_p;  // {
        std::vector<JsonMember> members;
        members.reserve(HintAt(m_memberHints, m_depth).Reserve());
        for (;;) {
            bool closed = false;
            if (!NextItem('}', closed)) return false;
            if (closed) break;
            // The first character of a member is taken as the key's opening
            // quote whatever it is; stored data has relied on that.
            ++m_p;
            JsonMember& member = members.emplace_back();
            if (!ParseStringBody(member.key)) return false;
            SkipWhite();
            if (m_p >= m_end || *m_p != ':') return false;
            ++m_p;
            if (!ParseValue(member.value)) return false;
        }
        Remember(members, HintAt(m_memberHints, m_depth));
        --m_depth;
        out = JsonValue(JsonObject::FromMembers(std::move(members)));
        return true;
    }

    bool ParseArray(JsonValue& out) {
        if (++m_depth > JSON_MAX_DEPTH) return false;
        ++m_p;  // [
        JsonArray elements;
        elements.reserve(HintAt(m_elementHints, m_depth).Reserve());
        for (;;) {
            bool closed = false;
            if (!NextItem(']', closed)) return false;
            if (closed) break;
            if (!ParseValue(elements.emplace_back())) return false;
        }
        Remember(elements, HintAt(m_elementHints, m_depth));
        --m_depth;
        out = JsonValue(std::move(elements));
        return true;
    }

    // From after the opening quote to after the closing one.
    bool ParseStringBody(std::string& out) {
        const char* run = m_p;
        const char* p = run;
        while (p < m_end && *p != '"' && *p != '\\') ++p;
        m_p = p;
        if (m_p >= m_end) return false;  // unterminated
        if (*m_p == '"') {  // the common case: no escapes at all
            out.assign(run, static_cast<size_t>(m_p - run));
            ++m_p;
            return true;
        }
        out.assign(run, static_cast<size_t>(m_p - run));
        for (;;) {
            run = m_p;
            while (m_p < m_end && *m_p != '"' && *m_p != '\\') ++m_p;
            out.append(run, static_cast<size_t>(m_p - run));
            if (m_p >= m_end) return false;
            if (*m_p++ == '"') return true;
            // A backslash.
            if (m_p >= m_end) return false;
            const char e = *m_p++;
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
                    const std::string_view rest(m_p, static_cast<size_t>(m_end - m_p));
                    char32_t cp = 0;
                    if (!ParseHex4(rest, 0, cp)) return false;
                    m_p += 4;
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        char32_t low = 0;
                        if (rest.size() < 10 || rest[4] != '\\' || rest[5] != 'u' || !ParseHex4(rest, 6, low) ||
                            low < 0xDC00 || low > 0xDFFF)
                            return false;  // a high surrogate needs its low half
                        m_p += 6;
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

    // The number's text is the run of number characters; one with ".", "e"
    // or "E" is a float, the rest integers typed by their length.
    bool ParseNumber(JsonValue& out) {
        const char* first = m_p;
        bool isFloat = false;
        bool plain = true;  // an optional '-' then digits only
        const char* digits = *m_p == '-' ? m_p + 1 : m_p;
        const char* cursor = m_p;
        for (; cursor < m_end; ++cursor) {
            const char c = *cursor;
            if (c >= '0' && c <= '9') continue;
            if (c == '.' || c == 'e' || c == 'E') isFloat = true;
            else if (c != '+' && c != '-') break;
            if (cursor != first) plain = false;
        }
        m_p = cursor;
        const char* last = m_p;
        const size_t length = static_cast<size_t>(last - first);
        if (isFloat) {
            float f = 0;
            auto [p, ec] = std::from_chars(first, last, f);
            if (ec == std::errc::result_out_of_range && p == last && IsUnderflow({first, length})) {
                out = JsonValue(*first == '-' ? -0.0f : 0.0f);
                return true;
            }
            if (ec != std::errc() || p != last) {
                out = JsonValue(0.0f);
                return false;
            }
            out = JsonValue(f);
            return true;
        }
        const size_t digitCount = static_cast<size_t>(last - digits);
        if (plain && digitCount > 0 && digitCount <= 18) {
            int64_t v = 0;
            for (const char* d = digits; d < last; ++d) v = v * 10 + (*d - '0');
            if (digits != first) v = -v;
            if (length <= 9 || (length <= 11 && v >= -INT32_MAX && v <= INT32_MAX))
                out = JsonValue(static_cast<int32_t>(v));
            else
                out = JsonValue(v);
            return true;
        }
        if (length <= 9) {
            int32_t v = 0;
            auto [p, ec] = std::from_chars(first, last, v);
            if (ec != std::errc() || p != last) {
                out = JsonValue(int32_t{0});
                return false;
            }
            out = JsonValue(v);
            return true;
        }
        int64_t v = 0;
        auto [p, ec] = std::from_chars(first, last, v);
        const bool ok = ec == std::errc() && p == last;
        if (!ok) v = 0;
        if (length <= 11 && v >= -INT32_MAX && v <= INT32_MAX) out = JsonValue(static_cast<int32_t>(v));
        else out = JsonValue(v);
        return ok;
    }

    const char* m_p;
    const char* m_end;
    bool& m_success;
    int m_depth = 0;
    std::vector<Hint> m_memberHints;   // per nesting level
    std::vector<Hint> m_elementHints;
};

// ---------------------------------------------------------------------------

constexpr char HEX[] = "0123456789abcdef";

// Bytes a string writes as they are: printable ASCII but the quote and the
// backslash.
constexpr std::array<bool, 256> PLAIN_BYTES = [] {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c <= 0x7E; ++c) plain[static_cast<size_t>(c)] = c != '"' && c != '\\';
    return plain;
}();

// Writes into a text grown ahead of the cursor, so that most pieces are a
// plain copy without a capacity check of their own.
class Writer {
public:
    // Appends to what `out` already holds.
    explicit Writer(std::string& out) : m_out(out) {
        const size_t start = m_out.size();
        m_out.resize(start + 64);
        m_cursor = m_out.data() + start;
        m_limit = m_out.data() + m_out.size();
    }
    // Makes room for `n` more bytes.
    char* Room(size_t n) {
        if (static_cast<size_t>(m_limit - m_cursor) < n) Grow(n);
        return m_cursor;
    }
    void Advance(char* to) { m_cursor = to; }
    void Put(char c) {
        Room(1);
        *m_cursor++ = c;
    }
    void Put(std::string_view s) {
        Room(s.size());
        std::memcpy(m_cursor, s.data(), s.size());
        m_cursor += s.size();
    }
    void Repeat(char c, size_t n) {
        Room(n);
        std::memset(m_cursor, c, n);
        m_cursor += n;
    }
    void Finish() { m_out.resize(static_cast<size_t>(m_cursor - m_out.data())); }

private:
    [[gnu::noinline]] void Grow(size_t n) {
        const size_t used = static_cast<size_t>(m_cursor - m_out.data());
        m_out.resize(std::max(m_out.size() * 2, used + n));
        m_cursor = m_out.data() + used;
        m_limit = m_out.data() + m_out.size();
    }

    std::string& m_out;
    char* m_cursor;
    char* m_limit;
};

void AppendEscape(Writer& out, uint32_t unit) {
    char* p = out.Room(6);
    p[0] = '\\';
    p[1] = 'u';
    p[2] = HEX[(unit >> 12) & 0xF];
    p[3] = HEX[(unit >> 8) & 0xF];
    p[4] = HEX[(unit >> 4) & 0xF];
    p[5] = HEX[unit & 0xF];
    out.Advance(p + 6);
}

void WriteString(Writer& out, std::string_view s) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(s.data());
    size_t i = 0;
    // The plain prefix (most texts are all of it) goes with the quotes.
    while (i < s.size() && PLAIN_BYTES[bytes[i]]) ++i;
    char* p = out.Room(i + 2);
    *p++ = '"';
    std::memcpy(p, s.data(), i);
    p += i;
    if (i == s.size()) {
        *p++ = '"';
        out.Advance(p);
        return;
    }
    out.Advance(p);
    while (i < s.size()) {
        size_t j = i;
        while (j < s.size() && PLAIN_BYTES[bytes[j]]) ++j;
        out.Put(s.substr(i, j - i));
        i = j;
        if (i >= s.size()) break;
        const auto c = bytes[i];
        switch (c) {
            case '"': out.Put("\\\""); ++i; continue;
            case '\\': out.Put("\\\\"); ++i; continue;
            case '\b': out.Put("\\b"); ++i; continue;
            case '\f': out.Put("\\f"); ++i; continue;
            case '\n': out.Put("\\n"); ++i; continue;
            case '\r': out.Put("\\r"); ++i; continue;
            case '\t': out.Put("\\t"); ++i; continue;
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
    out.Put('"');
}

// General form with at most 15 significant digits and a capital exponent
// mark.
bool WriteDouble(Writer& out, double d) {
    if (!std::isfinite(d)) return false;
    constexpr size_t MOST = 32;  // "-1.23456789012346E-308" and then some
    char* p = out.Room(MOST);
    auto [end, ec] = std::to_chars(p, p + MOST, d, std::chars_format::general, 15);
    if (ec != std::errc()) return false;
    for (char* c = p; c != end; ++c)
        if (*c == 'e') *c = 'E';
    out.Advance(end);
    return true;
}

template <class I>
void WriteInteger(Writer& out, I v) {
    char* p = out.Room(24);
    out.Advance(std::to_chars(p, p + 24, v).ptr);
}

// Asks for the heap block a value's text comes from (a long text's bytes,
// a container's items) ahead of writing it: the tree's blocks lie apart, and
// waiting for each in turn is most of a plain walk.
inline void PrefetchBody(const JsonValue& v) {
    switch (v.GetType()) {
        case JsonValue::Type::String: __builtin_prefetch(v.GetString()->data()); break;
        case JsonValue::Type::Array: __builtin_prefetch(v.GetArray()->data()); break;
        case JsonValue::Type::Object: __builtin_prefetch(v.GetObject()->Members().data()); break;
        default: break;
    }
}

constexpr size_t PREFETCH_AHEAD = 2;

class Encoder {
public:
    explicit Encoder(Writer& out) : m_out(out) {}

    bool Write(const JsonValue& v, int depth) {
        switch (v.GetType()) {
            case JsonValue::Type::Null: m_out.Put("null"); return true;
            case JsonValue::Type::Bool: m_out.Put(*v.GetBool() ? std::string_view("true") : "false"); return true;
            case JsonValue::Type::Int: WriteInteger(m_out, static_cast<int32_t>(*v.GetInteger())); return true;
            case JsonValue::Type::Long: WriteInteger(m_out, *v.GetInteger()); return true;
            case JsonValue::Type::Float:
            case JsonValue::Type::Double: return WriteDouble(m_out, v.AsDouble());
            case JsonValue::Type::String: WriteString(m_out, *v.GetString()); return true;
            case JsonValue::Type::Array: {
                if (depth >= JSON_MAX_DEPTH) return false;
                m_out.Put('[');
                const JsonArray& elements = *v.GetArray();
                for (size_t i = 0; i < elements.size(); ++i) {
                    if (i + PREFETCH_AHEAD < elements.size()) PrefetchBody(elements[i + PREFETCH_AHEAD]);
                    if (i > 0) m_out.Put(", ");
                    if (!Write(elements[i], depth + 1)) return false;
                }
                m_out.Put(']');
                return true;
            }
            case JsonValue::Type::Object: {
                if (depth >= JSON_MAX_DEPTH) return false;
                m_out.Put('{');
                const std::vector<JsonMember>& members = v.GetObject()->Members();
                for (size_t i = 0; i < members.size(); ++i) {
                    if (i + PREFETCH_AHEAD < members.size()) PrefetchBody(members[i + PREFETCH_AHEAD].value);
                    if (i > 0) m_out.Put(", ");
                    WriteString(m_out, members[i].key);
                    m_out.Put(':');
                    if (!Write(members[i].value, depth + 1)) return false;
                }
                m_out.Put('}');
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
        m_out.Put("{\n");
        bool first = true;
        for (const JsonMember* m : members) {
            if (!first) m_out.Put(",\n");
            first = false;
            m_out.Repeat(' ', static_cast<size_t>(3 * level + 3));
            WriteString(m_out, m->key);
            m_out.Put(": ");
            if (!WritePretty(m->value, level + 1)) return false;
        }
        m_out.Put('\n');
        m_out.Repeat(' ', static_cast<size_t>(3 * level));
        m_out.Put('}');
        return true;
    }

private:
    Writer& m_out;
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

// The pieces go straight onto `out` (its own growth, no cursor and no
// zero-filled room): a table writer calls them once per entry.
void AppendString(std::string& out, std::string_view text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    size_t plain = 0;
    while (plain < text.size() && PLAIN_BYTES[bytes[plain]]) ++plain;
    if (plain == text.size()) {
        out.push_back('"');
        out.append(text);
        out.push_back('"');
        return;
    }
    Writer writer(out);
    WriteString(writer, text);
    writer.Finish();
}

bool AppendNumber(std::string& out, double value) {
    if (!std::isfinite(value)) return false;
    char text[32];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 15);
    if (ec != std::errc()) return false;
    for (char* c = text; c != end; ++c)
        if (*c == 'e') *c = 'E';
    out.append(text, static_cast<size_t>(end - text));
    return true;
}

void AppendNumber(std::string& out, int64_t value) {
    char text[24];
    out.append(text, static_cast<size_t>(std::to_chars(text, text + sizeof text, value).ptr - text));
}

bool AppendCompact(std::string& out, const JsonValue& value, int depth) {
    const size_t start = out.size();
    Writer writer(out);
    Encoder encoder(writer);
    const bool ok = encoder.Write(value, depth);
    writer.Finish();
    if (!ok) out.resize(start);
    return ok;
}

std::optional<std::string> Encode(const JsonValue& value, bool pretty) {
    try {
        std::string out;
        Writer writer(out);
        Encoder encoder(writer);
        const bool ok = pretty ? encoder.WritePretty(value, 0) : encoder.Write(value, 0);
        if (!ok) return std::nullopt;
        writer.Finish();
        return out;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

}  // namespace BRCore::JsonCodec
