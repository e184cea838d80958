#include "core_framework/json/json_codec.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <system_error>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core_framework/json/json_tree.h"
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

// Powers of ten that a double holds exactly.
constexpr double EXACT_POWERS[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The float of a plain decimal text ("-12.375", digits with an optional
// point, no exponent) when it can be had exactly without the full parser:
// at most 2^53 as digits, at most 22 of them after the point, so that one
// division gives the correctly rounded double; and that double not on a
// midpoint between two floats, so that rounding it to a float gives what
// rounding the text would. Anything else is left to the full parser.
bool PlainFloat(const char* p, const char* end, float& out) {
    const bool negative = p < end && *p == '-';
    if (negative) ++p;
    uint64_t mantissa = 0;
    const char* start = p;
    while (p < end && *p >= '0' && *p <= '9') mantissa = mantissa * 10 + static_cast<uint64_t>(*p++ - '0');
    size_t digits = static_cast<size_t>(p - start);
    size_t fraction = 0;
    if (p < end && *p == '.') {
        const char* first = ++p;
        while (p < end && *p >= '0' && *p <= '9') mantissa = mantissa * 10 + static_cast<uint64_t>(*p++ - '0');
        fraction = static_cast<size_t>(p - first);
        digits += fraction;
    }
    if (p != end || digits == 0 || digits > 19 || mantissa > (uint64_t{1} << 53) || fraction > 22) return false;
    const double d = static_cast<double>(mantissa) / EXACT_POWERS[fraction];
    if (d != 0) {
        if (d < static_cast<double>(std::numeric_limits<float>::min()) ||
            d > static_cast<double>(std::numeric_limits<float>::max()))
            return false;
        uint64_t bits = 0;
        std::memcpy(&bits, &d, sizeof bits);
        // The 29 bits a float drops: exactly one half of its last place.
        if ((bits & ((uint64_t{1} << 29) - 1)) == (uint64_t{1} << 28)) return false;
    }
    const auto f = static_cast<float>(d);
    out = negative ? -f : f;
    return true;
}

bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Finds the first quote or backslash in [p, end), or end.
inline const char* FindQuoteOrBackslash(const char* p, const char* end) {
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    while (end - p >= 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const int hits = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(chunk, quote), _mm_cmpeq_epi8(chunk, backslash)));
        if (hits) return p + __builtin_ctz(static_cast<unsigned>(hits));
        p += 16;
    }
#endif
    while (p < end && *p != '"' && *p != '\\') ++p;
    return p;
}

using Raw = JsonAccess::Raw;
using DecodedMember = JsonAccess::DecodedMember;

// What a decode builds beside the tree, kept per thread between decodes:
// the items of the containers still open (one stack for all levels, as in
// a pushdown reader) and the text of the last string with escapes.
struct Scratch {
    std::vector<Raw> values;
    std::vector<DecodedMember> members;
    std::string text;
    bool busy = false;
};

thread_local Scratch t_scratch;

// One pass over the text: every value is read where it starts and numbers
// are scanned once. A container's items wait on the scratch stacks until it
// closes, then move once into an exact-size block of the tree's arena.
class Decoder {
public:
    Decoder(std::string_view text, bool& success, Scratch& scratch)
        : m_p(text.data()),
          m_end(text.data() + text.size()),
          m_size(text.size()),
          m_success(success),
          m_scratch(scratch),
          m_valuesBase(scratch.values.size()),
          m_membersBase(scratch.members.size()) {}

