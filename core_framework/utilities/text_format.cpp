/*
 * Fills text templates and shapes the numbers that go into them. Composite walks the template once
 * from left to right; an argument with a pattern passes through ParseNumber, then FormatNumber
 * reads the pattern, and Shape builds the digits from the counts found there. A failure along that
 * path does not stop the scan: the argument goes in unshaped, or the brace is copied as plain
 * text. Nothing is kept between calls.
 */
#include "core_framework/utilities/text_format.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace BRCore {

namespace {

// The whole text must be consumed, so "12px" or "12 " is not a number. std::from_chars takes a
// minus but no plus, hence the skipped '+', and it also accepts "inf" and "nan", which the finite
// test turns away.
bool ParseNumber(std::string_view text, double& value) {
    if (text.empty()) return false;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    if (*begin == '+') ++begin;
    auto [stop, ec] = std::from_chars(begin, end, value);
    return ec == std::errc{} && stop == end && std::isfinite(value);
}

// Digits of |value| rounded to `decimals`, with grouping and at least
// `minimumIntegerDigits` digits before the point.
std::string Shape(double value, int decimals, bool grouping, int minimumIntegerDigits) {
    if (decimals < 0) decimals = 0;
    // With at most 15 decimals the longest finite double needs 309 digits, a point and 15 more,
    // 325 characters, which fits the buffer below.
    if (decimals > 15) decimals = 15;
    const double scale = std::pow(10.0, decimals);
    // Rounding comes before printing because snprintf settles exact ties to even: 2.5 at 0
    // decimals would print "2", while here it becomes 3. The sign is dropped and put back at the
    // end.
    double rounded = std::round(std::fabs(value) * scale) / scale;  // half away from zero
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, rounded);
    std::string digits = buffer;
    const size_t point = digits.find('.');
    std::string whole = digits.substr(0, point);
    std::string fraction = point == std::string::npos ? std::string() : digits.substr(point);
    // A picture without a '0' before the point asks for no integer digit: "#.00" of 0.5 gives
    // ".50".
    if (whole == "0" && minimumIntegerDigits == 0) whole.clear();
    while (static_cast<int>(whole.size()) < minimumIntegerDigits) whole.insert(whole.begin(), '0');
    // Commas go in from the right so that positions still to come do not shift: "1234567" becomes
    // "1234,567", then "1,234,567". Padding zeros are already there and get grouped too.
    if (grouping)
        for (int i = static_cast<int>(whole.size()) - 3; i > 0; i -= 3) whole.insert(static_cast<size_t>(i), 1, ',');
    // The sign depends on the rounded value, so -0.004 at two decimals gives "0.00" and not
    // "-0.00".
    const bool zero = rounded == 0.0;
    std::string out = (value < 0 && !zero) ? "-" : "";
    out += whole + fraction;
    return out;
}

// Reads the digits after a pattern letter. No digits give the fallback; a third character or a
// non-digit refuses the pattern, which keeps the count within 0 to 99.
bool ReadCount(std::string_view text, int fallback, int& count) {
    if (text.empty()) return count = fallback, true;
    if (text.size() > 2) return false;
    count = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        count = count * 10 + (c - '0');
    }
    return true;
}

}  // namespace

// `out` is written only on success. A first character other than the known letters falls through
// to the picture scan, where "#,##0.00" counts one required digit, two decimals and grouping, so
// 1234.5 gives "1,234.50".
bool TextFormat::FormatNumber(double value, std::string_view pattern, std::string& out) {
    if (pattern.empty()) return false;
    const char kind = pattern[0];
    const std::string_view rest = pattern.substr(1);
    int count = 0;
    switch (kind) {
        case 'n': case 'N':
            if (!ReadCount(rest, 2, count)) return false;
            out = Shape(value, count, true, 1);
            return true;
        case 'f': case 'F':
            if (!ReadCount(rest, 2, count)) return false;
            out = Shape(value, count, false, 1);
            return true;
        case 'd': case 'D':
            // A value with a fraction is refused, not rounded, so Composite puts 2.5 under "d" in
            // as its original text.
            if (!ReadCount(rest, 1, count) || value != std::trunc(value)) return false;
            out = Shape(value, 0, false, count);
            return true;
        default: break;
    }
    // A picture of 0, #, commas and one point.
    bool grouping = false, afterPoint = false;
    int required = 0, decimals = 0;
    for (char c : pattern) {
        if (c == '.') {
            if (afterPoint) return false;
            afterPoint = true;
        } else if (c == ',') {
            if (afterPoint) return false;
            grouping = true;
        } else if (c == '0') {
            afterPoint ? ++decimals : ++required;
        } else if (c == '#') {
            if (afterPoint) ++decimals;  // optional decimals are kept as required ones
        } else {
            return false;
        }
    }
    out = Shape(value, decimals, grouping, required);
    return true;
}

std::string TextFormat::Composite(std::string_view format, const std::vector<std::string>& arguments) {
    std::string out;
    out.reserve(format.size());
    for (size_t i = 0; i < format.size();) {
        const char c = format[i];
        // Doubled braces are tested before placeholders, so "{{0}}" yields "{0}" with no argument
        // taken.
        if ((c == '{' || c == '}') && i + 1 < format.size() && format[i + 1] == c) {
            out += c;  // "{{" or "}}"
            i += 2;
            continue;
        }
        if (c == '{') {
            const size_t close = format.find('}', i);
            if (close != std::string_view::npos) {
                const std::string_view inside = format.substr(i + 1, close - i - 1);
                const size_t colon = inside.find(':');
                const std::string_view number = inside.substr(0, colon);
                size_t index = 0;
                auto [stop, ec] = std::from_chars(number.data(), number.data() + number.size(), index);
                // The index must be digits only: "{ 0}" and "{-1}" fail here. Then just the '{' is
                // copied and the scan goes on behind it, so "{a{0}" still has its inner
                // placeholder filled.
                if (!number.empty() && ec == std::errc{} && stop == number.data() + number.size() &&
                    index < arguments.size()) {
                    const std::string& argument = arguments[index];
                    std::string shaped;
                    double value = 0;
                    if (colon != std::string_view::npos && ParseNumber(argument, value) &&
                        FormatNumber(value, inside.substr(colon + 1), shaped))
                        out += shaped;
                    else
                        out += argument;
                    i = close + 1;
                    continue;
                }
            }
        }
        out += c;
        ++i;
    }
    return out;
}

}  // namespace BRCore
