// Locks and syncs on POSIX. DOS's "deny read and write" sharing mode
// becomes an exclusive, non-blocking flock(2) on the open descriptor: a
// second holder is refused at once instead of waited for.
#include "platform/posix_io.h"

#include <sys/file.h>

namespace platform {
namespace posix {

bool lockExclusive(int fd)
{
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

// (A network file system may refuse to lock a directory at all.)
bool locksNothing(int error)
{
    return error == EBADF || error == ENOLCK || error == EINVAL || error == ENOTSUP || error == EOPNOTSUPP;
}

bool syncFile(int fd)
{
    return fsync(fd) == 0;
}

void startSyncing(int fd)
{
#ifdef SYNC_FILE_RANGE_WRITE
    // Waited for in syncFile(); a failure shows there.
    sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#else
    (void)fd;
#endif
}

}  // namespace posix
}  // namespace platform
