/*
 * Checks the JSON reader and writer through two entry points, JSON and JsonSerializer, which must
 * agree. Most reader cases are tables of texts that DecodeBoth runs through both decoders,
 * comparing the value and the success flag; writer cases compare exact text and include refusals.
 * Further tests join the two halves: values are written and read back, and lenient input is
 * checked by its re-encoded form. The last test measures number handling against the standard
 * library's from_chars and to_chars. The tests share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core_framework/json/json.h"
#include "core_framework/json/json_codec.h"
#include "core_framework/json/json_serializer.h"

using BRCore::JsonArray;
using BRCore::JsonObject;
using BRCore::JsonSerializer;
using BRCore::JsonValue;

namespace {

// Members go in as listed, and the compact writer keeps that order, so the order given here is
// part of the expected text.
JsonObject Table(std::initializer_list<std::pair<const char*, JsonValue>> members) {
    JsonObject o;
    for (const auto& [k, v] : members) o.Set(k, v);
    return o;
}

std::string Encode(const JsonValue& v) {
    auto text = JSON::JsonEncode(v);
    return text ? *text : std::string("<none>");
}

// Both codecs share grammar and number typing; every decode case runs
// through both.
struct DecodeBoth {
    JsonValue backend;
    JsonValue serializer;
    // Both flags start true, so a failure shows only when the decoder itself writes false.
    bool backendOk = true;
    bool serializerOk = true;
    explicit DecodeBoth(std::string_view text) {
        backend = JSON::JsonDecode(text, backendOk);
        serializer = JsonSerializer::JsonDecode(text, serializerOk);
    }
};

}  // namespace

TEST(JsonNumbers, AreTypedByTheirText) {
    struct Case {
        const char* text;
        JsonValue expected;
    };
    // A point or an exponent makes a Float; otherwise the length of the text decides, sign and
    // leading zeros included. "000000000001" has 12 characters and is a Long although its value is
    // 1. "-2147483648" would fit in 32 bits yet is expected as a Long, so the narrow range ends at
    // -2147483647. "1e-50" is too small for a float and reads as 0 with success.
    const Case cases[] = {
        {"2", JsonValue(int32_t{2})},
        {"-0", JsonValue(int32_t{0})},
        {"123456789", JsonValue(int32_t{123456789})},
        {"1.5", JsonValue(1.5f)},
        {"-0.25", JsonValue(-0.25f)},
        // 10 and 11 characters: a 64-bit read, kept as 32-bit when it fits.
        {"2147483647", JsonValue(int32_t{2147483647})},
        {"-2147483647", JsonValue(int32_t{-2147483647})},
        {"2147483648", JsonValue(int64_t{2147483648})},
        {"-2147483648", JsonValue(int64_t{-2147483648LL})},
        {"12345678901", JsonValue(int64_t{12345678901})},
        // 12 or more: always 64-bit.
        {"000000000001", JsonValue(int64_t{1})},
        {"9223372036854775807", JsonValue(std::numeric_limits<int64_t>::max())},
        {"-9223372036854775808", JsonValue(std::numeric_limits<int64_t>::min())},
        // Exponents, in either case, are floats in both codecs.
        {"1e5", JsonValue(100000.0f)},
        {"1E+20", JsonValue(1e20f)},
        {"1E-05", JsonValue(1e-5f)},
        {"2.5E+3", JsonValue(2500.0f)},
        {"1e-50", JsonValue(0.0f)},
    };
    for (const Case& c : cases) {
        DecodeBoth d(c.text);
        EXPECT_TRUE(d.backendOk) << c.text;
        EXPECT_TRUE(d.serializerOk) << c.text;
        // Equality includes the kind, so an Int 1 where a Long 1 is expected fails here.
        EXPECT_EQ(d.backend, c.expected) << c.text << " -> " << Encode(d.backend);
        EXPECT_EQ(d.serializer, c.expected) << c.text;
    }
}

TEST(JsonNumbers, ThatDoNotParseFailWithZeroOfTheirKind) {
    struct Case {
        const char* text;
        JsonValue expected;
    };
    // The zero has the kind the text would have had: "1-2" gives an Int, "1.2.3" a Float and the
    // 20-digit integer, too large for 64 bits, a Long. "1e40" is beyond a float and fails, unlike
    // "1e-50" above.
    const Case cases[] = {
        {"1-2", JsonValue(int32_t{0})},
        {"--1", JsonValue(int32_t{0})},
        {"1.2.3", JsonValue(0.0f)},
        {"1e", JsonValue(0.0f)},
        {"1e40", JsonValue(0.0f)},
        {"99999999999", JsonValue(int64_t{99999999999})},  // fits: not a failure
        {"99999999999999999999", JsonValue(int64_t{0})},
    };
    for (const Case& c : cases) {
        DecodeBoth d(c.text);
        // The one row that must succeed is recognised by its expected value, so another succeeding
        // row would have to be added to this condition.
        const bool shouldFail = !(c.expected == JsonValue(int64_t{99999999999}));
        EXPECT_EQ(d.backendOk, !shouldFail) << c.text;
        EXPECT_EQ(d.serializerOk, !shouldFail) << c.text;
        EXPECT_EQ(d.backend, c.expected) << c.text;
        EXPECT_EQ(d.serializer, c.expected) << c.text;
    }
    // Inside a container the failure takes the container with it.
    DecodeBoth inArray("[1, 1-2, 3]");
    EXPECT_FALSE(inArray.backendOk);
    EXPECT_TRUE(inArray.backend.IsNull());
}

TEST(JsonWriter, ProducesExactText) {
    struct Case {
        JsonValue value;
        const char* text;
    };
    // Doubles switch to an exponent below 0.0001 and from 1E+15 up, with a capital E, a sign and
    // at least two digits. 2.0f is written as "2", so it would read back as an Int. The
    // control-character string is given its length, and "a\xff" is split from "b" because the b
    // would otherwise be taken as another hex digit. Items are parted by a comma and a space, but
    // a compact key's colon has no space after it.
    const Case cases[] = {
        {JsonValue(), "null"},
        {JsonValue(true), "true"},
        {JsonValue(false), "false"},
        {JsonValue(int32_t{-42}), "-42"},
        {JsonValue(0.5f), "0.5"},
        {JsonValue(2.0f), "2"},
        {JsonValue(-1.25), "-1.25"},
        // Floats go through a double with at most 15 significant digits.
        {JsonValue(0.1f), "0.100000001490116"},
        {JsonValue(1.0 / 3.0), "0.333333333333333"},
        {JsonValue(1e20), "1E+20"},
        {JsonValue(1e-5), "1E-05"},
        {JsonValue(0.0001), "0.0001"},
        {JsonValue(123456789012345.0), "123456789012345"},
        {JsonValue(1234567890123456.0), "1.23456789012346E+15"},
        // Integers are exact digits, whatever their length.
        {JsonValue(int64_t{1234567890123456789}), "1234567890123456789"},
        {JsonValue(std::numeric_limits<int64_t>::min()), "-9223372036854775808"},
        {JsonValue(uint32_t{4000000000u}), "4000000000"},
        {JsonValue("plain / text ~"), "\"plain / text ~\""},
        {JsonValue("q\"b\\s\b\f\n\r\t"), "\"q\\\"b\\\\s\\b\\f\\n\\r\\t\""},
        {JsonValue(std::string("\x01\x1f\x7f", 3)), "\"\\u0001\\u001f\\u007f\""},
        {JsonValue("\xc3\xa9"), "\"\\u00e9\""},                         // é
        {JsonValue("\xe2\x82\xac"), "\"\\u20ac\""},                     // €
        {JsonValue("\xf0\x9f\x98\x80"), "\"\\ud83d\\ude00\""},          // one code point, two units
        {JsonValue("a\xff" "b"), "\"a\\ufffdb\""},                      // not UTF-8
        {JsonValue(JsonArray{}), "[]"},
        {JsonValue(JsonObject{}), "{}"},
        {JsonValue(JsonArray{1, "x", JsonValue(), JsonArray{true}}), "[1, \"x\", null, [true]]"},
        {JsonValue(Table({{"a", 1}, {"b", "x"}})), "{\"a\":1, \"b\":\"x\"}"},
        {JsonValue(Table({{"z", JsonValue(Table({{"k", JsonArray{1, 2}}}))}, {"a", 0.5f}})),
         "{\"z\":{\"k\":[1, 2]}, \"a\":0.5}"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Encode(c.value), c.text);
        // The line above fixes the text for one entry point; this one holds the other to it,
        // comparing the optionals so that a refusal by just one would show.
        EXPECT_EQ(JsonSerializer::JsonEncode(c.value), JSON::JsonEncode(c.value));
    }
}

TEST(JsonWriter, RefusesWhatItCannotWrite) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(JSON::JsonEncode(JsonValue(nan)));
    // One number that is not finite refuses the whole container; no partial text is returned. The
    // next line asks the same of the pretty writer.
    EXPECT_FALSE(JSON::JsonEncode(JsonValue(JsonArray{1, inf})));
    EXPECT_FALSE(JsonSerializer::JsonEncode(JsonValue(Table({{"a", 1}, {"b", JsonValue(-inf)}})), true));

    // A tree deeper than the reader would accept is refused, not overflowed.
    JsonValue deep(JsonArray{});
    // The value starts as one array and each turn wraps it in another, ending at JSON_MAX_DEPTH +
    // 6 levels.
    for (int i = 0; i < BRCore::JSON_MAX_DEPTH + 5; ++i) deep = JsonValue(JsonArray{std::move(deep)});
    EXPECT_FALSE(JSON::JsonEncode(deep));
}

TEST(JsonWriter, ValuesSurviveASaveAndALoad) {
    // Whatever the writer emits must read back as the same number.
    JsonObject table = Table({
        {"long", int64_t{1234567890123456789}},
        {"negLong", int64_t{-98765432109876543}},
        {"bigFloat", 1e20f},
        {"tinyFloat", 1e-5f},
        {"float", 0.1f},
        {"int", int32_t{-7}},
        {"text", "caf\xc3\xa9 \xf0\x9f\x98\x80 \"q\" \\"},
    });
    // The kinds must survive as well as the values. The 19-digit integer would lose digits if it
    // went through a double. The floats here are written with a point or an exponent, so they
    // return as Floats, and 15 significant digits are more than the 9 a float needs to come back
    // unchanged.
    auto text = JsonSerializer::JsonEncode(JsonValue(table));
    ASSERT_TRUE(text);
    bool ok = false;
    JsonValue back = JsonSerializer::JsonDecode(*text, ok);
    ASSERT_TRUE(ok) << *text;
    EXPECT_EQ(back, JsonValue(table)) << *text;

    bool backendOk = false;
    EXPECT_EQ(JSON::JsonDecode(*JSON::JsonEncode(JsonValue(table)), backendOk), JsonValue(table));
    EXPECT_TRUE(backendOk);
}

TEST(JsonSerializerPretty, SortsKeysIndentsObjectsAndKeepsArraysCompact) {
    bool ok = false;
    // The keys are out of order on purpose: "b" comes before "a" to show sorting, and "z" before
    // "y" inside the array to show that compact parts keep insertion order.
    JsonValue v = JsonSerializer::JsonDecode(R"({"b":1,"a":{"c":[1,2],"B":{"x":null}},"arr":[{"z":1,"y":2}]})", ok);
    ASSERT_TRUE(ok);
    // Each level indents by three spaces, and a pretty key has a space after its colon. The object
    // inside "arr" stays on one line, unsorted, because an array is written compactly with
    // everything in it.
    EXPECT_EQ(*JsonSerializer::JsonEncode(v, true),
              "{\n"
              "   \"a\": {\n"
              "      \"B\": {\n"
              "         \"x\": null\n"
              "      },\n"
              "      \"c\": [1, 2]\n"
              "   },\n"
              "   \"arr\": [{\"z\":1, \"y\":2}],\n"
              "   \"b\": 1\n"
              "}");
    // Only tables are pretty-printed.
    EXPECT_EQ(*JsonSerializer::JsonEncode(JsonValue(JsonArray{Table({{"a", 1}})}), true), "[{\"a\":1}]");
    EXPECT_EQ(*JsonSerializer::JsonEncode(JsonValue(3), true), "3");
}

TEST(JsonReader, IsLenientWhereStoredDataReliesOnIt) {
    struct Case {
        const char* text;
        const char* reencoded;
    };
    // Commas are skipped wherever they stand and may be missing, so "[1,,2,]" has two items and no
    // null between them. Reading stops after the first complete value, which is why "nullx" and
    // trailing text succeed. A lone low surrogate becomes U+FFFD, whereas a lone high one is an
    // error in the malformed cases below.
    const Case cases[] = {
        {R"({"a":1 "b":2})", R"({"a":1, "b":2})"},
        {R"({,"a":1,,})", R"({"a":1})"},
        {"[1,,2,]", "[1, 2]"},
        {"[1 2 [3]]", "[1, 2, [3]]"},
        {" \t\r\n[ true , false , null ]", "[true, false, null]"},
        {" { \"a\" : [ 1 , { \"b\" : [ ] } ] } ", R"({"a":[1, {"b":[]}]})"},
        {"[1] trailing text", "[1]"},
        {"nullx", "null"},
        {R"({"a":1,"b":2,"a":3})", R"({"a":3, "b":2})"},  // the last value, first place
        // The values a repeated key replaces are let go of, whatever they hold.
        {R"({"a":"a text well past the short buffer","a":{"a key well past the short buffer":["and a text past it"]},"a":1})",
         R"({"a":1})"},
        {R"("a\qb")", R"("ab")"},                           // unknown escape drops both
        {R"("\/\"\\\b\f\n\r\t")", R"("/\"\\\b\f\n\r\t")"},
        {R"("\u00E9\u00e9")", R"("\u00e9\u00e9")"},
        {R"("\ud83d\ude00")", R"("\ud83d\ude00")"},
        {R"("\udc00")", R"("\ufffd")"},                     // lone low surrogate
        {"\"raw \xc3\xa9\"", R"("raw \u00e9")"},            // raw UTF-8 kept
    };
    for (const Case& c : cases) {
        DecodeBoth d(c.text);
        EXPECT_TRUE(d.backendOk) << c.text;
        EXPECT_TRUE(d.serializerOk) << c.text;
        // Re-encoding shows member order, which equality between objects ignores; the next line
        // then compares the two decoders' trees.
        EXPECT_EQ(Encode(d.backend), c.reencoded) << c.text;
        EXPECT_EQ(d.backend, d.serializer) << c.text;
    }
    // A repeated key in a large object also keeps the last value in the first place.
    std::string big = "{";
    // Thirty distinct keys, then k3 once more and k4 twice more. The size must stay 30, with k4
    // going from a number to a text to an array.
    for (int i = 0; i < 30; ++i) big += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    big += "\"k3\":\"last\", \"k4\":\"a text well past the short buffer\", \"k4\":[\"another one past it\"]}";
    const JsonValue decoded = JSON::JsonDecode(big);
    // No success flag is passed, so this assertion is what guards the lookups below from a failed
    // decode, which returns null.
    ASSERT_TRUE(decoded.IsObject());
    EXPECT_EQ(decoded.GetObject()->Size(), 30u);
    EXPECT_EQ(decoded.GetObject()->Members()[3].key, "k3");
    EXPECT_EQ(decoded.Find("k3")->AsString(), "last");
    EXPECT_EQ(decoded.Find("k29")->AsInt(), 29);
    EXPECT_EQ(decoded.Find("k4")->GetArray()->at(0).AsString(), "another one past it");

    // Decoded text is UTF-8.
    EXPECT_EQ(JSON::JsonDecode(R"("\ud83d\ude00\u00e9")").AsString(), "\xf0\x9f\x98\x80\xc3\xa9");
}

TEST(JsonReader, MalformedInputFailsCleanly) {
    // These return null, where a number that fails at top level returned a zero. "+1" and ".5"
    // fail because a number has to begin with a digit or a minus. A high surrogate must be
    // followed directly by an escaped low one: its absence, another escape or a plain x in between
    // all fail.
    const char* cases[] = {
        "",
        "   ",
        "[1,2",
        "[",
        R"({"a":1)",
        R"({"a" 1})",
        R"({"a":})",
        R"({"a":[1,2})",
        R"({1:2})",
        R"("abc)",
        R"("abc\)",
        R"("\u12")",
        R"("\u12G4")",
        R"("\ud800")",
        R"("\ud800\u0041")",
        R"("\ud800x\udc00")",
        "+1",
        ".5",
        "tru",
        "nul",
        "]",
        ":",
        "'single'",
    };
    for (const char* text : cases) {
        DecodeBoth d(text);
        EXPECT_FALSE(d.backendOk) << text;
        EXPECT_FALSE(d.serializerOk) << text;
        EXPECT_TRUE(d.backend.IsNull()) << text;
        EXPECT_TRUE(d.serializer.IsNull()) << text;
    }

    // Every cut of a document short of its end fails; none crashes.
    const std::string doc =
        R"({"id":"p1","list":[1,2.5,-3,{"k":"v\u00e9\ud83d\ude00"}],"n":null,"t":true,"big":12345678901234})";
    for (size_t n = 0; n < doc.size(); ++n) {
        bool ok = true;
        // The view ends at n while the rest of the document still lies behind it in memory. A
        // reader that ignored the length would find the missing end and succeed, so the failure
        // also checks the bound.
        JsonValue v = JSON::JsonDecode(std::string_view(doc).substr(0, n), ok);
        EXPECT_FALSE(ok) << n;
        EXPECT_TRUE(v.IsNull()) << n;
    }
}

TEST(JsonReader, DeepNestingFailsCleanly) {
    auto nested = [](int depth, char open, char close, const char* inner) {
        std::string s;
        // An object level needs a key, so it opens with {"a": rather than a single character.
        // Depth 2 around 1 gives {"a":{"a":1}}.
        for (int i = 0; i < depth; ++i) s += open == '{' ? std::string("{\"a\":") : std::string(1, open);
        s += inner;
        s += std::string(static_cast<size_t>(depth), close);
        return s;
    };
    const int limit = BRCore::JSON_MAX_DEPTH;

    bool ok = false;
    JsonValue atLimit = JSON::JsonDecode(nested(limit, '[', ']', "1"), ok);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(atLimit.IsArray());
    // Reader and writer have to share the limit: a tree at exactly JSON_MAX_DEPTH levels is read
    // and can be written again, while one more level fails below.
    EXPECT_TRUE(JSON::JsonEncode(atLimit));

    // One level too many is tried with arrays and with objects. The very long texts would exhaust
    // the stack if the reader recursed before checking its depth.
    for (const std::string& text : {nested(limit + 1, '[', ']', "1"), nested(limit + 1, '{', '}', "1"),
                                    std::string(200000, '['), nested(100000, '{', '}', "null")}) {
        // The previous turn left the flag false, so it is set again to let this text's failure
        // show.
        ok = true;
        EXPECT_TRUE(JsonSerializer::JsonDecode(text, ok).IsNull());
        EXPECT_FALSE(ok);
    }
}

TEST(JsonReader, AbsentTextAndBytes) {
    bool ok = false;
    // The cast selects the const char* overload. A null pointer means absent text and succeeds
    // with a null value, whereas an empty string is malformed.
    EXPECT_TRUE(JSON::JsonDecode(static_cast<const char*>(nullptr), ok).IsNull());
    EXPECT_TRUE(ok);
    ok = false;
    EXPECT_TRUE(JsonSerializer::JsonDecode(static_cast<const char*>(nullptr), ok).IsNull());
    EXPECT_TRUE(ok);

    // Bytes are ASCII: a non-ASCII byte reads as "?".
    const std::vector<uint8_t> bytes = {'{', '"', 'k', '"', ':', '"', 0xC3, 0xA9, '"', '}'};
    JsonValue v = JSON::JsonDecode(std::span<const uint8_t>(bytes), ok);
    EXPECT_TRUE(ok);
    // The two bytes would be one character if read as UTF-8; read as ASCII, each gives its own
    // question mark.
    EXPECT_EQ(v.Find("k")->AsString(), "??");
    EXPECT_EQ(JsonSerializer::JsonDecode(std::span<const uint8_t>(bytes)), v);
}

// Numbers the reader and the writer handle on their own short paths must
// come out exactly as the full parser and formatter give them.
TEST(JsonNumbers, ShortPathsAgreeWithTheFullParserAndFormatter) {
    // The fixed seed gives the same sequence on each run, so a failure can be repeated.
    std::mt19937_64 random(11);
    // Several of these sit on rounding boundaries. 16777217.0 lies halfway between the floats
    // 16777216 and 16777218 and goes to the even one, 16777216. Others test the accepted forms:
    // "1.", leading zeros, and "-.5", which reads although ".5" alone does not.
    std::vector<std::string> texts = {
        "16777217.0", "16777216.5", "0.1", "-0.0", "0.0", "3.4028235", "0.000000000000000000000001",
        "1.00000005960464477539062500", "33554431.0", "4503599627370497.5", "9007199254740993.0",
        "1.", "007.25", "-.5", "0.30000001192092896", "340282346638528859811704183484516925440.0",
    };
    // Some values cross a format boundary only when rounded to 15 digits: 999999999999999.9
    // becomes 1E+15, and 0.00009999999999999999 becomes 0.0001 without an exponent.
    std::vector<double> values = {0.5, -0.0, 0.0001, 0.00009999999999999999, 999999999999999.9, 1e15, 0.1,
                                  123456789012345.6, 2.5, 1.0 / 3.0, 9.999999999999995e-5, 1.000000000000005};
    char buffer[64];
    for (int i = 0; i < 20000; ++i) {
        // A float as this system's writer leaves it, as its shortest double,
        // and a double cut to a random number of digits.
        const int exponent = static_cast<int>(random() % 40) - 12;
        // The shift leaves 53 random bits, and dividing by 2^53 gives a value from 0 up to but not
        // including 1. The exponent runs from -12 to 27, so d stays below 134217728, and nine
        // digits with at most 17 decimals fit the buffer.
        const double d = std::ldexp(static_cast<double>(random() >> 11) / 9007199254740992.0, exponent);
        const auto f = static_cast<float>(d);
        values.push_back(d);
        values.push_back(f);
        values.push_back(-d);
        std::snprintf(buffer, sizeof buffer, "%.*f", static_cast<int>(random() % 18), d);
        texts.push_back(buffer);
        texts.push_back(std::to_string(f));
        auto end = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(f), std::chars_format::fixed).ptr;
        texts.emplace_back(buffer, end);
    }
    for (const std::string& text : texts) {
        if (text.find('.') == std::string::npos) continue;  // integers are typed apart
        float expected = 0;
        const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), expected);
        bool ok = false;
        const JsonValue read = JSON::JsonDecode(text, ok);
        // Text that from_chars rejects or reads only in part must fail in the reader too.
        if (ec != std::errc() || p != text.data() + text.size()) {
            EXPECT_FALSE(ok) << text;
            continue;
        }
        ASSERT_TRUE(ok) << text;
        ASSERT_TRUE(read.IsFloat()) << text;
        // Bits are compared because -0.0 == 0.0 holds for floats and would hide a lost sign.
        EXPECT_EQ(std::bit_cast<uint32_t>(read.AsFloat()), std::bit_cast<uint32_t>(expected)) << text;
    }
    for (const double d : values) {
        auto end = std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::general, 15).ptr;
        std::string expected(buffer, end);
        // to_chars writes a small e where the JSON writer uses a capital; the rest of the text
        // must match as it stands.
        for (char& c : expected)
            if (c == 'e') c = 'E';
        std::string written;
        ASSERT_TRUE(BRCore::JsonCodec::AppendNumber(written, d));
        // A failure prints the double in hexadecimal, since 15 decimal digits may not identify it.
        EXPECT_EQ(written, expected) << std::hexfloat << d;
    }
}
