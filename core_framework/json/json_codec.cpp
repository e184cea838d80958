#include "core_framework/json/json_codec.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <charconv>
#include <memory>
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

#if defined(__x86_64__) && LDBL_MANT_DIG == 64
#define WELLDRIVER_JSON_WIDE_FLOATS 1
// Powers of ten that the x87 extended format (64-bit significand) holds
// exactly.
constexpr long double EXACT_WIDE_POWERS[] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,
                                             1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L,
                                             1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};
#endif

// The float of a plain decimal text ("-12.375": digits, a point, digits;
// no exponent) when it can be had exactly without the full parser.
// The digits as an integer and the power of ten are both exact in a double
// (up to 2^53 and 10^22) or else in the extended format (19 digits, 10^27),
// so one division gives the correctly rounded wide value; when that value
// is not on a midpoint between two floats, rounding it to a float gives
// what rounding the text would. Anything else is left to the full parser.
// `mantissa` holds the text's digits (at most 19 of them), `fraction` of
// them after the point.
bool PlainFloat(uint64_t mantissa, size_t fraction, bool negative, float& out) {
    constexpr auto least = std::numeric_limits<float>::min();
    constexpr auto most = std::numeric_limits<float>::max();
    float f = 0;
    if (mantissa <= (uint64_t{1} << 53) && fraction <= 22) {
        const double d = static_cast<double>(mantissa) / EXACT_POWERS[fraction];
        if (d != 0) {
            if (d < static_cast<double>(least) || d > static_cast<double>(most)) return false;
            uint64_t bits = 0;
            std::memcpy(&bits, &d, sizeof bits);
            // The 29 bits a float drops: exactly one half of its last place.
            if ((bits & ((uint64_t{1} << 29) - 1)) == (uint64_t{1} << 28)) return false;
        }
        f = static_cast<float>(d);
    } else {
#if defined(WELLDRIVER_JSON_WIDE_FLOATS)
        if (fraction > 27) return false;
        const long double w = static_cast<long double>(mantissa) / EXACT_WIDE_POWERS[fraction];
        if (w != 0) {
            if (w < static_cast<long double>(least) || w > static_cast<long double>(most)) return false;
            uint64_t significand = 0;  // the low 8 bytes, integer bit included
            std::memcpy(&significand, &w, sizeof significand);
            // The 40 bits a float drops: exactly one half of its last place.
            if ((significand & ((uint64_t{1} << 40) - 1)) == (uint64_t{1} << 39)) return false;
        }
        f = static_cast<float>(w);
#else
        return false;
#endif
    }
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

// What a decode keeps beside the tree, per thread between decodes: the
// containers still open (for a failed decode to release) and the text of
// the last string with escapes.
struct Scratch {
    std::vector<JsonAccess::Open> open;
    std::string text;
    bool busy = false;
};

thread_local Scratch t_scratch;

// One pass over the text: every value is read where it starts and numbers
// are scanned once. A container's items are built in place in its block in
// the tree's arena, sized from the containers met last at the same nesting
// level (the records of a reply share their shapes, often two of them
// alternating at a level), so that most are read without a single item
// moving.
class Decoder {
public:
    Decoder(std::string_view text, bool& success, Scratch& scratch)
        : m_p(text.data()),
          m_end(text.data() + text.size()),
          m_size(text.size()),
          m_success(success),
          m_scratch(scratch),
          m_openBase(scratch.open.size()) {}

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
    // Destroys whatever a failed decode built (the containers still open,
    // which own what they hold so far, then the arena); `out` keeps a number
    // only.
    void Discard(Raw& out) noexcept {
        for (size_t i = m_openBase; i < m_scratch.open.size(); ++i) JsonAccess::Abandon(m_scratch.open[i]);
        m_scratch.open.resize(m_openBase);
        if (out.type >= JsonValue::Type::String) {
            JsonAccess::Destroy(out);
            out = Raw{};
        }
        if (m_arena) JsonArena::Destroy(m_arena);
        m_arena = nullptr;
    }

    struct Hint {
        size_t last = 0;
        size_t before = 0;
        size_t Reserve() const { return std::min(std::max({last, before, size_t{2}}), MOST_RESERVED); }
        void Remember(size_t count) {
            before = last;
            last = count;
        }
    };
    // Beyond this a container grows by doubling: a hint never reserves much
    // that may go unused.
    static constexpr size_t MOST_RESERVED = 64;
    static constexpr int HINTED_LEVELS = 32;
    Hint* HintAt(Hint* hints) { return m_depth <= HINTED_LEVELS ? &hints[m_depth - 1] : nullptr; }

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
        Hint* hint = HintAt(m_memberHints);
        JsonObject* object = JsonAccess::OpenObject(*m_arena, hint ? hint->Reserve() : 2);
        m_scratch.open.push_back({object, nullptr});
        for (;;) {
            bool closed = false;
            if (!NextItem('}', closed)) return false;
            if (closed) break;
            // The first character of a member is taken as the key's opening
            // quote whatever it is; stored data has relied on that.
            ++m_p;
            const char* key = nullptr;
            size_t keyLength = 0;
            if (!ParseStringBody(key, keyLength)) return false;
            SkipWhite();
            if (m_p >= m_end || *m_p != ':') return false;
            ++m_p;
            // Built before its value is read: the object owns both from here.
            JsonValue& value = JsonAccess::AddMember(*object, key, keyLength);
            if (!ParseValue(JsonAccess::RawOf(value))) return false;
        }
        if (hint) hint->Remember(object->Size());
        out = JsonAccess::CloseObject(*m_arena, *object);
        m_scratch.open.pop_back();
        --m_depth;
        return true;
    }

    bool ParseArray(Raw& out) {
        if (++m_depth > JSON_MAX_DEPTH) return false;
        ++m_p;  // [
        Hint* hint = HintAt(m_elementHints);
        JsonArray* array = JsonAccess::OpenArray(*m_arena, hint ? hint->Reserve() : 2);
        m_scratch.open.push_back({nullptr, array});
        for (;;) {
            bool closed = false;
            if (!NextItem(']', closed)) return false;
            if (closed) break;
            if (!ParseValue(JsonAccess::RawOf(JsonAccess::AddItem(*array)))) return false;
        }
        m_scratch.open.pop_back();
        if (hint) hint->Remember(array->size());
        out = JsonAccess::CloseArray(*array);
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
    static bool IsDigit(char c) { return static_cast<unsigned char>(c - '0') <= 9; }
    static bool IsNumberChar(char c) {
        return IsDigit(c) || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
    }

    bool ParseNumber(Raw& out) {
        // The common forms in one pass: "-123" and "-12.375" with at most 18
        // (19) digits. Everything else takes the general path below.
        {
            const char* p = m_p;
            const bool negative = *p == '-';
            if (negative) ++p;
            const char* digits = p;
            uint64_t mantissa = 0;
            while (p < m_end && IsDigit(*p)) mantissa = mantissa * 10 + static_cast<uint64_t>(*p++ - '0');
            const size_t whole = static_cast<size_t>(p - digits);
            if (p == m_end || !IsNumberChar(*p)) {
                if (whole > 0 && whole <= 18) {
                    const size_t length = static_cast<size_t>(p - m_p);
                    const int64_t v = negative ? -static_cast<int64_t>(mantissa) : static_cast<int64_t>(mantissa);
                    m_p = p;
                    if (length <= 9 || (length <= 11 && v >= -INT32_MAX && v <= INT32_MAX)) SetInt(out, static_cast<int32_t>(v));
                    else SetLong(out, v);
                    return true;
                }
            } else if (*p == '.') {
                const char* fractionStart = ++p;
                while (p < m_end && IsDigit(*p)) mantissa = mantissa * 10 + static_cast<uint64_t>(*p++ - '0');
                const size_t fraction = static_cast<size_t>(p - fractionStart);
                float f = 0;
                if ((p == m_end || !IsNumberChar(*p)) && whole + fraction > 0 && whole + fraction <= 19 &&
                    PlainFloat(mantissa, fraction, negative, f)) {
                    m_p = p;
                    SetFloat(out, f);
                    return true;
                }
            }
        }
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
    const size_t m_openBase;
    JsonArena* m_arena = nullptr;
    int m_depth = 0;
    Hint m_memberHints[HINTED_LEVELS];
    Hint m_elementHints[HINTED_LEVELS];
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

// The first byte from `i` on that a string cannot write as it is (see
// PLAIN_BYTES), or `n`.
inline size_t PlainUntil(const unsigned char* bytes, size_t i, size_t n) {
#if defined(__SSE2__)
    // Signed bytes below 0x20 are the control characters and everything
    // from 0x80 up; the quote, the backslash and DEL are matched alone.
    const __m128i space = _mm_set1_epi8(0x20);
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i del = _mm_set1_epi8(0x7F);
    while (n - i >= 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmplt_epi8(chunk, space), _mm_cmpeq_epi8(chunk, quote)),
                                          _mm_or_si128(_mm_cmpeq_epi8(chunk, backslash), _mm_cmpeq_epi8(chunk, del)));
        const int mask = _mm_movemask_epi8(hits);
        if (mask) return i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
        i += 16;
    }
#endif
    while (i < n && PLAIN_BYTES[bytes[i]]) ++i;
    return i;
}

// What an encode writes into before its text is made: kept per thread, so
// that a text is written without growing and copying it step by step, then
// copied once into a text of its exact size.
struct EncodeBuffer {
    std::unique_ptr<char[]> data;
    size_t capacity = 0;
    bool busy = false;
};
thread_local EncodeBuffer t_encodeBuffer;
// Larger buffers are given back after the encode that needed them.
constexpr size_t KEEP_ENCODE_BUFFER = size_t{4} << 20;

// Writes into room ahead of the cursor, so that most pieces are a plain
// copy without a capacity check of their own: either onto the end of a
// text, or into an encode buffer.
class Writer {
public:
    // Appends to what `out` already holds.
    explicit Writer(std::string& out) : m_out(&out) {
        const size_t start = out.size();
        out.resize(start + 64);
        m_base = out.data();
        m_cursor = m_base + start;
        m_limit = m_base + out.size();
    }
    // Writes into `buffer` (grown as needed); Text() gives the result.
    explicit Writer(EncodeBuffer& buffer) : m_buffer(&buffer) {
        if (buffer.capacity < 256) {
            buffer.data.reset(new char[256]);
            buffer.capacity = 256;
        }
        m_base = buffer.data.get();
        m_cursor = m_base;
        m_limit = m_base + buffer.capacity;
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
    // Onto the end of a text: cuts it to what was written.
    void Finish() { m_out->resize(static_cast<size_t>(m_cursor - m_base)); }
    // Into a buffer: the text written.
    std::string Text() const { return std::string(m_base, static_cast<size_t>(m_cursor - m_base)); }

private:
    [[gnu::noinline]] void Grow(size_t n) {
        const size_t used = static_cast<size_t>(m_cursor - m_base);
        const size_t capacity = std::max(static_cast<size_t>(m_limit - m_base) * 2, used + n);
        if (m_out) {
            m_out->resize(capacity);
            m_base = m_out->data();
        } else {
            std::unique_ptr<char[]> grown(new char[capacity]);
            std::memcpy(grown.get(), m_base, used);
            m_buffer->data = std::move(grown);
            m_buffer->capacity = capacity;
            m_base = m_buffer->data.get();
        }
        m_cursor = m_base + used;
        m_limit = m_base + capacity;
    }

    std::string* m_out = nullptr;
    EncodeBuffer* m_buffer = nullptr;
    char* m_base;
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
    // The plain prefix (most texts are all of it) goes with the quotes.
    size_t i = PlainUntil(bytes, 0, s.size());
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
        const size_t j = PlainUntil(bytes, i, s.size());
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

__extension__ typedef unsigned __int128 Wide;

constexpr uint64_t POWERS_OF_TEN[] = {1ULL,
                                      10ULL,
                                      100ULL,
                                      1000ULL,
                                      10000ULL,
                                      100000ULL,
                                      1000000ULL,
                                      10000000ULL,
                                      100000000ULL,
                                      1000000000ULL,
                                      10000000000ULL,
                                      100000000000ULL,
                                      1000000000000ULL,
                                      10000000000000ULL,
                                      100000000000000ULL,
                                      1000000000000000ULL,
                                      10000000000000000ULL,
                                      100000000000000000ULL,
                                      1000000000000000000ULL};

// A text of the tree: one that fits the short-text buffer is checked and
// copied 16 bytes at once (a text's buffer holds at least 16 bytes, the
// bytes past its end are masked off).
inline void WriteText(Writer& out, const std::string& s) {
#if defined(__SSE2__)
    const size_t n = s.size();
    if (n < 16 && s.capacity() >= 15) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data()));
        const __m128i hits = _mm_or_si128(
            _mm_or_si128(_mm_cmplt_epi8(chunk, _mm_set1_epi8(0x20)), _mm_cmpeq_epi8(chunk, _mm_set1_epi8('"'))),
            _mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('\\')), _mm_cmpeq_epi8(chunk, _mm_set1_epi8(0x7F))));
        if ((static_cast<unsigned>(_mm_movemask_epi8(hits)) & ((1u << n) - 1)) == 0) {
            char* p = out.Room(18);
            *p = '"';
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 1), chunk);
            p[n + 1] = '"';
            out.Advance(p + n + 2);
            return;
        }
    }
