#include "engine/platform/base64.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Base64, Rfc4648VectorsBothWays) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
        {std::string("\xfb\xff", 2), "+/8="},  // the two symbols outside letters and digits
        {std::string("\0\0\0", 3), "AAAA"},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(Base64Encode(plain), encoded);
        const auto decoded = Base64Decode(encoded);
        ASSERT_TRUE(decoded) << encoded;
        EXPECT_EQ(*decoded, plain);
    }
}

TEST(Base64, EveryByteValueRoundTripsAtEveryLength) {
    std::string all;
    for (int i = 0; i < 256; ++i) {
        all += static_cast<char>(i);
    }
    for (size_t length : {1u, 2u, 3u, 254u, 255u, 256u}) {
        const std::string plain = all.substr(256 - length);
        const auto decoded = Base64Decode(Base64Encode(plain));
        ASSERT_TRUE(decoded) << length;
        EXPECT_EQ(*decoded, plain);
    }
    const std::vector<uint8_t> bytes = {0xde, 0xad, 0xbe, 0xef};
    EXPECT_EQ(Base64Encode(bytes), "3q2+7w==");
}

TEST(Base64, StrictDecodingRefusesAnythingTheEncoderWouldNotWrite) {
    const char* cases[] = {
        "Zg=",         // length not a multiple of 4
        "Zg",          // padding missing
        "Zm9vYg",      // padding missing, longer
        "Z===",        // three padding characters
        "====",        // padding only
        "Zg==Zm9v",    // padding before the end
        "Zm=v",        // padding inside a group
        "=Zg=",
        "Zm9v\n",      // line break
        " Zm9",        // blank
        "Zm9v Zm9v",
        "Zm-v",        // URL-safe alphabet
        "Zm_v",
        "Zh==",        // encoder leaves these low bits zero ("Zg==")
        "Zm9=",        // likewise ("Zm8=")
        "Zm*v",
        "\xc3\xa4QQ",  // non-ASCII
    };
    for (const char* text : cases) {
        EXPECT_FALSE(Base64Decode(text)) << '"' << text << '"';
    }
    EXPECT_FALSE(Base64Decode(std::string_view("Zm\0v", 4)));
}

} // namespace
} // namespace engine
