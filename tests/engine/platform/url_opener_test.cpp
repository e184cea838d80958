/*
 * Runs a table of links through OpenUrl and IsOpenableUrl, which must agree on each, and then
 * compares the two records. Each request is recorded, refused or not, while only accepted links
 * appear as opened. The records outlive a call, so they are cleared first.
 */
#include "engine/platform/url_opener.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "engine/platform/log.h"

namespace engine {
namespace {

TEST(UrlOpener, OnlyWebAndMailLinksAreAcceptedAndAllAreRecorded) {
    ::unsetenv(OPEN_URLS_ENV);  // record only: never start a browser from a test
    LogCapture log;
    ClearRequestedUrls();
    // The scheme is matched without regard to case. A bare "https:", a space or a control
    // character is refused even when the scheme is allowed.
    const std::pair<std::string, bool> cases[] = {
        {"https://play.example.com/store/apps/details?id=com.example.game", true},
        {"http://example.com", true},
        {"mailto:support@example.com?subject=Help", true},
        {"HTTPS://EXAMPLE.COM/", true},
        {"", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"market://details?id=x", false},
        {"--help", false},
        {"https:", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n--option", false},
        {"https://example.com/\x7f", false},
        {"ftp://example.com/", false},
    };
    std::vector<std::string> requested;
    std::vector<std::string> opened;
    for (const auto& [url, accepted] : cases) {
        EXPECT_EQ(OpenUrl(url), accepted) << url;
        EXPECT_EQ(IsOpenableUrl(url), accepted) << url;
        requested.push_back(url);
        if (accepted) {
            opened.push_back(url);
        }
    }
    // Compares order as well as content, including the empty link.
    EXPECT_EQ(RequestedUrls(), requested);
    EXPECT_EQ(OpenedUrls(), opened);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "refused"));
    ClearRequestedUrls();
    EXPECT_TRUE(RequestedUrls().empty());
}

} // namespace
} // namespace engine