#endif
    WriteString(out, s);
}

// The general form with 15 significant digits of a value from 1E-04 up to
// below 1E+15 (where that form has no exponent), worked out exactly on the
// binary value in integers: the 15 leading digits rounded to nearest, then
// trailing zeros (and a bare point) dropped. Answers nullptr, writing
// nothing, outside that range and on an exact tie, which the full
// formatter settles. `p` has room for 32 bytes.
char* WritePlainGeneral(char* p, double d) {
    uint64_t bits = 0;
    std::memcpy(&bits, &d, sizeof bits);
    const bool negative = (bits >> 63) != 0;
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
    if (biased == 0 && fraction == 0) {
        if (negative) *p++ = '-';
        *p++ = '0';
        return p;
    }
    const double magnitude = std::fabs(d);
    if (biased == 0 || biased == 0x7FF || magnitude < 1e-4 || magnitude >= 1e15) return nullptr;
    const uint64_t mantissa = fraction | (uint64_t{1} << 52);
    const int exponent = biased - 1075;  // d = mantissa * 2^exponent
    if (negative) *p++ = '-';
    if (exponent >= 0) return std::to_chars(p, p + 24, mantissa << exponent).ptr;
    const int shift = -exponent;
    if (shift <= 52 && (mantissa & ((uint64_t{1} << shift) - 1)) == 0)
        return std::to_chars(p, p + 24, mantissa >> shift).ptr;

    // The decimal exponent of the leading digit: guessed, then set by the
    // digit count of the scaled value.
    // log10(2) is about 78913 / 2^18.
    int lead = ((biased - 1023) * 78913) >> 18;
    Wide scaled = 0;
    uint64_t digits = 0;
    for (int tries = 0;; ++tries) {
        if (lead < -4 || lead > 14 || tries == 3) return nullptr;
        scaled = static_cast<Wide>(mantissa) * POWERS_OF_TEN[14 - lead];
        digits = static_cast<uint64_t>(scaled >> shift);
        if (digits < POWERS_OF_TEN[14]) --lead;
        else if (digits >= POWERS_OF_TEN[15]) ++lead;
        else break;
    }
    const Wide rest = scaled & ((static_cast<Wide>(1) << shift) - 1);
    const Wide half = static_cast<Wide>(1) << (shift - 1);
    if (rest == half) return nullptr;
    if (rest > half && ++digits == POWERS_OF_TEN[15]) {
        digits = POWERS_OF_TEN[14];
        if (++lead > 14) return nullptr;
    }
    char text[16];
    std::to_chars(text, text + sizeof text, digits);  // 15 digits
    int length = 15;
    while (text[length - 1] == '0') --length;
    if (lead >= 0) {
        const int whole = lead + 1;
        if (length <= whole) {
            std::memcpy(p, text, static_cast<size_t>(length));
            std::memset(p + length, '0', static_cast<size_t>(whole - length));
            return p + whole;
        }
        std::memcpy(p, text, static_cast<size_t>(whole));
        p[whole] = '.';
        std::memcpy(p + whole + 1, text + whole, static_cast<size_t>(length - whole));
        return p + length + 1;
    }
    *p++ = '0';
    *p++ = '.';
    for (int zeros = -lead - 1; zeros > 0; --zeros) *p++ = '0';
    std::memcpy(p, text, static_cast<size_t>(length));
    return p + length;
}

