#include "core_framework/utilities/crypto.h"

#include "core_framework/utilities/ascii_bytes.h"
#include "engine/platform/base64.h"
#include "engine/platform/crypto.h"

namespace BRCore {

std::string Crypto::GetHMAC(std::string_view key, std::string_view message) {
    // Signed texts are compact JSON, which is ASCII already; the conversion
    // only matters for a key or message someone built by hand.
    const std::vector<uint8_t> mac = IsAscii(key) && IsAscii(message)
                                         ? engine::HmacSha256(key, message)
                                         : engine::HmacSha256(AsciiBytes(key), AsciiBytes(message));
    if (mac.empty()) return {};  // the platform logged why
    return engine::Base64Encode(std::span<const uint8_t>(mac));
}

}  // namespace BRCore
