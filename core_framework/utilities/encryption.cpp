/*
 * Gives text an upper-case MD5 digest, copying it through AsciiBytes only when it holds a
 * non-ASCII byte.
 */
#include "core_framework/utilities/encryption.h"

#include "core_framework/utilities/ascii_bytes.h"
#include "engine/platform/crypto.h"

namespace BRCore {

std::string Encryption::CalculateMD5Hash(std::string_view text) {
    if (IsAscii(text)) return engine::Md5Hex(text, engine::HexCase::Upper);
    return engine::Md5Hex(AsciiBytes(text), engine::HexCase::Upper);
}

}  // namespace BRCore
