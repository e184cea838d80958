#pragma once
// TextFormat: composite formats of the system's texts ("Level {0}",
// "{0}/{1}", "{0:n0} coins").
//
// A placeholder {i} or {i:pattern} takes argument i; "{{" and "}}" stand for
// a brace. An argument that reads as a number is shaped by the pattern:
//   nK / NK   grouped thousands, K decimals (n0 of 1234567 gives "1,234,567")
//   fK / FK   K decimals, no grouping
//   dK / DK   an integer, at least K digits
//   #,##0.00  a picture: 0 a required digit, # an optional one, a comma
//             anywhere before the point turns grouping on, digits after the
//             point are the decimals
// Anything else, or an argument that is not a number, goes in as it is. A
// placeholder whose index has no argument, or that is not closed, stays as
// written. Numbers round half away from zero; grouping uses "," and the
// decimal point ".".

#include <string>
#include <string_view>
#include <vector>

namespace BRCore {

class TextFormat {
public:
    static std::string Composite(std::string_view format, const std::vector<std::string>& arguments);
    // The number under the pattern, or nothing when the pattern is not one.
    static bool FormatNumber(double value, std::string_view pattern, std::string& out);
};

}  // namespace BRCore
