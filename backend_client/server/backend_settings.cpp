/*
 * Works out the backend base URLs and the CA file from three sources. Build-time macros give the
 * defaults, FromEnvironment lays environment variables over them, and ApplyCommandLine changes an
 * existing object, so it has the last word when called after the other two. URLs pass through
 * WithSlash on the way in.
 */
#include "backend_client/server/backend_settings.h"

#include <cstdlib>

#ifndef WELLDRIVER_BACKEND_LIVE_URL
#define WELLDRIVER_BACKEND_LIVE_URL "https://live.backend.welldriver.example:743/"
#endif
#ifndef WELLDRIVER_BACKEND_TEST_URL
#define WELLDRIVER_BACKEND_TEST_URL "https://test.backend.welldriver.example:743/"
#endif

namespace BRServer {

namespace {

std::string WithSlash(std::string url) {
    // "host/api" becomes "host/api/", "host/api/" stays as it is, and an empty string stays empty
    // instead of turning into "/".
    if (!url.empty() && url.back() != '/') url += '/';
    return url;
}

void FromEnv(const char* name, std::string& into, bool isUrl) {
    const char* value = std::getenv(name);
    // An unset or empty variable leaves the earlier value alone.
    if (value && *value) into = isUrl ? WithSlash(value) : std::string(value);
}

}  // namespace

BackendSettings BackendSettings::BuildDefaults() {
    return {WithSlash(WELLDRIVER_BACKEND_LIVE_URL), WithSlash(WELLDRIVER_BACKEND_TEST_URL), {}};
}

BackendSettings BackendSettings::FromEnvironment() {
    BackendSettings s = BuildDefaults();
    // The shared variable goes first so that the specific ones can override it: with the shared
    // one set to "a" and the live one to "b", live ends as "b/" and test as "a/".
    FromEnv("WELLDRIVER_BACKEND_URL", s.liveBaseUrl, true);
    FromEnv("WELLDRIVER_BACKEND_URL", s.testBaseUrl, true);
    FromEnv("WELLDRIVER_BACKEND_LIVE_URL", s.liveBaseUrl, true);
    FromEnv("WELLDRIVER_BACKEND_TEST_URL", s.testBaseUrl, true);
    FromEnv("WELLDRIVER_BACKEND_CA_FILE", s.caFile, false);
    return s;
}

bool BackendSettings::ApplyCommandLine(const std::vector<std::string>& args, std::string* error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string* target = nullptr;
        std::string* second = nullptr;
        bool isUrl = true;
        if (a == "--backend-url") {
            target = &liveBaseUrl;
            second = &testBaseUrl;
        } else if (a == "--backend-live-url") {
            target = &liveBaseUrl;
        } else if (a == "--backend-test-url") {
            target = &testBaseUrl;
        } else if (a == "--backend-ca-file") {
            target = &caFile;
            isUrl = false;
        } else {
            // Unknown arguments are skipped without an error, so the application's other options
            // can share the list.
            continue;
        }
        // An option at the end of the list has no value and fails, but options handled before it
        // stay applied.
        if (i + 1 >= args.size()) {
            if (error) *error = a + " needs a value";
            return false;
        }
        // Only one branch runs, so the index moves once and the value is not read again as an
        // option.
        std::string value = isUrl ? WithSlash(args[++i]) : args[++i];
        *target = value;
        if (second) *second = value;
    }
    return true;
}

}  // namespace BRServer
