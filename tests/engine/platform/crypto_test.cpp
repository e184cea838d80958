/*
 * Compares the digest functions with published vectors, then checks hex output and random bytes
 * separately. One table drives MD5, SHA-256 and HMAC-SHA-256: each row names its algorithm, and
 * the loop calls the matching function and compares hex text. Where a function also has a raw
 * form, the loop checks that too, so the two forms can't drift apart.
 */
#include "engine/platform/crypto.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

std::string Repeat(char c, size_t n) { return std::string(n, c); }

// Takes integers so that keys with control or NUL bytes can be written without escape sequences or
// a separate length.
std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (const int v : values) {
        out += static_cast<char>(v);
    }
    return out;
}

// One row of the vector table. The key is used by HMAC rows alone; the plain digests leave it
// empty.
struct DigestCase {
    enum Kind { Md5Kind, Sha256Kind, HmacKind } kind;
    std::string key;
    std::string data;
    std::string hex;  // a shorter expectation compares a prefix (truncated HMAC)
};

TEST(Crypto, KnownVectors) {
    const std::string rfc4231Key4 = Bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                                           21, 22, 23, 24, 25});
    const DigestCase cases[] = {
        // RFC 1321, appendix A.5
        {DigestCase::Md5Kind, "", "", "d41d8cd98f00b204e9800998ecf8427e"},
        {DigestCase::Md5Kind, "", "a", "0cc175b9c0f1b6a831c399e269772661"},
        {DigestCase::Md5Kind, "", "abc", "900150983cd24fb0d6963f7d28e17f72"},
        {DigestCase::Md5Kind, "", "message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {DigestCase::Md5Kind, "", "abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {DigestCase::Md5Kind, "", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {DigestCase::Md5Kind, "",
         "12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        // FIPS 180-2
        {DigestCase::Sha256Kind, "", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {DigestCase::Sha256Kind, "", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        // RFC 4231, test cases 1 to 7 (5 is truncated to 128 bits)
        {DigestCase::HmacKind, Repeat('\x0b', 20), "Hi There",
         "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {DigestCase::HmacKind, "Jefe", "what do ya want for nothing?",
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {DigestCase::HmacKind, Repeat('\xaa', 20), Repeat('\xdd', 50),
         "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
        {DigestCase::HmacKind, rfc4231Key4, Repeat('\xcd', 50),
         "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
        {DigestCase::HmacKind, Repeat('\x0c', 20), "Test With Truncation", "a3b6167473100ee06e0c796c2955552b"},
        {DigestCase::HmacKind, Repeat('\xaa', 131), "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
        {DigestCase::HmacKind, Repeat('\xaa', 131),
         "This is a test using a larger than block-size key and a larger than block-size data. The key needs to "
         "be hashed before being used by the HMAC algorithm.",
         "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
        // An empty key is legal HMAC and must not be refused.
        {DigestCase::HmacKind, "", "", "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad"},
    };
    for (const DigestCase& c : cases) {
        // Names the failing row by the start of its data; substr accepts data shorter than 40
        // characters and returns it whole.
        SCOPED_TRACE(c.data.substr(0, 40));
        std::string hex;
        switch (c.kind) {
        case DigestCase::Md5Kind:
            hex = Md5Hex(c.data);
            // The raw digest, converted here, has to match the text from the direct hex function.
            EXPECT_EQ(ToHex(Md5(c.data)), hex);
            break;
        case DigestCase::Sha256Kind:
            hex = Sha256Hex(c.data);
            EXPECT_EQ(ToHex(Sha256(c.data)), hex);
            break;
        case DigestCase::HmacKind:
            hex = HmacSha256Hex(c.key, c.data);
            // The raw result keeps its full 32 bytes even for the row whose expected value is
            // truncated.
            EXPECT_EQ(HmacSha256(c.key, c.data).size(), 32u);
            break;
        }
        // Cutting the result to the expected length lets the truncated row work: its 32 hex digits
        // are compared with the first 32 of 64.
        EXPECT_EQ(hex.substr(0, c.hex.size()), c.hex);
    }
}

TEST(Crypto, HexCaseAndEveryByteValue) {
    EXPECT_EQ(Md5Hex("abc", HexCase::Upper), "900150983CD24FB0D6963F7D28E17F72");
    std::vector<uint8_t> all(256);
    for (int i = 0; i < 256; ++i) {
        all[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
    }
    const std::string hex = ToHex(all);
    ASSERT_EQ(hex.size(), 512u);
    EXPECT_EQ(hex.substr(0, 8), "00010203");
    // Each byte takes two digits, so byte 0x7f starts at 254. The six digits cross from 0x7f to
    // 0x80, where a signed char would turn negative and could spoil the conversion.
    EXPECT_EQ(hex.substr(0x7f * 2, 6), "7f8081");
    // Offset 496 is byte 248, or 0xf8, so this covers the last eight values up to 0xff.
    EXPECT_EQ(hex.substr(496), "f8f9fafbfcfdfeff");
}

TEST(Crypto, SecureRandomBytesAreFreshAndSized) {
    const auto a = SecureRandomBytes(32);
    const auto b = SecureRandomBytes(32);
    // Both results are optional and are dereferenced below, so the test has to stop here if either
    // is empty.
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->size(), 32u);
    EXPECT_NE(*a, *b);  // 2^-256 chance of a false alarm
    // Asking for zero bytes counts as success: the optional holds an empty buffer, which differs
    // from the empty optional of a failure.
    const auto none = SecureRandomBytes(0);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
}

} // namespace
} // namespace engine
