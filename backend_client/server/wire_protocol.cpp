/*
 * Turns request arguments into URL text and reply bodies into DecodedReply values. Outgoing
 * payloads become key=value pairs, with keys and values escaped separately. Incoming bodies are
 * JSON whose "response" member is itself JSON text, so they are decoded twice. Nothing here keeps
 * state, which lets the queue decode on another thread. Input that does not fit gives a default
 * DecodedReply, not an exception of its own.
 */
#include "backend_client/server/wire_protocol.h"

#include <cctype>
#include <charconv>

#include "core_framework/json/json.h"

namespace BRServer {

namespace {

constexpr const char* HEX = "0123456789abcdef";

// Compares ASCII ranges directly, so the result does not depend on the locale and bytes above 127
// are escaped.
bool IsAsciiAlnum(unsigned char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Writes the high four bits, then the low four: byte 0xE9 becomes %e9.
void Percent(std::string& out, unsigned char c) {
    out += '%';
    out += HEX[c >> 4];
    out += HEX[c & 15];
}

// An integer from a number or a decimal text; nullopt otherwise.
std::optional<int32_t> IntegerOf(const BRCore::JsonValue* v) {
    if (!v) return std::nullopt;
    if (std::optional<int64_t> i = v->GetInteger()) {
        // Refused rather than cut down, since a narrowed number could pass for a different valid
        // code.
        if (*i < INT32_MIN || *i > INT32_MAX) return std::nullopt;
        return static_cast<int32_t>(*i);
    }
    if (const std::string* s = v->GetString()) {
        int32_t out = 0;
        auto [ptr, ec] = std::from_chars(s->data(), s->data() + s->size(), out);
        // The whole text must be a number: "12" gives 12, while "12a", " 12" and an empty text
        // give nothing.
        if (ec == std::errc{} && ptr == s->data() + s->size() && !s->empty()) return out;
    }
    return std::nullopt;
}

}  // namespace

// Form style, with a space as a plus sign: "a b&c" becomes "a+b%26c".
std::string WireProtocol::EscapeQueryComponent(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 3 / 2);
    for (unsigned char c : text) {
        if (IsAsciiAlnum(c) || c == '(' || c == ')' || c == '*' || c == '-' || c == '.' || c == '_' || c == '~')
            out += static_cast<char>(c);
        else if (c == ' ')
            out += '+';
        else
            Percent(out, c);
    }
    return out;
}

// Here a space becomes %20, because a plus sign in a path stands for itself.
std::string WireProtocol::EscapePathSegment(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (IsAsciiAlnum(c) || c == '-' || c == '.' || c == '_' || c == '~') out += static_cast<char>(c);
        else Percent(out, c);
    }
    // "." and ".." are path steps, not names.
    if (out == "." || out == "..") {
        std::string escaped;
        for (char c : out) Percent(escaped, static_cast<unsigned char>(c));
        return escaped;
    }
    return out;
}

// Strings go out without JSON quotes; other values use their JSON text, so true becomes "true".
std::string WireProtocol::QueryValueText(const BRCore::JsonValue& value) {
    if (const std::string* s = value.GetString()) return *s;
    if (value.IsNull()) return "null";
    return JSON::JsonEncode(value).value_or("null");
}

// Keeps the members' order: "a" holding "x y" and "b" holding null give "a=x+y&b=null".
std::string WireProtocol::SerializePayload(const BRCore::JsonObject& payload) {
    std::string out;
    bool first = true;
    for (const BRCore::JsonMember& member : payload) {
        if (!first) out += '&';
        first = false;
        out += EscapeQueryComponent(member.key);
        out += '=';
        out += EscapeQueryComponent(QueryValueText(member.value));
    }
    return out;
}

// A "message" member marks an error and wins even if "response" is present too.
DecodedReply WireProtocol::DecodeReplyBody(std::string_view body) {
    bool ok = false;
    BRCore::JsonValue decoded = JSON::JsonDecode(body, ok);
    const BRCore::JsonObject* object = decoded.GetObject();
    if (!ok || !object) return {};
    if (const BRCore::JsonValue* message = object->Find("message")) {
        DecodedReply out;
        out.form = DecodedReply::Form::FrontError;
        // A "status" that is not an integer is no code at all.
        out.code = IntegerOf(object->Find("status")).value_or(-1);
        out.message = message->IsString() ? message->AsString() : JSON::JsonEncode(*message).value_or("");
        return out;
    }
    const BRCore::JsonValue* response = object->Find("response");
    if (!response || !response->IsString()) return {};
    return DecodeReplyText(response->AsString());
}

// Both "status" and "resources" must be present. Without a readable code the result is -1, and
// resources that are not an object leave the table empty.
DecodedReply WireProtocol::DecodeReplyText(std::string_view text) {
    bool ok = false;
    BRCore::JsonValue decoded = JSON::JsonDecode(text, ok);
    const BRCore::JsonObject* reply = decoded.GetObject();
    if (!ok || !reply) return {};
    const BRCore::JsonValue* status = reply->Find("status");
    const BRCore::JsonValue* resources = reply->Find("resources");
    if (!status || !resources) return {};
    DecodedReply out;
    out.form = DecodedReply::Form::Reply;
    if (const BRCore::JsonObject* s = status->GetObject()) {
        out.code = IntegerOf(s->Find("code")).value_or(-1);
        if (const BRCore::JsonValue* m = s->Find("message")) out.message = m->AsString();
    }
    if (const BRCore::JsonObject* r = resources->GetObject()) out.resources = *r;
    if (const BRCore::JsonValue* time = reply->Find("time"))
        if (std::optional<int64_t> t = time->GetInteger()) out.time = *t;
    return out;
}

}  // namespace BRServer
