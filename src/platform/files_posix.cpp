// POSIX file access. DOS's "deny read and write" sharing mode becomes an
// exclusive, non-blocking flock(2) on the open descriptor: a second holder
// is refused at once instead of waited for.
#include "platform/files.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

int fdOf(std::intptr_t handle)
{
    return static_cast<int>(handle);
}

FileId idOfStat(const struct stat& st)
{
    FileId id;
    id.valid = true;
    id.device = static_cast<std::uint64_t>(st.st_dev);
    id.inode = static_cast<std::uint64_t>(st.st_ino);
    return id;
}

bool lockExclusive(int fd)
{
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

// Opens without ever blocking: a FIFO with nobody at the other end must
// not hang an unattended run. The descriptor is switched back to blocking
// for its reads and writes.
int openNonBlocking(const char* path, int flags, mode_t mode)
{
    int fd;
    do {
        fd = ::open(path, flags | O_NONBLOCK | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    int fl = fcntl(fd, F_GETFL);
    if (fl >= 0)
        fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    return fd;
}

}  // namespace

bool sameFile(const FileId& a, const FileId& b)
{
    return a.valid && b.valid && a.device == b.device && a.inode == b.inode;
}

FileId fileIdOf(const char* path)
{
    struct stat st;
    if (::stat(path, &st) != 0)
        return FileId();
    return idOfStat(st);
}

bool InputFile::open(const char* path, Sharing sharing)
{
    close();
    int fd = openNonBlocking(path, O_RDONLY, 0);
    if (fd < 0)
        return false;
    struct stat st;
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode) ||
        (sharing == Sharing::DenyReadWrite && !lockExclusive(fd))) {
        ::close(fd);
        return false;
    }
    handle_ = fd;
    return true;
}

long InputFile::read(char* buf, std::size_t n)
{
    if (handle_ == kClosed)
        return -1;
    std::size_t got = 0;
    while (got < n) {
        ssize_t r = ::read(fdOf(handle_), buf + got, n - got);
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            return got > 0 ? static_cast<long>(got) : -1;
        if (r == 0)
            break;
        got += static_cast<std::size_t>(r);
    }
    return static_cast<long>(got);
}

void InputFile::rewind()
{
    if (handle_ != kClosed)
        ::lseek(fdOf(handle_), 0, SEEK_SET);
}

void InputFile::close()
{
    if (handle_ != kClosed) {
        ::close(fdOf(handle_));  // closing also drops the lock
        handle_ = kClosed;
    }
}

bool BulletinFile::open(const char* path)
{
    close();
    int fd = openNonBlocking(path, O_WRONLY | O_CREAT, 0666);
    if (fd < 0)
        return false;
    struct stat st;
    if (fstat(fd, &st) != 0) {
        ::close(fd);
        return false;
    }
    charDevice_ = S_ISCHR(st.st_mode);
    // A device is not a file that callers read back, so it is not locked:
    // two runs may both write to /dev/null.
    if (!charDevice_ && !lockExclusive(fd)) {
        ::close(fd);
        return false;
    }
    handle_ = fd;
    id_ = idOfStat(st);
    return true;
}

bool BulletinFile::truncate()
{
    if (handle_ == kClosed)
        return false;
    if (charDevice_)
        return true;
    return ::ftruncate(fdOf(handle_), 0) == 0;
}

bool BulletinFile::writeAll(const char* data, std::size_t n)
{
    if (handle_ == kClosed)
        return false;
    while (n > 0) {
        ssize_t w = ::write(fdOf(handle_), data, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        data += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

bool BulletinFile::close()
{
    if (handle_ == kClosed)
        return true;
    int r = ::close(fdOf(handle_));
    handle_ = kClosed;
    return r == 0;
}

}  // namespace platform
