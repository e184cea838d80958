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

// The text a table is written into is kept by the thread for its next
// table (a save writes every bucket in a row), so writing one allocates
// nothing once warm.
using TableText = BucketCodec::Text;

// A table far larger than a save keeps no memory after its use.
constexpr size_t KEEP_TEXT = size_t{1} << 20;

TableText& ThreadTableText() {
    thread_local TableText text;
    return text;
}

// Whether a text is written as it is between its quotes (the codec's
// plain bytes). Plain text is ASCII, so also well-formed UTF-8.
bool IsPlainText(std::string_view text) { return JsonCodec::PlainLength(text) == text.size(); }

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

// One entry, "name":value, exactly as the JSON codec writes that member.
bool AppendEntry(TableText& out, const std::string& name, const SaveValue& value) {
    // Two broken names would both be written as U+FFFD and read back as
    // one entry, losing the other: refuse the table instead.
    const bool plainName = IsPlainText(name);
    if (!plainName && !engine::IsValidUtf8(name)) {
        engine::Log::Error("save data: the entry name \"" + engine::PrintableText(name) +
                           "\" is not valid UTF-8; the table is not written");
        return false;
    }
    if (plainName) {
        // "name": and the value, when it is a number or a literal.
        char* p = out.Room(name.size() + 3 + NUMBER_ROOM);
        *p++ = '"';
        std::memcpy(p, name.data(), name.size());
        p += name.size();
        *p++ = '"';
        *p++ = ':';
        out.Advance(p);
    } else {
        AppendQuoted(out, name);
        out.Append(":");
    }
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
    return std::visit(Visitor{out}, value);
}

// The table's compact JSON, written entry by entry exactly as the JSON
// codec writes an object of the same members (the map's order), without
// building the object first.
bool AppendTable(TableText& out, const SaveTable& table) {
    out.Append("{");
    bool first = true;
    for (const auto& [name, value] : table) {
        if (!first) out.Append(", ");
        first = false;
        if (!AppendEntry(out, name, value)) return false;
    }
    out.Append("}");
    return true;
}

// The table's text in the thread's kept text, or nullopt.
std::optional<std::string_view> WriteTable(const SaveTable& table) {
    TableText& text = ThreadTableText();
    text.Trim(KEEP_TEXT);
    text.Clear();
    if (!AppendTable(text, table)) return std::nullopt;
    return text.View();
}

}  // namespace

// Text ----------------------------------------------------------------------

void BucketCodec::Text::Append(std::string_view text) {
    char* p = Room(text.size());
    std::memcpy(p, text.data(), text.size());
    Advance(p + text.size());
}

void BucketCodec::Text::Trim(size_t keep) {
    if (m_capacity > keep) {
        m_data.reset();
        m_capacity = m_size = 0;
    }
}

void BucketCodec::Text::Grow(size_t n) {
    const size_t capacity = std::max({size_t{4096}, m_capacity * 2, m_size + n});
    auto data = std::make_unique_for_overwrite<char[]>(capacity);
    if (m_size) std::memcpy(data.get(), m_data.get(), m_size);
    m_data = std::move(data);
    m_capacity = capacity;
}

// KeptText ------------------------------------------------------------------
//
// m_pieces lists the table's entries in the table's order, each with the
// place of its "name":value in m_text; pieces that follow each other in the
// table follow each other in the text, ", " apart, unless an entry between
// them was erased. A write walks the pieces (one array), copies every run of
// unchanged pieces that are still neighbours in one go and writes the changed
// and new entries between them: the entries' own nodes are visited only for
// what changed.

namespace {

// More changes than this since the last write, and the next write writes
// every entry: the notes would cost more than they save.
size_t ChangeLimit(size_t entries) { return std::max<size_t>(64, entries / 4); }

constexpr size_t KEEP_PIECES = size_t{1} << 16;

}  // namespace

void BucketCodec::KeptText::Changed(const SaveTable::value_type& entry) {
    if (!m_kept) return;
    if (m_changed.size() >= ChangeLimit(m_pieces.size())) {
        Forget();
        return;
    }
    m_changed.push_back(&entry);
}

void BucketCodec::KeptText::Erasing(const SaveTable::value_type& entry) {
    if (!m_kept) return;
    std::erase(m_changed, &entry);
    // Every piece's entry is alive: each is taken out here before its erase.
    const auto it = std::lower_bound(m_pieces.begin(), m_pieces.end(), std::string_view(entry.first),
                                     [](const Piece& p, std::string_view name) { return p.entry->first < name; });
    if (it != m_pieces.end() && it->entry == &entry) {
        m_pieces.erase(it);
        m_erased = true;
    }
}

void BucketCodec::KeptText::Forget() {
    m_kept = false;
    m_erased = false;
    m_changed.clear();
    m_pieces.clear();
    m_text.Trim(KEEP_TEXT);
    m_spareText.Trim(KEEP_TEXT);
    if (m_pieces.capacity() > KEEP_PIECES) m_pieces = {};
    if (m_sparePieces.capacity() > KEEP_PIECES) m_sparePieces = {};
}

