/*
 * Records which files get synced: fsync notes each descriptor's device and inode in a process-wide
 * set under a mutex, then makes the fsync system call directly. A SyncedFiles object clears the
 * set, and Contains stats a path and looks up its identity.
 */
#include "support/SyncedFiles.h"

#include <QFile>

#include <mutex>
#include <set>
#include <utility>

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

using FileId = std::pair<dev_t, ino_t>;

std::mutex& Guard()
{
    static std::mutex guard;
    return guard;
}

std::set<FileId>& Synced()
{
    static std::set<FileId> synced;
    return synced;
}

} // namespace

// Takes the place of the C library's fsync for the whole test program.
extern "C" int fsync(int fd)
{
    struct stat status {};
    // If fstat fails the sync still happens but is not recorded.
    if (fstat(fd, &status) == 0) {
        const std::lock_guard lock(Guard());
        Synced().insert({status.st_dev, status.st_ino});
    }
    return static_cast<int>(syscall(SYS_fsync, fd));
}

SyncedFiles::SyncedFiles()
{
    const std::lock_guard lock(Guard());
    Synced().clear();
}

bool SyncedFiles::Contains(const QString& path) const
{
    struct stat status {};
    if (stat(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    const std::lock_guard lock(Guard());
    return Synced().count({status.st_dev, status.st_ino}) > 0;
}
