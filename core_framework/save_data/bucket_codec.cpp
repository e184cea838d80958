#include "core_framework/save_data/bucket_codec.h"

#include "engine/platform/log.h"
#include "engine/platform/utf8_check.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>

#include "core_framework/json/json_codec.h"
#include "core_framework/json/json_serializer.h"
#include "engine/platform/base64.h"
#include "engine/platform/gzip.h"

namespace BRCore {
namespace {

SaveValue FromJson(const JsonValue& j) {
    switch (j.GetType()) {
        case JsonValue::Type::Null: return std::monostate{};
        case JsonValue::Type::Bool: return *j.GetBool();
        case JsonValue::Type::Int: return j.AsInt();
        case JsonValue::Type::Long: return j.AsLong();
        case JsonValue::Type::Float:
        case JsonValue::Type::Double: return j.AsFloat();
        case JsonValue::Type::String: return j.AsString();
        case JsonValue::Type::Array:
        case JsonValue::Type::Object: break;
    }
    // Nested values are nobody's in this store; keep them verbatim.
    return SaveRawJson{JsonSerializer::JsonEncode(j).value_or("null")};
}

BucketCodec::Decoded TableFromJson(const JsonValue& j) {
    const JsonObject* object = j.GetObject();
    if (!object) return {std::nullopt, "not a JSON table"};
    SaveTable table;
    for (const JsonMember& member : *object) table.insert_or_assign(member.key, FromJson(member.value));
    return {std::move(table), {}};
}

BucketCodec::Decoded DecodeJson(std::string_view text) {
    bool ok = true;
    JsonValue j = JsonSerializer::JsonDecode(text, ok);
    if (!ok) return {std::nullopt, "not valid JSON"};
    return TableFromJson(j);
}

// The text a table is written into: grown ahead of what is written, never
// zero-filled, and kept by the thread for its next table (a save writes
// every bucket in a row), so writing one allocates nothing once warm.
class TableText {
public:
    void Clear() { m_size = 0; }
    // Room for `n` more bytes at the end; write them, then Advance.
    char* Room(size_t n) {
        if (m_capacity - m_size < n) Grow(n);
        return m_data.get() + m_size;
    }
    void Advance(const char* end) { m_size = static_cast<size_t>(end - m_data.get()); }
    void Append(std::string_view text) {
        char* p = Room(text.size());
        std::memcpy(p, text.data(), text.size());
        Advance(p + text.size());
    }
    std::string_view View() const { return {m_data.get(), m_size}; }
    // A table far larger than a save keeps no memory after its use.
    void Trim() {
        constexpr size_t KEEP = size_t{1} << 20;
        if (m_capacity > KEEP) {
            m_data.reset();
            m_capacity = m_size = 0;
        }
    }

private:
    void Grow(size_t n) {
        const size_t capacity = std::max({size_t{4096}, m_capacity * 2, m_size + n});
        auto data = std::make_unique_for_overwrite<char[]>(capacity);
        if (m_size) std::memcpy(data.get(), m_data.get(), m_size);
        m_data = std::move(data);
        m_capacity = capacity;
    }
    std::unique_ptr<char[]> m_data;
    size_t m_capacity = 0;
    size_t m_size = 0;
};

TableText& ThreadTableText() {
    thread_local TableText text;
    return text;
}

// Whether a text is written as it is between its quotes: printable ASCII
// but the quote and the backslash (the codec's plain bytes). ASCII is also
// well-formed UTF-8. Eight bytes at a time.
bool IsPlainText(std::string_view text) {
    constexpr uint64_t ONES = 0x0101010101010101ull;
    constexpr uint64_t HIGHS = 0x8080808080808080ull;
    const auto hasZero = [](uint64_t v) { return (v - ONES) & ~v & HIGHS; };
    const char* p = text.data();
    size_t n = text.size();
    for (; n >= 8; p += 8, n -= 8) {
        uint64_t w;
        std::memcpy(&w, p, 8);
        // A byte >= 0x80, < 0x20 (w - 0x20 borrows into its high bit), 0x7F,
        // '"' or '\\' makes the word not plain.
        const uint64_t bad = (w & HIGHS) | ((w - ONES * 0x20) & ~w & HIGHS) | hasZero(w ^ (ONES * 0x7F)) |
                             hasZero(w ^ (ONES * '"')) | hasZero(w ^ (ONES * '\\'));
        if (bad) return false;
    }
    for (; n > 0; ++p, --n) {
        const auto c = static_cast<unsigned char>(*p);
        if (c < 0x20 || c > 0x7E || c == '"' || c == '\\') return false;
    }
    return true;
}

// A float widened to double, exactly as the codec writes that double (the
// general form with at most 15 significant digits, capital exponent mark),
// from its shortest digits: when those number 15 or fewer they are the
// digits the 15-digit form gives too (a decimal of up to 15 digits reads
// back from its double unchanged). Answers nullptr when they do not, for the
// codec's own path.
char* WriteFloat(char* out, double d) {
    char sci[32];
    const auto [sciEnd, ec] = std::to_chars(sci, sci + sizeof sci, d, std::chars_format::scientific);
    if (ec != std::errc()) return nullptr;
    const char* p = sci;
    const bool negative = *p == '-';
    if (negative) ++p;
    char digits[20];
    int count = 0;
    for (; p != sciEnd && *p != 'e'; ++p) {
        if (*p == '.') continue;
        if (count == 15) return nullptr;
        digits[count++] = *p;
    }
    if (p == sciEnd) return nullptr;
    const char* exponentText = p + 1;  // "+XX" or "-XX"
    int exponent = 0;
    std::from_chars(exponentText + (*exponentText == '+' ? 1 : 0), sciEnd, exponent);
    if (negative) *out++ = '-';
    if (exponent < -4 || exponent >= 15) {
        // d.ddd E+XX: the shortest scientific text, with the codec's mark.
        *out++ = digits[0];
        if (count > 1) {
            *out++ = '.';
            std::memcpy(out, digits + 1, static_cast<size_t>(count - 1));
            out += count - 1;
        }
        *out++ = 'E';
        const size_t tail = static_cast<size_t>(sciEnd - exponentText);
        std::memcpy(out, exponentText, tail);
        return out + tail;
    }
    if (exponent < 0) {
        *out++ = '0';
        *out++ = '.';
        for (int z = -1; z > exponent; --z) *out++ = '0';
        std::memcpy(out, digits, static_cast<size_t>(count));
        return out + count;
    }
    const int whole = exponent + 1;
    for (int i = 0; i < whole; ++i) *out++ = i < count ? digits[i] : '0';
    if (count > whole) {
        *out++ = '.';
        std::memcpy(out, digits + whole, static_cast<size_t>(count - whole));
        out += count - whole;
    }
    return out;
}

// Pieces the codec writes with escapes or through its own encoder go
// through a kept text of the thread, then onto the table's.
std::string& ThreadPiece() {
    thread_local std::string piece;
    piece.clear();
    return piece;
}

void AppendQuoted(TableText& out, std::string_view text) {
    if (IsPlainText(text)) {
        char* p = out.Room(text.size() + 2);
        *p++ = '"';
        std::memcpy(p, text.data(), text.size());
        p += text.size();
        *p++ = '"';
        out.Advance(p);
        return;
    }
    std::string& piece = ThreadPiece();
    JsonCodec::AppendString(piece, text);
    out.Append(piece);
}

// Room that any number or literal of an entry fits in.
constexpr size_t NUMBER_ROOM = 32;

// The table's compact JSON, written entry by entry exactly as the JSON
// codec writes an object of the same members (the map's order), without
// building the object first.
bool AppendTable(TableText& out, const SaveTable& table) {
    out.Append("{");
    bool first = true;
    for (const auto& [name, value] : table) {
        // Two broken names would both be written as U+FFFD and read back as
        // one entry, losing the other: refuse the table instead.
        const bool plainName = IsPlainText(name);
        if (!plainName && !engine::IsValidUtf8(name)) {
            engine::Log::Error("save data: the entry name \"" + engine::PrintableText(name) +
                               "\" is not valid UTF-8; the table is not written");
            return false;
        }
        if (plainName) {
            // , "name": and the value, when it is a number or a literal.
            char* p = out.Room(name.size() + 5 + NUMBER_ROOM);
            if (!first) {
                *p++ = ',';
                *p++ = ' ';
            }
            *p++ = '"';
            std::memcpy(p, name.data(), name.size());
            p += name.size();
            *p++ = '"';
            *p++ = ':';
            out.Advance(p);
        } else {
            if (!first) out.Append(", ");
            AppendQuoted(out, name);
            out.Append(":");
        }
        first = false;
        struct Visitor {
            TableText& out;
            bool operator()(std::monostate) const {
                out.Append("null");
                return true;
            }
            bool operator()(bool b) const {
                out.Append(b ? "true" : "false");
                return true;
            }
            bool operator()(int32_t i) const { return Integer(i); }
            bool operator()(int64_t i) const { return Integer(i); }
            bool Integer(int64_t i) const {
                char* p = out.Room(NUMBER_ROOM);
                out.Advance(std::to_chars(p, p + NUMBER_ROOM, i).ptr);
                return true;
            }
            // JSON has no number for a non-finite float; refuse rather than
            // write a text that would not read back.
            bool operator()(float f) const {
                if (!std::isfinite(f)) return false;
                if (char* end = WriteFloat(out.Room(NUMBER_ROOM), static_cast<double>(f))) {
                    out.Advance(end);
                    return true;
                }
                std::string& piece = ThreadPiece();
                if (!JsonCodec::AppendNumber(piece, static_cast<double>(f))) return false;
                out.Append(piece);
                return true;
            }
            bool operator()(const std::string& s) const {
                AppendQuoted(out, s);
                return true;
            }
            bool operator()(const SaveRawJson& raw) const {
                bool ok = true;
                const JsonValue parsed = JsonSerializer::JsonDecode(std::string_view(raw.text), ok);
                std::string& piece = ThreadPiece();
                if (!ok || !JsonCodec::AppendCompact(piece, parsed, 1)) return false;
                out.Append(piece);
                return true;
            }
        };
        if (!std::visit(Visitor{out}, value)) return false;
    }
    out.Append("}");
    return true;
}

// The table's text in the thread's kept text, or nullopt.
std::optional<std::string_view> WriteTable(const SaveTable& table) {
    TableText& text = ThreadTableText();
    text.Trim();
    text.Clear();
    if (!AppendTable(text, table)) return std::nullopt;
    return text.View();
}

}  // namespace

std::optional<std::string> BucketCodec::EncodeTable(const SaveTable& table) {
    auto text = WriteTable(table);
    if (!text) return std::nullopt;
    return std::string(*text);
}

std::optional<std::string> BucketCodec::EncodeEnvelope(const SaveTable& table, std::string_view version) {
    auto plain = WriteTable(table);
    if (!plain) return std::nullopt;
    // Straight from the table's text into the thread's compression buffer,
    // and from there as Base64 into the envelope: no copy in between.
    const std::string_view packed = engine::GzipCompressView(*plain);
    if (packed.empty()) return std::string(*plain);
    // {"version":..., "compressed":true, "data":"<Base64>"}, as the codec
    // writes that object; Base64 needs no escapes.
    std::string out;
    out.reserve(48 + version.size() * 6 + (packed.size() + 2) / 3 * 4);
    out.append("{");
    JsonCodec::AppendString(out, KEY_VERSION);
    out.push_back(':');
    JsonCodec::AppendString(out, version);
    out.append(", ");
    JsonCodec::AppendString(out, KEY_COMPRESSED);
    out.append(":true, ");
    JsonCodec::AppendString(out, KEY_DATA);
    out.append(":\"");
    engine::Base64Append(out, packed);
    out.append("\"}");
    return out;
}

BucketCodec::Decoded BucketCodec::DecodeTable(std::string_view json) { return DecodeJson(json); }

BucketCodec::Decoded BucketCodec::Decode(std::string_view stored) {
    bool ok = true;
    JsonValue outer = JsonSerializer::JsonDecode(stored, ok);
    if (!ok) return {std::nullopt, "not valid JSON"};
    const JsonObject* object = outer.GetObject();
    if (!object) return {std::nullopt, "not a JSON table"};
    const JsonValue* compressed = object->Find(KEY_COMPRESSED);
    if (!compressed || !compressed->GetBool() || !*compressed->GetBool()) return TableFromJson(outer);

    const JsonValue* data = object->Find(KEY_DATA);
    if (!data || !data->GetString()) return {std::nullopt, "compressed without a \"data\" text"};
    auto bytes = engine::Base64Decode(*data->GetString());
    if (!bytes) return {std::nullopt, "\"data\" is not valid Base64"};
    auto text = engine::GzipDecompress(*bytes);
    if (!text) return {std::nullopt, "\"data\" is not a valid gzip stream"};
    Decoded inner = DecodeJson(*text);
    if (!inner.table) inner.error = "packed table: " + inner.error;
    return inner;
}

}  // namespace BRCore
