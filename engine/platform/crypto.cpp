/*
 * Computes digests, keyed hashes and random bytes with OpenSSL and spells the hashes in hex. Each
 * call into OpenSSL is checked; on failure the reason is logged through one helper and the output
 * is replaced by a fixed failure value, so partial results are not handed back. The hex functions
 * only pass the raw result through ToHex, so a failure shows in their text as well.
 */
#include "engine/platform/crypto.h"

#include <algorithm>
#include <climits>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include "engine/platform/log.h"

namespace engine {

namespace {

// Reports the oldest queued error, then empties the queue: OpenSSL keeps it per thread, and a
// leftover entry would be given as the reason for a later, unrelated failure.
void LogOpenSslFailure(const char* what) {
    char reason[256] = "unknown reason";
    if (const unsigned long code = ERR_get_error(); code != 0) {
        ERR_error_string_n(code, reason, sizeof reason);
    }
    ERR_clear_error();
    Log::Error(std::string("crypto: ") + what + " failed: " + reason);
}

// N must be the algorithm's digest size, because OpenSSL writes into `out` before the length is
// compared.
template <size_t N>
std::array<uint8_t, N> Digest(const char* algorithm, std::string_view data) {
    std::array<uint8_t, N> out{};
    size_t length = 0;
    if (EVP_Q_digest(nullptr, algorithm, nullptr, data.data(), data.size(), out.data(), &length) != 1 ||
        length != N) {
        LogOpenSslFailure(algorithm);
        out.fill(0);
    }
    return out;
}

} // namespace

std::string ToHex(std::span<const uint8_t> bytes, HexCase hexCase) {
    const char* digits = hexCase == HexCase::Upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const uint8_t byte : bytes) {
        out += digits[byte >> 4];
        out += digits[byte & 0x0F];
    }
    return out;
}

Md5Digest Md5(std::string_view data) { return Digest<16>("MD5", data); }

// After a failure this is 32 '0' characters, not an empty string as from HmacSha256Hex.
std::string Md5Hex(std::string_view data, HexCase hexCase) { return ToHex(Md5(data), hexCase); }

Sha256Digest Sha256(std::string_view data) { return Digest<32>("SHA256", data); }

std::string Sha256Hex(std::string_view data, HexCase hexCase) { return ToHex(Sha256(data), hexCase); }

std::vector<uint8_t> HmacSha256(std::string_view key, std::string_view data) {
    // Some OpenSSL builds refuse a null key pointer even with length 0.
    static const unsigned char EMPTY_KEY = 0;
    const void* keyBytes = key.empty() ? &EMPTY_KEY : static_cast<const void*>(key.data());
    std::vector<uint8_t> out(32);
    size_t length = 0;
    if (EVP_Q_mac(nullptr, "HMAC", nullptr, "SHA256", nullptr, keyBytes, key.size(),
                  reinterpret_cast<const unsigned char*>(data.data()), data.size(), out.data(), out.size(),
                  &length) == nullptr ||
        length != out.size()) {
        LogOpenSslFailure("HMAC-SHA256");
        return {};
    }
    return out;
}

std::string HmacSha256Hex(std::string_view key, std::string_view data, HexCase hexCase) {
    return ToHex(HmacSha256(key, data), hexCase);
}

bool SecureRandomFill(std::span<uint8_t> out) {
    size_t done = 0;
    while (done < out.size()) {
        // RAND_bytes takes its count as an int, so a larger request is served in pieces of at most
        // INT_MAX bytes.
        const int chunk = static_cast<int>(std::min<size_t>(out.size() - done, INT_MAX));
        if (RAND_bytes(out.data() + done, chunk) != 1) {
            LogOpenSslFailure("secure random");
            // Wipes the whole span, including pieces that were already filled.
            std::fill(out.begin(), out.end(), uint8_t{0});
            return false;
        }
        done += static_cast<size_t>(chunk);
    }
    return true;
}

std::optional<std::vector<uint8_t>> SecureRandomBytes(size_t count) {
    std::vector<uint8_t> out(count);
    if (!SecureRandomFill(out)) {
        return std::nullopt;
    }
    return out;
}

} // namespace engine
