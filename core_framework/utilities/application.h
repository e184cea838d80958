#pragma once
// Application: the build's version text and version comparisons.

#include <string>
#include <string_view>

namespace BRCore {

class Application {
public:
    static constexpr std::string_view APPLICATION_VERSION = "0.0.1.0";

    static std::string GetApplicationVersion();
    // The first `parts` dot-separated pieces of the version, padded with
    // ".0" when it has fewer; at least one piece.
    static std::string GetApplicationVersion(int parts);
    // True when `b` is a later version than `a`: pieces compare as numbers
    // from the left over as many pieces as `b` has; a missing piece or one
    // that is not a decimal number counts as 0.
    static bool PrecedesVersion(std::string_view a, std::string_view b);
};

}  // namespace BRCore
