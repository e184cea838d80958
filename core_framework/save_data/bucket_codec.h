#pragma once
// BucketCodec: the stored form of one saved-data bucket.
//
// A bucket is kept as one preference string holding the compact JSON of an
// envelope {"version": <build>, "compressed": true, "data": <Base64 of the
// gzip of the table's compact JSON>}. A preference that decodes to a table
// without a true "compressed" member is the table itself (older builds, and
// the fall-back when compressing fails).

#include <optional>
#include <string>
#include <string_view>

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

    // Compact JSON of the table, or nullopt when a value cannot be written.
    static std::optional<std::string> EncodeTable(const SaveTable& table);
    // The envelope text; the table's own JSON when compressing fails; nullopt
    // when the table cannot be written at all.
    static std::optional<std::string> EncodeEnvelope(const SaveTable& table, std::string_view version);
    // Reads either stored form.
    static Decoded Decode(std::string_view stored);
    // Reads a table's compact JSON (no envelope handling).
    static Decoded DecodeTable(std::string_view json);
};

}  // namespace BRCore
