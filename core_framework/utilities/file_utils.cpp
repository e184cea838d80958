/*
 * Writes and reads whole text files in binary mode, so line ends stay as given. Writing checks the
 * name, creates the folder, removes the old file and then writes the new one, stopping at the
 * first failure.
 */
#include "core_framework/utilities/file_utils.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/platform/log.h"

namespace BRCore {

namespace fs = std::filesystem;

namespace {

// Keeps the written file directly inside the given folder by refusing separators of either kind,
// the dot names and embedded NULs.
bool IsPlainFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\\') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

std::optional<std::string> ReadWhole(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    // Only the input stream is tested: inserting an empty file sets the fail bit on `buffer`, yet
    // it must read as "" and not as a failure.
    if (in.bad()) return std::nullopt;
    return std::move(buffer).str();
}

}  // namespace

bool FileUtils::CreateWriteTextFile(std::string_view folder, std::string_view fileName, std::string_view text) {
    if (!IsPlainFileName(fileName)) {
        engine::Log::Error("FileUtils: \"" + std::string(fileName) + "\" is not a plain file name");
        return false;
    }
    const fs::path dir(folder);
    const fs::path file = dir / fs::path(fileName);
    std::error_code ec;
    // An existing folder is no error, and an empty one is skipped, which leaves the path relative
    // to the working directory.
    if (!dir.empty()) fs::create_directories(dir, ec);
    if (ec) {
        engine::Log::Error("FileUtils: cannot create folder " + dir.string() + ": " + ec.message());
        return false;
    }
    // Removing a file that does not exist leaves `ec` clear, so a first write passes.
    fs::remove(file, ec);
    if (ec) {
        engine::Log::Error("FileUtils: cannot replace " + file.string() + ": " + ec.message());
        return false;
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing flushes the buffered text, so the check below also sees errors that appear only
    // then.
    out.close();
    if (!out) {
        engine::Log::Error("FileUtils: cannot write " + file.string());
        return false;
    }
    return true;
}

std::optional<std::string> FileUtils::ReadTextFile(std::string_view path) {
    if (path.empty()) return std::nullopt;
    if (auto text = ReadWhole(fs::path(path))) return text;
    return ReadWhole(fs::path(std::string(path) + ".txt"));
}

}  // namespace BRCore
