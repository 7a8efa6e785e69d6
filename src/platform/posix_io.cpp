/*
 * Opens and writes descriptors, retrying when a signal interrupts the call, and splits paths by
 * their text alone, without asking the file system.
 */
#include "platform/posix_io.h"

namespace platform {
namespace posix {

int openAt(int dir, const char* path, int flags, mode_t mode)
{
    int fd;
    do {
        fd = ::openat(dir, path, flags | O_NONBLOCK | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

void makeBlocking(int fd)
{
    // Keeps the other status flags; if they cannot be read, nothing is changed.
    int fl = fcntl(fd, F_GETFL);
    if (fl >= 0)
        fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
}

bool writeWhole(int fd, const char* data, std::size_t n)
{
    while (n > 0) {
        ssize_t w = ::write(fd, data, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w < 0)
            return false;
        // A write that returns 0 sets no errno and could repeat forever, so it ends as EIO.
        if (w == 0) {
            errno = EIO;
            return false;
        }
        data += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

bool split(const char* path, SplitPath& p)
{
    const std::size_t length = std::strlen(path);
    if (length > kMaxPathLength) {
        errno = ENAMETOOLONG;
        return false;
    }
    // Ends just past the last '/': "/a/b" gives 3, so "/a" and "b"; "/b" gives 1, so "/" and "b";
    // "a/" leaves the name empty.
    std::size_t slash = length;
    while (slash > 0 && path[slash - 1] != '/')
        --slash;
    const std::string_view name(path + slash, length - slash);
    if (slash == 0)
        p = {".", name};
    else if (slash == 1)
        p = {"/", name};
    else
        p = {std::string_view(path, slash - 1), name};
    return true;
}

}  // namespace posix
}  // namespace platform
