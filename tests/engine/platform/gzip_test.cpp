/*
 * Tests the gzip functions both against each other and against independent implementations, since
 * a matching error in compressor and decompressor would survive a plain round trip. Helpers call
 * zlib directly to read our output and to write input with optional header fields, and one test
 * hands a file to the gzip command. The remaining tests cover joined members, damaged input and
 * the output limit. Most of them build on a shared list of samples.
 */
#include "engine/platform/gzip.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <zlib.h>

#include "engine/platform/log.h"
#include "tests/support/temp_folder.h"

namespace engine {
namespace {

// zlib's own gzip reader: an independent check that our output is gzip.
std::optional<std::string> ZlibGunzip(const std::string& data) {
    z_stream stream{};
    // Adding 16 to the window bits makes zlib expect a gzip wrapper instead of its own format.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) {
        return std::nullopt;
    }
    // The cast is needed because zlib's input pointer is not const by default; inflate only reads
    // through it.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    std::string out;
    char buffer[4096];
    int result = Z_OK;
    // Z_OK means there may be more to do. Input that ends early finally gives Z_BUF_ERROR, which
    // stops the loop and leads to nullopt below.
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        result = inflate(&stream, Z_NO_FLUSH);
        // Only the filled part of the buffer is taken: with 96 bytes still available, 4000 are
        // appended.
        out.append(buffer, sizeof buffer - stream.avail_out);
    }
    inflateEnd(&stream);
    return result == Z_STREAM_END ? std::optional<std::string>(out) : std::nullopt;
}

