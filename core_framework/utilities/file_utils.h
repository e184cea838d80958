#pragma once
// FileUtils: whole-file text writes and reads for tools (unit-test results).

#include <optional>
#include <string>
#include <string_view>

namespace BRCore {

class FileUtils {
public:
    // Creates `folder` when missing, replaces `folder`/`fileName` with
    // `text`. `fileName` must be a plain file name (no separator, not "."
    // or ".."). False (logged) on any failure.
    static bool CreateWriteTextFile(std::string_view folder, std::string_view fileName, std::string_view text);
    // The whole text at `path`, else at `path` + ".txt"; nullopt when neither
    // can be read.
    static std::optional<std::string> ReadTextFile(std::string_view path);
};

}  // namespace BRCore
