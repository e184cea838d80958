/*
 * Checks the digest helpers against known answers and the string compression by round trips and
 * hand-made packings. MD5 comes back as upper-case hex and the HMAC as Base64, so the expected
 * values are plain text. The compression tests use the engine's own Base64 and gzip calls to look
 * inside a packing or to build one that CompressStringGZip would not be asked for, such as UTF-16
 * text.
 */
#include <gtest/gtest.h>

#include <string>

#include "core_framework/utilities/compression.h"
#include "core_framework/utilities/crypto.h"
#include "core_framework/utilities/encryption.h"
#include "engine/platform/base64.h"
#include "engine/platform/gzip.h"

using BRCore::Compression;
using BRCore::Crypto;
using BRCore::Encryption;

TEST(Encryption, Md5KnownVectors) {
    struct Case {
        const char* text;
        const char* md5;
    };
    const Case cases[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"The quick brown fox jumps over the lazy dog", "9E107D9D372BB6826BD81D3542A419D6"},
        // ASCII bytes: a character outside ASCII hashes as "?".
        {"caf\xc3\xa9", "333027B148FC48B3494F9B895F9C857A"},
        {"?", "D1457B72C3FB323A2671125AEF3EAB5D"},
    };
    for (const Case& c : cases) EXPECT_EQ(Encryption::CalculateMD5Hash(c.text), c.md5) << c.text;
    // The two UTF-8 bytes of "é" are one character and become one question mark, not two.
    EXPECT_EQ(Encryption::CalculateMD5Hash("caf\xc3\xa9"), Encryption::CalculateMD5Hash("caf?"));
    // This emoji lies above U+FFFF and takes two UTF-16 units, so it is replaced by two question
    // marks.
    EXPECT_EQ(Encryption::CalculateMD5Hash("\xf0\x9f\x98\x80"), Encryption::CalculateMD5Hash("??"));
}

TEST(Crypto, HmacKnownVectorsAsBase64) {
    // RFC 4231 test case 2, and the empty key over the empty message.
    EXPECT_EQ(Crypto::GetHMAC("Jefe", "what do ya want for nothing?"), "W9zBRr9gdU5qBCQmCJV1x1oAPwidJzmDnexYuWTsOEM=");
    EXPECT_EQ(Crypto::GetHMAC("", ""), "thNnmggU2ex3L5XXeMNfxf8Wl8STcVZTxscSFEKSxa0=");
    // The 32-byte digest takes 44 Base64 characters, padding included, whatever the length of the
    // message.
    EXPECT_EQ(Crypto::GetHMAC("k", "{\"a\":1}").size(), 44u);
    EXPECT_NE(Crypto::GetHMAC("k1", "m"), Crypto::GetHMAC("k2", "m"));
}

TEST(Compression, RoundTripsTextIncludingNonAscii) {
    // The last text is built with an explicit length of 10, because construction from a plain
    // literal would stop at the embedded nul and test just "nul".
    const std::string texts[] = {
        "",
        "plain",
        "caf\xc3\xa9 \xe2\x82\xac \xe4\xb8\xad\xe6\x96\x87 \xf0\x9f\x98\x80",
        std::string(100000, 'x') + "\xc3\xa9",
        std::string("nul\0inside", 10),
    };
    for (const std::string& text : texts) {
        const std::string packed = Compression::CompressStringGZip(text);
        ASSERT_FALSE(packed.empty());
        // The packing is Base64 of a gzip stream.
        auto bytes = engine::Base64Decode(packed);
        ASSERT_TRUE(bytes);
        ASSERT_GE(bytes->size(), 2u);
        // The first two bytes of a gzip stream are 1f 8b. The casts matter where char is signed,
        // since 0x8b would then compare as a negative number.
        EXPECT_EQ(static_cast<unsigned char>((*bytes)[0]), 0x1f);
        EXPECT_EQ(static_cast<unsigned char>((*bytes)[1]), 0x8b);
        EXPECT_EQ(Compression::DecompressStringGZip(packed), text);
    }
}

TEST(Compression, ByteOrderMarkSelectsTheEncoding) {
    auto pack = [](std::string bytes) { return engine::Base64Encode(engine::GzipCompress(bytes)); };
    // "é€" in each encoding.
    EXPECT_EQ(Compression::DecompressStringGZip(pack("\xEF\xBB\xBF\xc3\xa9\xe2\x82\xac")), "\xc3\xa9\xe2\x82\xac");
    // The length is given because the UTF-16 bytes contain zeros. Little-endian E9 00 is U+00E9
    // and AC 20 is U+20AC; the case after this holds the same text in big-endian order.
    EXPECT_EQ(Compression::DecompressStringGZip(pack(std::string("\xFF\xFE\xE9\x00\xAC\x20", 6))),
              "\xc3\xa9\xe2\x82\xac");
    EXPECT_EQ(Compression::DecompressStringGZip(pack(std::string("\xFE\xFF\x00\xE9\x20\xAC", 6))),
              "\xc3\xa9\xe2\x82\xac");
    // A surrogate pair, D83D DE00, which must be joined into the single character U+1F600 before
    // it is written as four UTF-8 bytes.
    EXPECT_EQ(Compression::DecompressStringGZip(pack(std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6))),
              "\xf0\x9f\x98\x80");
    // The UTF-32 little-endian mark FF FE 00 00 begins with the UTF-16 mark FF FE, so the longer
    // one has to be recognised first.
    EXPECT_EQ(Compression::DecompressStringGZip(pack(std::string("\xFF\xFE\x00\x00\xE9\x00\x00\x00", 8))),
              "\xc3\xa9");
}

TEST(Compression, DamagedInputAnswersNothing) {
    const std::string good = Compression::CompressStringGZip("some saved table");
    // Eight characters are two whole Base64 groups, so the rest still decodes, but four to six
    // bytes of gzip's eight-byte trailer are gone.
    std::string truncated = good.substr(0, good.size() - 8);
    std::string flipped = good;
    // Picks a replacement that is sure to differ from the old character and is still in the Base64
    // alphabet, so the damage lies in the packed bytes.
    flipped[good.size() / 2] = flipped[good.size() / 2] == 'A' ? 'B' : 'A';
    for (const std::string& bad : {std::string("not base64!"), engine::Base64Encode("plain, not gzip"), truncated,
                                   flipped, std::string()}) {
        EXPECT_FALSE(Compression::DecompressStringGZip(bad)) << bad;
    }
}
