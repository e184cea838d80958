#pragma once
// Digests, keyed hashes and secure random bytes, through OpenSSL's EVP
// layer. Everything here is pure and thread-safe.
//
// OpenSSL can only fail here on allocation failure or when a provider
// refuses an algorithm (MD5 under a FIPS-only configuration). Such a failure
// is logged; digests then answer all zero bytes, the keyed hash answers an
// empty vector (so a caller signing a request can tell), and secure random
// answers nullopt, never predictable bytes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

using Md5Digest = std::array<uint8_t, 16>;
using Sha256Digest = std::array<uint8_t, 32>;

enum class HexCase { Lower, Upper };

std::string ToHex(std::span<const uint8_t> bytes, HexCase hexCase = HexCase::Lower);

Md5Digest Md5(std::string_view data);
std::string Md5Hex(std::string_view data, HexCase hexCase = HexCase::Lower);

Sha256Digest Sha256(std::string_view data);
std::string Sha256Hex(std::string_view data, HexCase hexCase = HexCase::Lower);

// HMAC-SHA256: 32 bytes, or empty on an OpenSSL failure. Any key length is
// accepted, including empty.
std::vector<uint8_t> HmacSha256(std::string_view key, std::string_view data);
// Hex of the above; empty on failure.
std::string HmacSha256Hex(std::string_view key, std::string_view data, HexCase hexCase = HexCase::Lower);

// `count` bytes from the system's cryptographic generator, or nullopt when
// it cannot deliver (logged).
std::optional<std::vector<uint8_t>> SecureRandomBytes(size_t count);
// Fills `out`; false (and `out` zeroed) when the generator fails.
bool SecureRandomFill(std::span<uint8_t> out);

} // namespace engine