    JsonValue Run() {
        Raw out;
        bool ok = false;
        try {
            SkipWhite();
            if (m_p < m_end && (*m_p == '{' || *m_p == '[')) {
                // A decoded tree takes about three times its text.
                m_arena = JsonArena::Create(m_size * 3 + 64);
            }
            ok = ParseValue(out, true);
        } catch (...) {
            Discard(out);
            throw;
        }
        if (!ok) {
            m_success = false;
            const bool number = out.type >= JsonValue::Type::Int && out.type <= JsonValue::Type::Double;
            Discard(out);
            // A failed container or text is null; a number keeps its zero.
            return number ? JsonAccess::FromRaw(out) : JsonValue();
        }
        JsonValue value = JsonAccess::FromRaw(out);
        if (value.IsArray() || value.IsObject()) JsonAccess::MakeRoot(value);
        else if (m_arena) JsonArena::Destroy(m_arena);
        return value;
    }

private:
    // Destroys whatever a failed decode built (the values still waiting on
    // the scratch stacks, then the arena); `out` keeps a number only.
    void Discard(Raw& out) noexcept {
        for (size_t i = m_valuesBase; i < m_scratch.values.size(); ++i) JsonAccess::Destroy(m_scratch.values[i]);
        for (size_t i = m_membersBase; i < m_scratch.members.size(); ++i)
            JsonAccess::Destroy(m_scratch.members[i].value);
        m_scratch.values.resize(m_valuesBase);
        m_scratch.members.resize(m_membersBase);
        if (out.type >= JsonValue::Type::String) {
            JsonAccess::Destroy(out);
            out = Raw{};
        }
        if (m_arena) JsonArena::Destroy(m_arena);
        m_arena = nullptr;
    }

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

