#pragma once
// Encryption: text digests (vendor id, web-resource file names, analytics
// session ids, advertising-id hashes).

#include <string>
#include <string_view>

namespace BRCore {

class Encryption {
public:
    // MD5 of the ASCII bytes of `text` (see AsciiBytes: a non-ASCII character
    // counts as "?") as 32 upper-case hexadecimal digits.
    static std::string CalculateMD5Hash(std::string_view text);
};

}  // namespace BRCore
