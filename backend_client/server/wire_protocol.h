#pragma once
// WireProtocol: the text forms the backend client and the Velmo backend
// agree on: query escaping, path segments, the payload's query text, the
// success codes and the reply envelope.
//
// Query escaping works on UTF-8 bytes: letters, digits and ( ) * - . _ ~
// stay, a space becomes "+", every other byte "%" and two lower-case hex
// digits. Path segments (an object id or action that may come from outside)
// keep letters, digits and - . _ ~ and escape every other byte the same way,
// so that no segment can add a path step or a query of its own.
//
// A reply body is one of
//   {"message": text, "status": integer}   an error in front of the service
//   {"response": text}                      the text is the reply's JSON:
//       {"status": {"code": int, "message": text}, "resources": {...}, "time": epoch ms}
// Anything else decodes to Form::None.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core_framework/json/json_value.h"

namespace BRServer {

struct DecodedReply {
    enum class Form { None, FrontError, Reply };
    Form form = Form::None;
    int32_t code = -1;  // -1 when the reply's status has no code
    std::string message;
    BRCore::JsonObject resources;
    std::optional<int64_t> time;
};

class WireProtocol {
public:
    static std::string EscapeQueryComponent(std::string_view text);
    static std::string EscapePathSegment(std::string_view text);
    // A payload value as query text: strings as they are, numbers in
    // decimal, null as "null", tables and lists as JSON text.
    static std::string QueryValueText(const BRCore::JsonValue& value);
    // name=value pairs joined by "&", both escaped.
    static std::string SerializePayload(const BRCore::JsonObject& payload);
    static bool CheckStatusCodeSuccess(int32_t code) { return code == 200 || code == 201 || code == 203 || code == 205; }
    static DecodedReply DecodeReplyBody(std::string_view body);
    // Decodes a reply's JSON text (the envelope's "response").
    static DecodedReply DecodeReplyText(std::string_view text);
};

}  // namespace BRServer