    // `out` owns nothing when this answers false (a number keeps its zero).
    bool ParseValue(Raw& out, bool root = false) {
        SkipWhite();
        if (m_p >= m_end) return false;
        switch (*m_p) {
            case '"': {
                ++m_p;
                const char* text = nullptr;
                size_t length = 0;
                if (!ParseStringBody(text, length)) return false;
                if (root) {
                    out = JsonAccess::Text(new std::string(text, length), JsonAccess::Storage::Heap);
                } else {
                    auto* s = new (m_arena->Allocate(sizeof(std::string))) std::string(text, length);
                    if (JsonAccess::OnHeap(*s)) m_arena->Track(s);
                    out = JsonAccess::Text(s, JsonAccess::Storage::InArena);
                }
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
                out.type = JsonValue::Type::Bool;
                out.u.b = true;
                return true;
            case 'f':
                if (!Rest("false")) return false;
                m_p += 5;
                out.type = JsonValue::Type::Bool;
                out.u.b = false;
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

    bool ParseObject(Raw& out) {
        if (++m_depth > JSON_MAX_DEPTH) return false;
        ++m_p;  // {
        std::vector<DecodedMember>& members = m_scratch.members;
        const size_t base = members.size();
        for (;;) {
            bool closed = false;
            if (!NextItem('}', closed)) return false;
            if (closed) break;
            // The first character of a member is taken as the key's opening
            // quote whatever it is; stored data has relied on that.
            ++m_p;
            const size_t at = members.size();
            DecodedMember& member = members.emplace_back();
            if (!ParseStringBody(member.key, member.keyLength)) return false;
            if (member.key == m_scratch.text.data()) {
                // An escaped key: its text must outlive the next string.
                char* kept = static_cast<char*>(m_arena->Allocate(member.keyLength));
                std::memcpy(kept, member.key, member.keyLength);
                member.key = kept;
            }
            SkipWhite();
            if (m_p >= m_end || *m_p != ':') return false;
            ++m_p;
            Raw value;
            if (!ParseValue(value)) return false;
            members[at].value = value;  // nested members have left the stack
        }
        out = JsonAccess::Object(*m_arena, members.data() + base, members.size() - base);
        members.resize(base);
        --m_depth;
        return true;
    }

    bool ParseArray(Raw& out) {
        if (++m_depth > JSON_MAX_DEPTH) return false;
        ++m_p;  // [
        std::vector<Raw>& values = m_scratch.values;
        const size_t base = values.size();
        for (;;) {
            bool closed = false;
            if (!NextItem(']', closed)) return false;
            if (closed) break;
            Raw value;
            if (!ParseValue(value)) return false;
            values.push_back(value);
        }
        const size_t count = values.size() - base;
        JsonValue* items = count ? static_cast<JsonValue*>(m_arena->Allocate(count * sizeof(JsonValue))) : nullptr;
        for (size_t i = 0; i < count; ++i) JsonAccess::Construct(items + i, values[base + i]);
        values.resize(base);
        out = JsonAccess::Array(*m_arena, items, count);
        --m_depth;
        return true;
    }

    // From after the opening quote to after the closing one. The text is
    // the run in the input when it has no escapes, else the scratch text
    // (valid until the next string).
    bool ParseStringBody(const char*& text, size_t& length) {
        const char* run = m_p;
        const char* p = FindQuoteOrBackslash(run, m_end);
        if (p >= m_end) return false;  // unterminated
        if (*p == '"') {  // the common case: no escapes at all
            text = run;
            length = static_cast<size_t>(p - run);
            m_p = p + 1;
            return true;
        }
        std::string& out = m_scratch.text;
        out.assign(run, static_cast<size_t>(p - run));
        m_p = p;
        for (;;) {
            run = m_p;
            m_p = FindQuoteOrBackslash(m_p, m_end);
            out.append(run, static_cast<size_t>(m_p - run));
            if (m_p >= m_end) return false;
            if (*m_p++ == '"') {
                text = out.data();
                length = out.size();
                return true;
            }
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

    static void SetInt(Raw& out, int32_t v) {
        out.type = JsonValue::Type::Int;
        out.u.i = v;
    }
    static void SetLong(Raw& out, int64_t v) {
        out.type = JsonValue::Type::Long;
        out.u.l = v;
    }
    static void SetFloat(Raw& out, float v) {
        out.type = JsonValue::Type::Float;
        out.u.f = v;
    }

    // The number's text is the run of number characters; one with ".", "e"
    // or "E" is a float, the rest integers typed by their length.
    bool ParseNumber(Raw& out) {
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
            if (PlainFloat(first, last, f)) {
                SetFloat(out, f);
                return true;
            }
            auto [p, ec] = std::from_chars(first, last, f);
            if (ec == std::errc::result_out_of_range && p == last && IsUnderflow({first, length})) {
                SetFloat(out, *first == '-' ? -0.0f : 0.0f);
                return true;
            }
            if (ec != std::errc() || p != last) {
                SetFloat(out, 0.0f);
                return false;
            }
            SetFloat(out, f);
            return true;
        }
        const size_t digitCount = static_cast<size_t>(last - digits);
        if (plain && digitCount > 0 && digitCount <= 18) {
            int64_t v = 0;
            for (const char* d = digits; d < last; ++d) v = v * 10 + (*d - '0');
            if (digits != first) v = -v;
            if (length <= 9 || (length <= 11 && v >= -INT32_MAX && v <= INT32_MAX)) SetInt(out, static_cast<int32_t>(v));
            else SetLong(out, v);
            return true;
        }
        if (length <= 9) {
            int32_t v = 0;
            auto [p, ec] = std::from_chars(first, last, v);
            if (ec != std::errc() || p != last) {
                SetInt(out, 0);
                return false;
            }
            SetInt(out, v);
            return true;
        }
        int64_t v = 0;
        auto [p, ec] = std::from_chars(first, last, v);
        const bool ok = ec == std::errc() && p == last;
        if (!ok) v = 0;
        if (length <= 11 && v >= -INT32_MAX && v <= INT32_MAX) SetInt(out, static_cast<int32_t>(v));
        else SetLong(out, v);
        return ok;
    }

    const char* m_p;
    const char* m_end;
    size_t m_size;
    bool& m_success;
    Scratch& m_scratch;
    const size_t m_valuesBase;
    const size_t m_membersBase;
    JsonArena* m_arena = nullptr;
    int m_depth = 0;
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
                const std::span<const JsonMember> members = v.GetObject()->Members();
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
        // A decode inside a decode (none today) gets scratch stacks of its own.
        if (t_scratch.busy) {
            Scratch own;
            return Decoder(text, success, own).Run();
        }
        t_scratch.busy = true;
        struct Done {
            ~Done() {
                t_scratch.busy = false;
                // What one very large text needed is not kept for the run.
                constexpr size_t KEEP = 1 << 16;
                if (t_scratch.values.capacity() > KEEP) std::vector<Raw>().swap(t_scratch.values);
                if (t_scratch.members.capacity() > KEEP) std::vector<DecodedMember>().swap(t_scratch.members);
                if (t_scratch.text.capacity() > KEEP) std::string().swap(t_scratch.text);
            }
        } done;
        return Decoder(text, success, t_scratch).Run();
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
