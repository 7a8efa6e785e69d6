// The calls SQLite makes on the history's open files, on Linux: reads and
// writes that go on until they are whole, syncs that wait for the disk
// (the first of a file made here syncs its directory too), and SQLite's
// locks as open file description locks (sqlite_vfs.h says why).
#include "platform/sqlite_file_posix.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix_io.h"

namespace platform {
namespace sqlitefile {

namespace {

// SQLITE_BUSY for a lock another holds, code for the system's failure.
int busyOr(File& file, int code)
{
    if (errno == EAGAIN || errno == EACCES)
        return SQLITE_BUSY;
    file.owner->failed(file.name.c_str(), "lock", errno);
    return code;
}

int closeFile(sqlite3_file* f)
{
    File& file = fileOf(f);
    if (file.fd >= 0)
        ::close(file.fd);  // its locks go with it
    file.fd = -1;
    return SQLITE_OK;
}

int readFile(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset)
{
    File& file = fileOf(f);
    char* bytes = static_cast<char*>(buffer);
    const std::size_t wanted = static_cast<std::size_t>(amount);
    std::size_t got = 0;
    while (got < wanted) {
        const ssize_t r = pread(file.fd, bytes + got, wanted - got, static_cast<off_t>(offset + got));
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0) {
            file.owner->failed(file.name.c_str(), "read", errno);
            return SQLITE_IOERR_READ;
        }
        if (r == 0)
            break;
        got += static_cast<std::size_t>(r);
    }
    if (got == wanted)
        return SQLITE_OK;
    std::memset(bytes + got, 0, wanted - got);
    return SQLITE_IOERR_SHORT_READ;
}

int writeFile(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset)
{
    File& file = fileOf(f);
    const char* bytes = static_cast<const char*>(buffer);
    std::size_t done = 0;
    while (done < static_cast<std::size_t>(amount)) {
        const ssize_t w = pwrite(file.fd, bytes + done, static_cast<std::size_t>(amount) - done,
                                 static_cast<off_t>(offset + done));
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0) {
            const int error = w < 0 ? errno : EIO;
            file.owner->failed(file.name.c_str(), "write", error);
            return error == ENOSPC || error == EDQUOT ? SQLITE_FULL : SQLITE_IOERR_WRITE;
        }
        done += static_cast<std::size_t>(w);
    }
    return SQLITE_OK;
}

int truncateFile(sqlite3_file* f, sqlite3_int64 size)
{
    File& file = fileOf(f);
    if (ftruncate(file.fd, static_cast<off_t>(size)) == 0)
        return SQLITE_OK;
    file.owner->failed(file.name.c_str(), "truncate", errno);
    return SQLITE_IOERR_TRUNCATE;
}

int syncFile(sqlite3_file* f, int flags)
{
    (void)flags;  // every sync waits for the disk
    File& file = fileOf(f);
    if (!posix::syncFile(file.fd)) {
        file.owner->failed(file.name.c_str(), "sync", errno);
        return SQLITE_IOERR_FSYNC;
    }
    if (file.made && !file.directorySynced) {
        if (!posix::syncFile(file.owner->directoryHandle())) {
            file.owner->failed("the history's directory", "sync", errno);
            return SQLITE_IOERR_DIR_FSYNC;
        }
        file.directorySynced = true;
    }
    return SQLITE_OK;
}

int fileSize(sqlite3_file* f, sqlite3_int64* size)
{
    File& file = fileOf(f);
    struct stat st;
    if (fstat(file.fd, &st) != 0) {
        file.owner->failed(file.name.c_str(), "look at", errno);
        return SQLITE_IOERR_FSTAT;
    }
    *size = st.st_size;
    return SQLITE_OK;
}

// A reader's lock, after which the file must still have its name: a
// database removed or renamed over meanwhile is no longer the history.
int lockShared(File& file)
{
    // The pending byte first: a writer waiting for the readers to finish
    // holds it, and no new reader starts meanwhile.
    if (!lockBytes(file.fd, F_RDLCK, kPendingByte, 1))
        return busyOr(file, SQLITE_IOERR_RDLOCK);
    const bool shared = lockBytes(file.fd, F_RDLCK, kSharedFirst, kSharedSize);
    const int error = errno;
    lockBytes(file.fd, F_UNLCK, kPendingByte, 1);
    if (!shared) {
        errno = error;
        return busyOr(file, SQLITE_IOERR_RDLOCK);
    }
    struct stat st;
    if (fstat(file.fd, &st) != 0 || st.st_nlink == 0) {
        lockBytes(file.fd, F_UNLCK, 0, 0);
        file.owner->refuse(file.name.c_str(), "was removed or replaced while the run had it open");
        return SQLITE_IOERR_LOCK;
    }
    file.lock = SQLITE_LOCK_SHARED;
    return SQLITE_OK;
}

int lockFile(sqlite3_file* f, int level)
{
    File& file = fileOf(f);
    if (file.lock >= level)
        return SQLITE_OK;
    if (level == SQLITE_LOCK_SHARED)
        return lockShared(file);
    if (level == SQLITE_LOCK_RESERVED) {
        if (!lockBytes(file.fd, F_WRLCK, kReservedByte, 1))
            return busyOr(file, SQLITE_IOERR_LOCK);
        file.lock = SQLITE_LOCK_RESERVED;
        return SQLITE_OK;
    }
    // Pending, then exclusive once the last reader is gone.
    if (file.lock < SQLITE_LOCK_PENDING) {
        if (!lockBytes(file.fd, F_WRLCK, kPendingByte, 1))
            return busyOr(file, SQLITE_IOERR_LOCK);
        file.lock = SQLITE_LOCK_PENDING;
    }
    if (level == SQLITE_LOCK_EXCLUSIVE) {
        if (!lockBytes(file.fd, F_WRLCK, kSharedFirst, kSharedSize))
            return busyOr(file, SQLITE_IOERR_LOCK);
        file.lock = SQLITE_LOCK_EXCLUSIVE;
    }
    return SQLITE_OK;
}

int unlockFile(sqlite3_file* f, int level)
{
    File& file = fileOf(f);
    if (file.lock <= level)
        return SQLITE_OK;
    if (level == SQLITE_LOCK_SHARED) {
        if (file.lock == SQLITE_LOCK_EXCLUSIVE && !lockBytes(file.fd, F_RDLCK, kSharedFirst, kSharedSize)) {
            file.owner->failed(file.name.c_str(), "lock", errno);
            return SQLITE_IOERR_RDLOCK;
        }
        if (!lockBytes(file.fd, F_UNLCK, kPendingByte, 2)) {
            file.owner->failed(file.name.c_str(), "unlock", errno);
            return SQLITE_IOERR_UNLOCK;
        }
        file.lock = SQLITE_LOCK_SHARED;
        return SQLITE_OK;
    }
    if (!lockBytes(file.fd, F_UNLCK, 0, 0)) {
        file.owner->failed(file.name.c_str(), "unlock", errno);
        return SQLITE_IOERR_UNLOCK;
    }
    file.lock = SQLITE_LOCK_NONE;
    return SQLITE_OK;
}

int checkReservedLock(sqlite3_file* f, int* reserved)
{
    File& file = fileOf(f);
    if (file.lock >= SQLITE_LOCK_RESERVED) {
        *reserved = 1;
        return SQLITE_OK;
    }
    struct flock l = {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    l.l_start = kReservedByte;
    l.l_len = 1;
    if (fcntl(file.fd, F_OFD_GETLK, &l) != 0) {
        file.owner->failed(file.name.c_str(), "look at the locks of", errno);
        return SQLITE_IOERR_CHECKRESERVEDLOCK;
    }
    *reserved = l.l_type != F_UNLCK;
    return SQLITE_OK;
}

int fileControl(sqlite3_file*, int, void*)
{
    return SQLITE_NOTFOUND;
}

int sectorSize(sqlite3_file*)
{
    return 4096;
}

// No promise about the disk: SQLite journals and syncs as for the worst.
int deviceCharacteristics(sqlite3_file*)
{
    return 0;
}

const sqlite3_io_methods kMethods = {
    1, closeFile, readFile, writeFile, truncateFile, syncFile, fileSize, lockFile, unlockFile,
    checkReservedLock, fileControl, sectorSize, deviceCharacteristics,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};


}  // namespace

const sqlite3_io_methods& methods()
{
    return kMethods;
}

bool lockBytes(int fd, short type, off_t start, off_t length)
{
    struct flock l = {};
    l.l_type = type;
    l.l_whence = SEEK_SET;
    l.l_start = start;
    l.l_len = length;
    while (fcntl(fd, F_OFD_SETLK, &l) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}


}  // namespace sqlitefile
}  // namespace platform
