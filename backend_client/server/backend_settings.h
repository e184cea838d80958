#pragma once
// BackendSettings: where the backend is. The two base addresses (the live
// backend, and the test backend that STAGING and UAT share) are build
// settings; the environment variables and command-line options below
// override them for tests and local runs, as does the trust file for a
// backend with a certificate of its own (the loopback peer).
//
//   WELLDRIVER_BACKEND_LIVE_URL   --backend-live-url <url>
//   WELLDRIVER_BACKEND_TEST_URL   --backend-test-url <url>
//   WELLDRIVER_BACKEND_URL        --backend-url <url>      (both at once)
//   WELLDRIVER_BACKEND_CA_FILE    --backend-ca-file <pem>
//
// A command-line option wins over the environment. A base address always
// ends with "/" so that the endpoint follows directly.

#include <string>
#include <string_view>
#include <vector>

namespace BRServer {

struct BackendSettings {
    std::string liveBaseUrl;
    std::string testBaseUrl;
    std::string caFile;

    // The build's addresses.
    static BackendSettings BuildDefaults();
    // Build defaults, then the environment.
    static BackendSettings FromEnvironment();
    // Applies the options it knows from `args` (others are left alone).
    // False, with `error` set, for an option without its value.
    bool ApplyCommandLine(const std::vector<std::string>& args, std::string* error = nullptr);
};

}  // namespace BRServer
