#pragma once
// BucketCodec: the stored form of one saved-data bucket.
//
// A bucket is kept as one preference string holding the compact JSON of an
// envelope {"version": <build>, "compressed": true, "data": <Base64 of the
// gzip of the table's compact JSON>}. A preference that decodes to a table
// without a true "compressed" member is the table itself (older builds, and
// the fall-back when compressing fails).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core_framework/save_data/save_value.h"

namespace BRCore {

class BucketCodec {
public:
    static constexpr std::string_view KEY_VERSION = "version";
    static constexpr std::string_view KEY_COMPRESSED = "compressed";
    static constexpr std::string_view KEY_DATA = "data";

    struct Decoded {
        std::optional<SaveTable> table;  // nullopt when the text is damaged
        std::string error;               // what was wrong, for the log
    };

    // A text grown ahead of what is written and never zero-filled.
    class Text {
    public:
        void Clear() { m_size = 0; }
        // Room for `n` more bytes at the end; write them, then Advance.
        char* Room(size_t n) {
            if (m_capacity - m_size < n) Grow(n);
            return m_data.get() + m_size;
        }
        void Advance(const char* end) { m_size = static_cast<size_t>(end - m_data.get()); }
        void Append(std::string_view text);
        std::string_view View() const { return {m_data.get(), m_size}; }
        size_t Size() const { return m_size; }
        // Gives the memory back when it holds more than `keep` bytes.
        void Trim(size_t keep);

    private:
        void Grow(size_t n);
        std::unique_ptr<char[]> m_data;
        size_t m_capacity = 0;
        size_t m_size = 0;
    };

    // The text of one table kept by its owner (a bucket) between writes: a
    // write copies the text of every entry that has not changed since the
    // last one and writes only the changed and new entries again. The text is
    // the one EncodeTable gives for the same table, byte for byte.
    //
    // The owner tells of every change to the table: Changed after an entry
    // is added or its value replaced, Erasing before an entry is erased,
    // Forget when the table is replaced or emptied as a whole. A table changed
    // in any other way must be followed by Forget. The table itself must stay
    // the same object (entries are noted by address).
    class KeptText {
    public:
        void Changed(const SaveTable::value_type& entry);
        void Erasing(const SaveTable::value_type& entry);
        void Forget();
        // The table's compact JSON, valid until the next call; nullopt when a
        // value cannot be written (the next write then writes every entry).
        std::optional<std::string_view> Write(const SaveTable& table);

    private:
        struct Piece {
            const SaveTable::value_type* entry;
            uint32_t offset;  // where its "name":value starts in m_text
            uint32_t length;  // 0: to be written again
        };
        bool WriteAll(const SaveTable& table);
        bool WriteChanges();

        Text m_text;
        Text m_spareText;
        std::vector<Piece> m_pieces;
        std::vector<Piece> m_sparePieces;
        // Entries added or replaced since the last write, as told.
        std::vector<const SaveTable::value_type*> m_changed;
        // New entries, each with the piece it goes in front of.
        std::vector<std::pair<size_t, const SaveTable::value_type*>> m_added;
        bool m_kept = false;    // m_text and m_pieces are the table's as of the last write
        bool m_erased = false;  // an entry of m_pieces was erased since
    };

    // Compact JSON of the table, or nullopt when a value cannot be written.
    static std::optional<std::string> EncodeTable(const SaveTable& table);
    // The envelope text; the table's own JSON when compressing fails; nullopt
    // when the table cannot be written at all.
    static std::optional<std::string> EncodeEnvelope(const SaveTable& table, std::string_view version);
    // The same, for a table whose text is already written (EncodeTable's).
    static std::string EncodeEnvelopeOfText(std::string_view tableText, std::string_view version);
    // Reads either stored form.
    static Decoded Decode(std::string_view stored);
    // Reads a table's compact JSON (no envelope handling).
    static Decoded DecodeTable(std::string_view json);
};

}  // namespace BRCore
