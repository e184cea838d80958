#pragma once
// OpenUrl: hands a link (store page, support mail) to the desktop. Every
// request is recorded for tests. Only http, https and mailto links are
// accepted; anything else, or a link holding spaces or control characters,
// is refused. The browser is started only when WELLDRIVER_OPEN_URLS=1 is
// set, and then through xdg-open with the link as its single argument,
// never through a shell.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

inline constexpr const char* OPEN_URLS_ENV = "WELLDRIVER_OPEN_URLS";

// True when the link was accepted (recorded as opened, and handed to
// xdg-open when allowed).
bool OpenUrl(std::string_view url);

// True for an http, https or mailto link without blanks or control
// characters.
bool IsOpenableUrl(std::string_view url);

// Every link asked for, accepted or not, in order.
std::vector<std::string> RequestedUrls();
// The accepted ones.
std::vector<std::string> OpenedUrls();
void ClearRequestedUrls();

} // namespace engine