// General form with at most 15 significant digits and a capital exponent
// mark. `p` has room for 32 bytes.
char* WriteGeneral(char* p, double d) {
    if (char* end = WritePlainGeneral(p, d)) return end;
    auto [end, ec] = std::to_chars(p, p + 32, d, std::chars_format::general, 15);
    if (ec != std::errc()) return nullptr;
    for (char* c = p; c != end; ++c)
        if (*c == 'e') *c = 'E';
    return end;
}

bool WriteDouble(Writer& out, double d) {
    if (!std::isfinite(d)) return false;
    constexpr size_t MOST = 32;  // "-1.23456789012346E-308" and then some
    char* end = WriteGeneral(out.Room(MOST), d);
    if (!end) return false;
    out.Advance(end);
    return true;
}

template <class I>
void WriteInteger(Writer& out, I v) {
    char* p = out.Room(24);
    out.Advance(std::to_chars(p, p + 24, v).ptr);
}

// Asks for the block a value's payload lives in (a text, or a container's
// header with its first items behind it) ahead of writing it: the walk
// mostly waits for these otherwise. Only the pointer in the value is read.
inline void PrefetchBody(const JsonValue& v) {
    switch (v.GetType()) {
        case JsonValue::Type::String: __builtin_prefetch(v.GetString()); break;
        case JsonValue::Type::Array: __builtin_prefetch(v.GetArray()); break;
        case JsonValue::Type::Object: __builtin_prefetch(v.GetObject()); break;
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
            case JsonValue::Type::String: WriteText(m_out, *v.GetString()); return true;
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
                    WriteText(m_out, members[i].key);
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
            WriteText(m_out, m->key);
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
                if (t_scratch.open.capacity() > KEEP) std::vector<JsonAccess::Open>().swap(t_scratch.open);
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
size_t PlainLength(std::string_view text) {
    return PlainUntil(reinterpret_cast<const unsigned char*>(text.data()), 0, text.size());
}

void AppendString(std::string& out, std::string_view text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const size_t plain = PlainUntil(bytes, 0, text.size());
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
    char* end = WriteGeneral(text, value);
    if (!end) return false;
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
        EncodeBuffer own;
        EncodeBuffer& buffer = t_encodeBuffer.busy ? own : t_encodeBuffer;
        buffer.busy = true;
        struct Done {
            EncodeBuffer& buffer;
            ~Done() {
                buffer.busy = false;
                if (buffer.capacity > KEEP_ENCODE_BUFFER) {
                    buffer.data.reset();
                    buffer.capacity = 0;
                }
            }
        } done{buffer};
        Writer writer(buffer);
        Encoder encoder(writer);
        const bool ok = pretty ? encoder.WritePretty(value, 0) : encoder.Write(value, 0);
        if (!ok) return std::nullopt;
        return writer.Text();
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

}  // namespace BRCore::JsonCodec
