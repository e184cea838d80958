#pragma once
// Crypto: the keyed hash that signs backend requests and names queue entries.

#include <string>
#include <string_view>

namespace BRCore {

class Crypto {
public:
    // HMAC-SHA256 of the ASCII bytes of `message` (see AsciiBytes) keyed with
    // the ASCII bytes of `key`, as standard Base64 (44
    // characters). Empty only when the platform's crypto failed (logged), so
    // a caller can tell a signature from no signature.
    static std::string GetHMAC(std::string_view key, std::string_view message);
};

}  // namespace BRCore
