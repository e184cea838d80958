#pragma once
// AtomicFileWriter: replaces a file so that, whatever happens, a reader sees
// either the complete old content or the complete new content. The content
// goes to a temporary file in the same folder, is flushed to the disk, and
// is then renamed over the target; the folder is flushed last so the rename
// itself survives a power cut. A failure at any stage removes the temporary
// file, leaves the old file untouched and answers false (logged).
//
// The stage hook is the seam for tests: it is called after each stage and
// answering false makes the write fail right there, as a crash or an I/O
// error would.

#include <filesystem>
#include <functional>
#include <string_view>
#include <sys/types.h>

namespace engine {

enum class AtomicWriteStage {
    TemporaryCreated,   // temporary file exists, empty
    TemporaryWritten,   // every byte written
    TemporarySynced,    // flushed and closed: complete, not yet renamed
    Renamed,            // the target now holds the new content
    FolderSynced,       // the rename is durable
};

const char* AtomicWriteStageName(AtomicWriteStage stage);

class AtomicFileWriter {
public:
    using StageHook = std::function<bool(AtomicWriteStage)>;

    // Temporary files are named "<target file name>.tmp-XXXXXX".
    static constexpr std::string_view TEMPORARY_INFIX = ".tmp-";

    // Writes `contents` to `target` with permission bits `mode` (owner-only
    // by default). The folder must exist.
    static bool Write(const std::filesystem::path& target, std::string_view contents, mode_t mode = 0600,
                      const StageHook& hook = {});
};

} // namespace engine
