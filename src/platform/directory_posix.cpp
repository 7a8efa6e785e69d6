#include "platform/directory.h"

#include "platform/ownership.h"
#include "platform/posix_io.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

Message ReadDirectory::open(const char* path)
{
    return open(path, false);
}

Message ReadDirectory::openWhole(const char* path)
{
    return open(*path == '\0' ? "." : path, true);
}

Message ReadDirectory::open(const char* path, bool whole)
{
    close();
    if (*path == '\0') {
        handle_ = AT_FDCWD;
        open_ = fstatat(AT_FDCWD, ".", &status_, 0) == 0;
        return {};
    }
    // A run as root reads the score files only from a directory reached
    // through no link another user could have planted, as it writes
    // bulletins only into one; the files are then opened in it, so a
    // swap of the path afterwards changes nothing.
    int fd = -1;
    if (runsAsRoot()) {
        Message why;
        int error = 0;
        fd = static_cast<int>(openBulletinDirectory(path, why, error));
        if (fd < 0)
            return why;
    } else {
        fd = posix::openAt(AT_FDCWD, path, O_RDONLY | O_DIRECTORY);
#ifdef O_PATH
        // One that may be searched but not listed is read in by name.
        if (fd < 0 && errno == EACCES && !whole) {
            fd = posix::openAt(AT_FDCWD, path, O_PATH | O_DIRECTORY);
            if (fd < 0)
                errno = EACCES;
        }
#endif
        if (fd < 0)
            return std::strerror(errno);
    }
    handle_ = fd;
    open_ = fstat(fd, &status_) == 0;
    if (!open_)
        return std::strerror(errno);
    return {};
}

void ReadDirectory::close()
{
    if (handle_ != AT_FDCWD)
        posix::closeHandle(handle_);
    handle_ = kClosed;
    open_ = false;
}

bool ReadDirectory::openFile(InputFile& file, const char* name, Sharing sharing, Accept accept) const
{
    return file.openIn(open_ ? handle_ : AT_FDCWD, name, sharing, accept);
}

FilePlace ReadDirectory::placeOf(const char* name) const
{
    FilePlace place;
    struct stat st;
    if (!open_)
        return place;
    place.valid = true;
    place.device = static_cast<std::uint64_t>(status_.st_dev);
    place.inode = static_cast<std::uint64_t>(status_.st_ino);
    place.name = name;
    if (fstatat(posix::fdOf(handle_), name, &st, 0) == 0) {
        place.exists = true;
        place.fileDevice = static_cast<std::uint64_t>(st.st_dev);
        place.fileInode = static_cast<std::uint64_t>(st.st_ino);
    }
    return place;
}

}  // namespace platform