std::optional<std::string_view> BucketCodec::KeptText::Write(const SaveTable& table) {
    const bool written = m_kept ? WriteChanges() : WriteAll(table);
    if (!written) {
        Forget();
        return std::nullopt;
    }
    const std::string_view text = m_text.View();
    // Offsets are 32-bit: a text past that is written whole every time.
    if (text.size() > UINT32_MAX) m_kept = false;
    return text;
}

bool BucketCodec::KeptText::WriteAll(const SaveTable& table) {
    m_erased = false;
    m_changed.clear();
    m_pieces.clear();
    m_text.Clear();
    m_text.Append("{");
    bool first = true;
    for (const auto& entry : table) {
        if (!first) m_text.Append(", ");
        first = false;
        const size_t offset = m_text.Size();
        if (!AppendEntry(m_text, entry.first, entry.second)) return false;
        m_pieces.push_back({&entry, static_cast<uint32_t>(offset), static_cast<uint32_t>(m_text.Size() - offset)});
    }
    m_text.Append("}");
    m_kept = true;
    return true;
}

bool BucketCodec::KeptText::WriteChanges() {
    if (m_changed.empty() && !m_erased) return true;
    m_erased = false;
    // A changed entry that has a piece is written again in its place; the
    // others are new and go in front of the piece that follows them.
    m_added.clear();
    for (const SaveTable::value_type* entry : m_changed) {
        const auto it = std::lower_bound(m_pieces.begin(), m_pieces.end(), std::string_view(entry->first),
                                         [](const Piece& p, std::string_view name) { return p.entry->first < name; });
        if (it != m_pieces.end() && it->entry == entry) it->length = 0;
        else m_added.emplace_back(static_cast<size_t>(it - m_pieces.begin()), entry);
    }
    m_changed.clear();
    std::sort(m_added.begin(), m_added.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second->first < b.second->first;
    });
    m_added.erase(std::unique(m_added.begin(), m_added.end()), m_added.end());

    Text& out = m_spareText;
    std::vector<Piece>& pieces = m_sparePieces;
    out.Trim(KEEP_TEXT);
    out.Clear();
    pieces.clear();
    out.Append("{");
    bool first = true;
    const auto separate = [&] {
        if (!first) out.Append(", ");
        first = false;
    };
    const auto write = [&](const SaveTable::value_type* entry) {
        separate();
        const size_t offset = out.Size();
        if (!AppendEntry(out, entry->first, entry->second)) return false;
        pieces.push_back({entry, static_cast<uint32_t>(offset), static_cast<uint32_t>(out.Size() - offset)});
        return true;
    };
    const std::string_view old = m_text.View();
    const size_t count = m_pieces.size();
    size_t next = 0;  // the next new entry
    for (size_t i = 0;;) {
        for (; next < m_added.size() && m_added[next].first == i; ++next)
            if (!write(m_added[next].second)) return false;
        if (i == count) break;
        if (m_pieces[i].length == 0) {
            if (!write(m_pieces[i].entry)) return false;
            ++i;
            continue;
        }
        // The run of unchanged neighbours from i, up to the next new entry.
        const size_t stop = next < m_added.size() ? m_added[next].first : count;
        size_t j = i + 1;
        while (j < stop && m_pieces[j].length != 0 &&
               m_pieces[j].offset == m_pieces[j - 1].offset + m_pieces[j - 1].length + 2)
            ++j;
        separate();
        const size_t from = m_pieces[i].offset;
        const size_t to = size_t{m_pieces[j - 1].offset} + m_pieces[j - 1].length;
        const size_t start = out.Size();
        out.Append(old.substr(from, to - from));
        for (size_t k = i; k < j; ++k)
            pieces.push_back({m_pieces[k].entry, static_cast<uint32_t>(m_pieces[k].offset - from + start),
                              m_pieces[k].length});
        i = j;
    }
    out.Append("}");
    std::swap(m_text, m_spareText);
    std::swap(m_pieces, m_sparePieces);
    return true;
}

std::optional<std::string> BucketCodec::EncodeTable(const SaveTable& table) {
    auto text = WriteTable(table);
    if (!text) return std::nullopt;
    return std::string(*text);
}

std::optional<std::string> BucketCodec::EncodeEnvelope(const SaveTable& table, std::string_view version) {
    auto plain = WriteTable(table);
    if (!plain) return std::nullopt;
    return EncodeEnvelopeOfText(*plain, version);
}

std::string BucketCodec::EncodeEnvelopeOfText(std::string_view plain, std::string_view version) {
    // Straight from the table's text into the thread's compression buffer,
    // and from there as Base64 into the envelope: no copy in between.
    const std::string_view packed = engine::GzipCompressView(plain);
    if (packed.empty()) return std::string(plain);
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