// zlib's gzip writer with every optional header field set.
std::string ZlibGzipWithHeader(const std::string& data) {
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    gz_header header{};
    char name[] = "well.json";
    char comment[] = "from zlib";
    unsigned char extra[] = {'W', 'D', 2, 0, 0xAB, 0xCD};
    header.name = reinterpret_cast<Bytef*>(name);
    header.comment = reinterpret_cast<Bytef*>(comment);
    header.extra = extra;
    header.extra_len = sizeof extra;
    // Also requests a checksum over the header, so the reader has one more field to get past
    // before the data.
    header.hcrc = 1;
    header.time = 1700000000;
    // Has to come before the first deflate call, which writes the header. zlib keeps the pointer,
    // so the header and its arrays must live until then.
    EXPECT_EQ(deflateSetHeader(&stream, &header), Z_OK);
    // Sized for the worst case, because the single Z_FINISH call below must complete the stream
    // without a second buffer.
    std::string out(deflateBound(&stream, data.size()) + 64, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// A xorshift generator with a fixed seed, so each run gets the same bytes. The seed must not be
// zero, as the state would then stay zero.
std::string Pseudorandom(size_t size) {
    std::string out(size, '\0');
    uint32_t x = 2463534242u;
    for (char& c : out) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>(x);
    }
    return out;
}

// The order matters: other tests pick entry 2, the non-ASCII text, and entry 4, the repetitive
// one, by index.
std::vector<std::string> Samples() {
    std::string repetitive;
    for (int i = 0; i < 20000; ++i) {
        repetitive += "{\"pump\":" + std::to_string(i % 17) + "},";
    }
    return {
        "",
        "a",
        "Ölfeld – 油田 – нефть 🛢️ \"quoted\" \\ backslash",
        std::string("\0\x01\x02\xff\0", 5),
        repetitive,
        Pseudorandom(100000),  // incompressible: stored blocks
    };
}

TEST(Gzip, RoundTripsAndIsReadableByZlib) {
    for (const std::string& sample : Samples()) {
        SCOPED_TRACE(sample.size());
        const std::string packed = GzipCompress(sample);
        // Even empty input needs a 10-byte header and an 8-byte trailer.
        ASSERT_GE(packed.size(), 18u);
        EXPECT_EQ(static_cast<unsigned char>(packed[0]), 0x1f);
        EXPECT_EQ(static_cast<unsigned char>(packed[1]), 0x8b);
        const auto unpacked = GzipDecompress(packed);
        ASSERT_TRUE(unpacked);
        EXPECT_EQ(*unpacked, sample);
        const auto viaZlib = ZlibGunzip(packed);
        ASSERT_TRUE(viaZlib);
        EXPECT_EQ(*viaZlib, sample);
    }
}

TEST(Gzip, ReadsZlibOutputWithEveryHeaderField) {
    const std::string text = Samples()[2] + Samples()[4];
    const auto unpacked = GzipDecompress(ZlibGzipWithHeader(text));
    ASSERT_TRUE(unpacked);
    EXPECT_EQ(*unpacked, text);
}

TEST(Gzip, CommandLineGzipReadsOurOutput) {
    if (std::system("gzip --version > /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "gzip(1) not installed";
    }
    const test_support::TempFolder temp;
    const std::filesystem::path& folder = temp.Path();
    const std::string text = Samples()[2] + Samples()[4];
    {
        // The enclosing block closes the stream, so the whole file is on disk before the command
        // reads it.
        std::ofstream file(folder / "in.gz", std::ios::binary);
        file << GzipCompress(text);
    }
    const std::string command = "gzip -dc '" + (folder / "in.gz").string() + "' > '" + (folder / "out").string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(test_support::ReadFile(folder / "out"), text);
}

TEST(Gzip, ConcatenatedMembersReadAsOneStream) {
    // The first member is far larger than the last member's length trailer
    // suggests, so the output buffer has to grow past the hint.
    const std::string big(1 << 20, 'z');
    // The last member is empty and adds nothing to the result, but its length trailer is the one
    // at the end of the input.
    const auto unpacked = GzipDecompress(GzipCompress(big) + GzipCompress("tail") + GzipCompress(""));
    ASSERT_TRUE(unpacked);
    EXPECT_EQ(*unpacked, big + "tail");
}

TEST(Gzip, CorruptInputsAreRefused) {
    const std::string good = GzipCompress(Samples()[2] + Samples()[4]);
    // Changes the lowest bit of one byte in a copy, leaving the good data intact for the other
    // cases.
    auto flipped = [&](size_t at) {
        std::string s = good;
        s[at] = static_cast<char>(s[at] ^ 0x01);
        return s;
    };
    auto withByte = [&](size_t at, unsigned char value) {
        std::string s = good;
        s[at] = static_cast<char>(value);
        return s;
    };
    // Offsets follow the gzip layout: byte 1 is the second magic byte, byte 2 the method and byte
    // 3 the flags. The last eight bytes hold the CRC and then the length, four bytes each, so size
    // - 8 hits the CRC and size - 4 the length.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"not gzip", "plain text, not compressed at all"},
        {"header only", good.substr(0, 10)},
        {"wrong magic", withByte(1, 0x8c)},
        {"method not deflate", withByte(2, 7)},
        {"reserved flag bit", withByte(3, 0x80)},
        {"damaged deflate data", flipped(good.size() / 2)},
        {"CRC flipped", flipped(good.size() - 8)},
        {"length flipped", flipped(good.size() - 4)},
        {"truncated by one byte", good.substr(0, good.size() - 1)},
        {"trailer missing", good.substr(0, good.size() - 8)},
        {"cut in half", good.substr(0, good.size() / 2)},
        {"trailing garbage", good + "junk"},
        {"trailing partial member", good + good.substr(0, 12)},
    };
    for (const auto& [name, input] : cases) {
        EXPECT_FALSE(GzipDecompress(input)) << name;
    }
}

TEST(Gzip, OutputIsCappedAgainstBombs) {
    LogCapture log;
    const std::string megabyte(1 << 20, '\0');
    const std::string bomb = GzipCompress(megabyte);
    // Makes sure the input really expands enormously: under 4 KiB packed for 1 MiB of zeros.
    ASSERT_LT(bomb.size(), 4096u);
    // The limit is inclusive: one byte less than the content is refused, while the exact size
    // below is accepted.
    EXPECT_FALSE(GzipDecompress(bomb, megabyte.size() - 1));
    const auto exact = GzipDecompress(bomb, megabyte.size());
    ASSERT_TRUE(exact);
    EXPECT_EQ(exact->size(), megabyte.size());
    // The cap covers all members together.
    EXPECT_FALSE(GzipDecompress(bomb + bomb, megabyte.size() + 10));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "larger than the allowed"));
}

} // namespace
} // namespace engine
