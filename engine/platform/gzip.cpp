#include "engine/platform/gzip.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include <libdeflate.h>

#include "engine/platform/log.h"

namespace engine {

namespace {

// No deflate stream expands by more than about 1032:1, so no member can
// hold more than this many bytes per input byte; a claim beyond it is a lie
// and is never allocated for.
constexpr size_t MAX_DEFLATE_RATIO = 1032;
constexpr size_t MIN_GUESS = 256;

struct CompressorDeleter {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};
struct DecompressorDeleter {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

size_t SaturatingMul(size_t a, size_t b) {
    return (b != 0 && a > SIZE_MAX / b) ? SIZE_MAX : a * b;
}

uint32_t ReadLe32(const unsigned char* p) {
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

// One compressor per level and one decompressor, made on first use and kept
// for the run (per thread: libdeflate's objects are not shared between
// threads), and one output buffer that is grown but never zero-filled.
struct Codecs {
    std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressors[13];
    std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> decompressor;
    std::unique_ptr<char[]> buffer;
    size_t bufferSize = 0;

    char* Buffer(size_t size) {
        if (size > bufferSize) {
            buffer.reset(new char[size]);
            bufferSize = size;
        }
        return buffer.get();
    }
    // A buffer far larger than a save keeps no memory after its use.
    void Trim() {
        constexpr size_t KEEP = size_t{4} << 20;
        if (bufferSize > KEEP) {
            buffer.reset();
            bufferSize = 0;
        }
    }
};

Codecs& ThreadCodecs() {
    thread_local Codecs codecs;
    return codecs;
}

} // namespace

std::string_view GzipCompressView(std::string_view data, int level) {
    Codecs& codecs = ThreadCodecs();
    // What the last call left (possibly far larger than a save) goes first.
    codecs.Trim();
    auto& compressor = codecs.compressors[std::clamp(level, 0, 12)];
    if (!compressor) compressor.reset(libdeflate_alloc_compressor(std::clamp(level, 0, 12)));
    if (!compressor) {
        Log::Error("gzip: could not create a compressor");
        return {};
    }
    const size_t bound = libdeflate_gzip_compress_bound(compressor.get(), data.size());
    char* buffer = codecs.Buffer(bound);
    const size_t written = libdeflate_gzip_compress(compressor.get(), data.data(), data.size(), buffer, bound);
    if (written == 0) {
        Log::Error("gzip: compression failed");
        return {};
    }
    return {buffer, written};
}

std::string GzipCompress(std::string_view data, int level) {
    std::string out(GzipCompressView(data, level));
    ThreadCodecs().Trim();
    return out;
}

std::optional<std::string> GzipDecompress(std::string_view data, size_t maxOutput) {
    auto& decompressor = ThreadCodecs().decompressor;
    if (!decompressor) decompressor.reset(libdeflate_alloc_decompressor());
    if (!decompressor) {
        Log::Error("gzip: could not create a decompressor");
        return std::nullopt;
    }
    const auto* in = reinterpret_cast<const unsigned char*>(data.data());
    size_t inOffset = 0;
    std::string out;
    // At least one member; then as many more as follow.
    do {
        const size_t inRemaining = data.size() - inOffset;
        const size_t budget = maxOutput - out.size();
        const size_t hardLimit = std::min(budget, SaturatingMul(inRemaining, MAX_DEFLATE_RATIO) + MIN_GUESS);
        // The last four bytes are the final member's length mod 2^32: a
        // good first guess for a single member, harmless otherwise.
        size_t guess = inRemaining >= 4 ? ReadLe32(in + data.size() - 4) : 0;
        guess = std::clamp(std::max(guess, MIN_GUESS), size_t{0}, hardLimit);

        const size_t outOffset = out.size();
        size_t capacity = guess;
        for (;;) {
            out.resize(outOffset + capacity);
            size_t consumed = 0;
            size_t produced = 0;
            const libdeflate_result result = libdeflate_gzip_decompress_ex(
                decompressor.get(), in + inOffset, inRemaining, out.data() + outOffset, capacity, &consumed,
                &produced);
            if (result == LIBDEFLATE_SUCCESS) {
                out.resize(outOffset + produced);
                inOffset += consumed;
                break;
            }
            if (result != LIBDEFLATE_INSUFFICIENT_SPACE) {
                return std::nullopt;  // bad header, bad data, CRC or length mismatch, truncation
            }
            if (capacity >= hardLimit) {
                if (hardLimit == budget) {
                    Log::Warning("gzip: content larger than the allowed " + std::to_string(maxOutput) + " bytes");
                }
                return std::nullopt;
            }
            capacity = std::min(std::max(capacity * 2, MIN_GUESS), hardLimit);
        }
    } while (inOffset < data.size());
    return out;
}

} // namespace engine
