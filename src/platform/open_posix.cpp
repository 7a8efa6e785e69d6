// Opening files on POSIX: the process's standard descriptors, the places
// of paths and the game's files for reading. (A run's bulletins are opened
// by the plan in open_plan.cpp, through the steps of observation_posix.cpp.)
#include "platform/files.h"
#include "platform/ownership.h"
#include "platform/posix_io.h"

#include <csignal>
#include <unistd.h>

namespace platform {

namespace {

using namespace posix;

// The place of name in the directory with that identity, with the file's
// (when there is one).
FilePlace placeFrom(std::uint64_t device, std::uint64_t inode, const Path& name, const struct stat* file)
{
    FilePlace place;
    place.valid = true;
    place.device = device;
    place.inode = inode;
    place.name = name;
    if (file != nullptr) {
        place.exists = true;
        place.fileDevice = static_cast<std::uint64_t>(file->st_dev);
        place.fileInode = static_cast<std::uint64_t>(file->st_ino);
    }
    return place;
}

// The failures of an open that are the file's own (not there, refused,
// held): a score file's message and default. Any other is the machine's.
bool theFilesOwnFailure(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
    case EACCES:
    case EPERM:
    case ELOOP:
    case EISDIR:
    case ENXIO:
    case ENODEV:
    case ENAMETOOLONG:
    case EWOULDBLOCK:
        return true;
    default:
        return false;
    }
}

// Who the run is does not change while it lasts: asked once.
RunAs thisRun()
{
    static const RunAs run = {runsAsRoot(), static_cast<unsigned long>(geteuid())};
    return run;
}

}  // namespace

bool prepareProcess()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) < 0 && errno == EBADF) {
            // The lowest free descriptor is the one that was closed.
            if (::openat(AT_FDCWD, "/dev/null", O_RDWR) < 0)
                return false;
        }
    }
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    return true;
}

FilePlace placeOf(const char* path)
{
    FilePlace place;
    placesOf(&path, 1, &place);
    return place;
}

void placesOf(const char* const* paths, int n, FilePlace* places)
{
    Path lastDirectory;
    struct stat dir;
    bool dirKnown = false;
    for (int i = 0; i < n; ++i) {
        places[i] = FilePlace();
        SplitPath p;
        if (!split(paths[i], p))
            continue;
        if (!dirKnown || p.directory != lastDirectory)
            dirKnown = fstatat(AT_FDCWD, p.directory.c_str(), &dir, 0) == 0;
        lastDirectory = p.directory;
        if (!dirKnown)
            continue;
        struct stat file;
        places[i] = placeFrom(static_cast<std::uint64_t>(dir.st_dev), static_cast<std::uint64_t>(dir.st_ino), p.name,
                              fstatat(AT_FDCWD, paths[i], &file, 0) == 0 ? &file : nullptr);
    }
}

bool InputFile::open(const char* path, Sharing sharing, Accept accept)
{
    return openIn(AT_FDCWD, path, sharing, accept);
}

// A file the operator names (AnyFile) is read through a link at its last
// name when it is named by path; one named in a judged directory is not.
bool InputFile::openIn(std::intptr_t directory, const char* path, Sharing sharing, Accept accept)
{
    close();
    error_.clear();
    machineFailure_ = false;
    const bool regularOnly = accept == Accept::RegularFileOnly;
    const bool noFollow = regularOnly || directory != AT_FDCWD;
    int fd = openAt(fdOf(directory), path, O_RDONLY | (noFollow ? O_NOFOLLOW : 0));
    if (fd < 0) {
        machineFailure_ = !theFilesOwnFailure(errno);
        error_ = errno == ELOOP && noFollow ? "A symbolic link" : reason();
        return false;
    }
    struct stat st;
    if (fstat(fd, &st) != 0) {
        machineFailure_ = true;
        error_ = reason();
    } else if (S_ISDIR(st.st_mode)) {
        error_ = std::strerror(EISDIR);
    } else if (regularOnly && !S_ISREG(st.st_mode)) {
        error_ = "Not a regular file";
    } else if (regularOnly && rootRefusal(thisRun(), static_cast<unsigned long>(st.st_nlink)) != RootRefusal::None) {
        error_ = otherNamesReason(path, static_cast<unsigned long>(st.st_nlink), "reads");
    } else if (sharing == Sharing::DenyReadWrite && !lockExclusive(fd)) {
        machineFailure_ = !theFilesOwnFailure(errno);
        error_ = errno == EWOULDBLOCK ? "Held by another program" : reason();
    } else {
        if (!S_ISREG(st.st_mode))
            makeBlocking(fd);
        handle_ = fd;
        return true;
    }
    ::close(fd);
    return false;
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
        if (r < 0) {
            error_ = reason();
            return -1;
        }
        if (r == 0)
            break;
        got += static_cast<std::size_t>(r);
    }
    return static_cast<long>(got);
}

bool InputFile::rewind()
{
    if (handle_ == kClosed || ::lseek(fdOf(handle_), 0, SEEK_SET) == 0)
        return true;
    error_ = reason();
    return false;
}

void InputFile::close()
{
    closeHandle(handle_);  // closing also drops the lock
}

Message currentDirectory()
{
    char path[Message::kCapacity + 1];
    return getcwd(path, sizeof path) != nullptr ? Message(path) : Message();
}

bool isRelativePath(const char* path)
{
    return path[0] != '/';
}

}  // namespace platform
