// Runs the real executable twice against one data folder and reads the
// saved usage statistics back with the standard tools (base64, gunzip), so
// the stored format is checked independently of the code that wrote it.

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// The folder is found through the running test binary, so the result does not depend on the
// working directory. If the link cannot be read, read_symlink returns an empty path instead of
// throwing, which leaves the relative path app/welldriver for the caller's existence check.
fs::path AppExecutable() {
    // tests/core_framework_tests sits beside app/welldriver in the build tree.
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return self.parent_path().parent_path() / "app" / "welldriver";
}

// Single quotes make the shell take a path as one word, spaces and dollar signs included. A quote
// inside the text closes the string, adds an escaped quote and opens it again, so it's becomes
// 'it'\''s'.
std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Appends to output without clearing it, so callers pass a fresh string. Returns the exit code, or
// -1 when the shell cannot be started or did not exit normally.
int RunCommand(const std::string& command, std::string& output) {
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return -1;
    std::array<char, 4096> buffer{};
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) output.append(buffer.data(), n);
    int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(BootCountEndToEnd, TwoRunsLeaveBootCountTwoInTheStoredBucket) {
    const fs::path app = AppExecutable();
    ASSERT_TRUE(fs::exists(app)) << "build the welldriver executable first: " << app;
    const test_support::TempFolder data;
    for (int run = 1; run <= 2; ++run) {
        std::string output;
        int rc = RunCommand(Quote(app.string()) + " --frames 120 --content " + Quote(WELLDRIVER_CONTENT_DIR) + " --data-dir " +
                         Quote(data.Path().string()),
                     output);
        ASSERT_EQ(rc, 0) << "run " << run << ":\n" << output;
    }

    std::ifstream file(data.Path() / "preferences.json");
    ASSERT_TRUE(file) << "no preferences.json in " << data.Path();
    nlohmann::json preferences = nlohmann::json::parse(file, nullptr, false);
    ASSERT_FALSE(preferences.is_discarded());
    ASSERT_TRUE(preferences["string"].contains("BUCKET_USE_STATS")) << preferences.dump(2);
    // The bucket is kept as a string that itself holds JSON, hence the second parse. Passing false
    // turns a syntax error into a discarded value, which the is_object check catches.
    nlohmann::json envelope =
        nlohmann::json::parse(preferences["string"]["BUCKET_USE_STATS"].get<std::string>(), nullptr, false);
    ASSERT_TRUE(envelope.is_object());
    EXPECT_EQ(envelope["version"], "0.0.1.0");
    EXPECT_EQ(envelope["compressed"], true);

    const fs::path packed = data.Path() / "bucket.b64";
    std::ofstream(packed) << envelope["data"].get<std::string>();
    std::string table;
    // A pipeline's status is that of its last command, so the 0 expected here is gunzip's.
    ASSERT_EQ(RunCommand("base64 -d " + Quote(packed.string()) + " | gunzip", table), 0) << table;
    nlohmann::json stats = nlohmann::json::parse(table, nullptr, false);
    ASSERT_TRUE(stats.is_object()) << table;
    EXPECT_EQ(stats["stats_boot_count"], 2);
    EXPECT_EQ(stats["stats_boot_count_this_version"], 1);
    EXPECT_EQ(stats["original_install_version"], "0.0.1.0");
}

}  // namespace
