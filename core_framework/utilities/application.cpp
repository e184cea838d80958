/*
 * Splits dotted version text into pieces, either to rebuild the build's version at a requested
 * length or to compare two versions piece by piece as numbers.
 */
#include "core_framework/utilities/application.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <vector>

namespace BRCore {

namespace {

// Always yields at least one piece, and empty pieces are kept: "" gives one empty piece and "1..2"
// gives "1", "", "2". The views point into the caller's text, which must outlive them.
std::vector<std::string_view> Pieces(std::string_view version) {
    std::vector<std::string_view> out;
    size_t start = 0;
    for (;;) {
        const size_t dot = version.find('.', start);
        out.push_back(version.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) return out;
        start = dot + 1;
    }
}

// A piece that is not plain decimal digits counts as 0; a huge one as the
// largest number, so it still compares above every smaller one.
uint64_t PieceValue(std::string_view piece) {
    if (piece.empty()) return 0;
    for (char c : piece)
        if (c < '0' || c > '9') return 0;
    uint64_t v = 0;
    auto [p, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), v);
    // from_chars leaves v at 0 on overflow, so without this case a huge piece would compare as the
    // smallest.
    if (ec == std::errc::result_out_of_range) return std::numeric_limits<uint64_t>::max();
    return v;
}

}  // namespace

std::string Application::GetApplicationVersion() { return std::string(APPLICATION_VERSION); }

std::string Application::GetApplicationVersion(int parts) {
    if (parts < 1) parts = 1;
    const std::vector<std::string_view> pieces = Pieces(APPLICATION_VERSION);
    std::string out;
    for (int i = 0; i < parts; ++i) {
        if (i > 0) out.push_back('.');
        if (static_cast<size_t>(i) < pieces.size()) out.append(pieces[static_cast<size_t>(i)]);
        else out.push_back('0');
    }
    return out;
}

bool Application::PrecedesVersion(std::string_view a, std::string_view b) {
    const std::vector<std::string_view> pa = Pieces(a);
    const std::vector<std::string_view> pb = Pieces(b);
    for (size_t i = 0; i < pb.size(); ++i) {
        const uint64_t va = i < pa.size() ? PieceValue(pa[i]) : 0;
        const uint64_t vb = PieceValue(pb[i]);
        // The first differing piece decides: "1.9" precedes "1.10" because 9 < 10, though as text
        // it would not.
        if (va != vb) return vb > va;
    }
    return false;
}

}  // namespace BRCore
