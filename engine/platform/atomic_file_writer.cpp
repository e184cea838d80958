/*
 * Replaces a file by filling a temporary one beside it and renaming that over the target. Write
 * checks the path and hands the work to an Attempt on its stack, whose Run goes through the stages
 * in order and stops at the first failure. The Attempt's destructor then closes and deletes
 * whatever Run still owned. The order matters: the content must be on disk before the rename makes
 * it visible.
 */
#include "engine/platform/atomic_file_writer.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/platform/log.h"

namespace engine {

namespace fs = std::filesystem;

const char* AtomicWriteStageName(AtomicWriteStage stage) {
    switch (stage) {
    case AtomicWriteStage::TemporaryCreated: return "temporary created";
    case AtomicWriteStage::TemporaryWritten: return "temporary written";
    case AtomicWriteStage::TemporarySynced: return "temporary synced";
    case AtomicWriteStage::Renamed: return "renamed";
    case AtomicWriteStage::FolderSynced: return "folder synced";
    }
    return "?";
}

namespace {

// Owns the descriptor while m_fd is not -1 and the temporary file while m_temporary is not empty.
// Run gives up each by resetting its member.
class Attempt {
public:
    Attempt(const fs::path& target, const AtomicFileWriter::StageHook& hook) : m_target(target), m_hook(hook) {}

    ~Attempt() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
        if (!m_temporary.empty()) {
            ::unlink(m_temporary.c_str());
        }
    }

    // Returns false so that callers can log and leave in one statement. An error of 0 means there
    // is no errno text to add.
    bool Fail(const std::string& what, int error) {
        Log::Error("atomic write of " + m_target.string() + ": " + what +
                   (error != 0 ? std::string(": ") + std::strerror(error) : std::string()));
        return false;
    }

    bool Passed(AtomicWriteStage stage) {
        // An empty hook lets every stage pass.
        if (m_hook && !m_hook(stage)) {
            return Fail(std::string("interrupted after stage '") + AtomicWriteStageName(stage) + "'", 0);
        }
        return true;
    }

    bool Run(std::string_view contents, mode_t mode) {
        // A bare "a.txt" has no parent path, so "." is used and the pattern becomes
        // "./a.txt.tmp-XXXXXX". Staying in the target's folder matters because rename cannot cross
        // file systems.
        const fs::path folder = m_target.has_parent_path() ? m_target.parent_path() : fs::path(".");
        std::string pattern = (folder / m_target.filename()).string();
        pattern += AtomicFileWriter::TEMPORARY_INFIX;
        pattern += "XXXXXX";
        // mkstemp creates the file 0600 and O_EXCL, so nobody else can have
        // it open or have planted a link under that name.
        m_fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (m_fd < 0) {
            return Fail("cannot create a temporary file", errno);
        }
        // Set only after creation succeeded, when mkostemp has replaced the X's with the real
        // name.
        m_temporary = pattern;
        // Unlike a mode given to open, fchmod is not reduced by the umask.
        if (::fchmod(m_fd, mode) != 0) {
            return Fail("cannot set permissions", errno);
        }
        if (!Passed(AtomicWriteStage::TemporaryCreated)) {
            return false;
        }

        size_t written = 0;
        // A write may take fewer bytes than asked: if 4 of 10 are taken, the next call sends the
        // remaining 6. Empty contents skip the loop and give an empty file.
        while (written < contents.size()) {
            const ssize_t n = ::write(m_fd, contents.data() + written, contents.size() - written);
            if (n < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return Fail("write failed", errno);
            }
            written += static_cast<size_t>(n);
        }
        if (!Passed(AtomicWriteStage::TemporaryWritten)) {
            return false;
        }

        if (::fsync(m_fd) != 0) {
            return Fail("fsync failed", errno);
        }
        const int fd = m_fd;
        // Cleared before close, so the destructor cannot close the same number again, even when
        // close reports an error.
        m_fd = -1;
        if (::close(fd) != 0) {
            return Fail("close failed", errno);
        }
        if (!Passed(AtomicWriteStage::TemporarySynced)) {
            return false;
        }

        if (::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
            return Fail("rename failed", errno);
        }
        // The temporary name is gone after the rename, so the destructor must not unlink it.
        m_temporary.clear();
        if (!Passed(AtomicWriteStage::Renamed)) {
            return false;
        }

        // Without this the rename may be lost in a power cut even though the
        // file's content was flushed.
        const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folderFd < 0) {
            return Fail("cannot open the folder to flush it", errno);
        }
        const int syncResult = ::fsync(folderFd);
        // Saved because the close below may overwrite errno.
        const int syncError = errno;
        ::close(folderFd);
        if (syncResult != 0) {
            return Fail("fsync of the folder failed", syncError);
        }
        return Passed(AtomicWriteStage::FolderSynced);
    }

private:
    // References to the caller's arguments, so an Attempt must not outlive the Write call.
    const fs::path& m_target;
    const AtomicFileWriter::StageHook& m_hook;
    std::string m_temporary;
    int m_fd = -1;
};

} // namespace

bool AtomicFileWriter::Write(const fs::path& target, std::string_view contents, mode_t mode,
                             const StageHook& hook) {
    if (target.empty() || !target.has_filename()) {
        Log::Error("atomic write: no file name in '" + target.string() + "'");
        return false;
    }
    Attempt attempt(target, hook);
    return attempt.Run(contents, mode);
}

} // namespace engine
