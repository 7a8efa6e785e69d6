// POSIX file access.
//
// DOS's "deny read and write" sharing mode becomes an exclusive,
// non-blocking flock(2) on the open descriptor: a second holder is refused
// at once instead of waited for. flock binds only those who ask for it, so
// a bulletin is never rewritten where callers read it: the new one is
// written to a file of its own in the same directory and renamed over the
// old name, which readers see happen all at once. On Linux the new file has
// no name at all until it is complete (O_TMPFILE), so not even SIGKILL can
// leave a piece of it behind; elsewhere it is created under a name that
// starts with a dot and ends in ".plorgraf-" and six letters.
#include "platform/files.h"
#include "platform/files_host.h"
#include "platform/ownership.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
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

void closeHandle(std::intptr_t& handle)
{
    if (handle != kClosed) {
        ::close(fdOf(handle));
        handle = kClosed;
    }
}

const char* reason()
{
    return std::strerror(errno);
}

bool lockExclusive(int fd)
{
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

// Every open is non-blocking: a FIFO with nobody at the other end must not
// hang an unattended run, and O_NONBLOCK changes nothing for the reads and
// writes of a regular file.
int openAt(int dir, const char* path, int flags, mode_t mode = 0)
{
    int fd;
    do {
        fd = ::openat(dir, path, flags | O_NONBLOCK | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// A device is written like a file: a write waits until the device took it.
void makeBlocking(int fd)
{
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
        if (w == 0) {
            errno = EIO;
            return false;
        }
        data += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

// A path as its directory and the name in it; false, with errno set, for
// a path too long to be kept.
struct SplitPath {
    Path directory;
    Path name;
};
bool split(const char* path, SplitPath& p)
{
    const std::size_t length = std::strlen(path);
    if (length > kMaxPathLength) {
        errno = ENAMETOOLONG;
        return false;
    }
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

// A root run follows no link another user may have planted on the way.
int openDirectory(const Path& directory, Message& why)
{
    if (runsAsRoot())
        return static_cast<int>(openBulletinDirectory(directory.c_str(), why));
    const int fd = openAt(AT_FDCWD, directory.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        why = reason();
    return fd;
}

// The place of name in dir, from the directory's status and the file's
// (when there is one).
FilePlace placeFrom(const struct stat& dir, const Path& name, const struct stat* file)
{
    FilePlace place;
    place.valid = true;
    place.device = static_cast<std::uint64_t>(dir.st_dev);
    place.inode = static_cast<std::uint64_t>(dir.st_ino);
    place.name = name;
    if (file != nullptr) {
        place.exists = true;
        place.fileDevice = static_cast<std::uint64_t>(file->st_dev);
        place.fileInode = static_cast<std::uint64_t>(file->st_ino);
    }
    return place;
}

using TempName = Text<kMaxPathLength + 32>;

// Six letters for the name of a temporary file, different on every call.
void appendTempSuffix(TempName& s)
{
    static unsigned long counter = 0;
    static unsigned long pid = 0;
    if (pid == 0)
        pid = static_cast<unsigned long>(getpid());
    unsigned long v = pid * 2654435761ul ^
                      static_cast<unsigned long>(time(nullptr)) ^ ++counter * 40503ul;
    for (int i = 0; i < 6; ++i, v /= 26)
        s += static_cast<char>('a' + v % 26);
}

TempName tempNameFor(const Path& name)
{
    TempName temp(".");
    temp.append(name).append(".plorgraf-");
    appendTempSuffix(temp);
    return temp;
}

}  // namespace

void prepareProcess()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) < 0 && errno == EBADF) {
            // The lowest free descriptor is the one that was closed.
            if (::openat(AT_FDCWD, "/dev/null", O_RDWR) < 0)
                break;
        }
    }
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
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
        places[i] = placeFrom(dir, p.name, fstatat(AT_FDCWD, paths[i], &file, 0) == 0 ? &file : nullptr);
    }
}

bool sameFileName(std::string_view a, std::string_view b)
{
    return a == b;
}

bool InputFile::open(const char* path, Sharing sharing, Accept accept)
{
    close();
    error_.clear();
    const bool regularOnly = accept == Accept::RegularFileOnly;
    int fd = openAt(AT_FDCWD, path, O_RDONLY | (regularOnly ? O_NOFOLLOW : 0));
    if (fd < 0) {
        error_ = errno == ELOOP && regularOnly ? "A symbolic link" : reason();
        return false;
    }
    struct stat st;
    if (fstat(fd, &st) != 0) {
        error_ = reason();
    } else if (S_ISDIR(st.st_mode)) {
        error_ = std::strerror(EISDIR);
    } else if (regularOnly && !S_ISREG(st.st_mode)) {
        error_ = "Not a regular file";
    } else if (regularOnly && st.st_nlink > 1 && runsAsRoot()) {
        error_ = otherNamesReason(path, static_cast<unsigned long>(st.st_nlink), "reads");
    } else if (sharing == Sharing::DenyReadWrite && !lockExclusive(fd)) {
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

void InputFile::rewind()
{
    if (handle_ != kClosed)
        ::lseek(fdOf(handle_), 0, SEEK_SET);
}

void InputFile::close()
{
    closeHandle(handle_);  // closing also drops the lock
}

bool BulletinFile::fail(std::string_view why)
{
    error_ = why;
    discard();
    return false;
}

bool BulletinFile::open(const char* path)
{
    discard();
    error_.clear();
    writeFailed_ = false;
    SplitPath p;
    if (!split(path, p))
        return fail(reason());
    if (p.name.empty() || p.name == "." || p.name == "..") {
        errno = *path == '\0' ? ENOENT : EISDIR;
        return fail(reason());
    }
    Message why;
    int dir = openDirectory(p.directory, why);
    if (dir < 0)
        return fail(why);
    directory_ = dir;
    struct stat dirStatus;
    if (fstat(dir, &dirStatus) != 0)
        return fail(reason());

    struct stat st;
    if (fstatat(dir, p.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT)
            return fail(reason());
        place_ = placeFrom(dirStatus, p.name, nullptr);
        kind_ = Kind::New;
        state_ = State::Open;
        return openNewFile() || fail(error_);
    }
    place_ = placeFrom(dirStatus, p.name, &st);
    const auto symbolicLink = [path] { return Message(path).append(" is a symbolic link; name the file itself"); };
    if (S_ISLNK(st.st_mode))
        return fail(symbolicLink());
    if (S_ISDIR(st.st_mode))
        return fail(std::strerror(EISDIR));
    if (!S_ISREG(st.st_mode) && !S_ISCHR(st.st_mode))
        return fail(Message(path).append(" is neither a regular file nor a device"));
    // Opened for writing, though only a device is written through it: a
    // file that may not be written is refused, as it always was.
    int fd = openAt(dir, p.name.c_str(), O_WRONLY | O_NOFOLLOW);
    if (fd < 0)
        return fail(errno == ELOOP ? symbolicLink() : reason());
    old_ = fd;
    struct stat held;
    if (fstat(fd, &held) != 0)
        return fail(reason());
    if (held.st_dev != st.st_dev || held.st_ino != st.st_ino)
        return fail("the file changed while it was opened");
    if (held.st_nlink > 1 && runsAsRoot())
        return fail(otherNamesReason(path, static_cast<unsigned long>(held.st_nlink), "writes"));
    state_ = State::Open;
    if (S_ISCHR(held.st_mode)) {
        // A device is not a file that callers read back, so it is not
        // locked: two runs may both write to /dev/null.
        kind_ = Kind::Device;
        makeBlocking(fd);
        return true;
    }
    if (!lockExclusive(fd))
        return fail(errno == EWOULDBLOCK ? "Held by another program" : reason());
    if (held.st_nlink > 1) {
        kind_ = Kind::InPlace;
        return true;
    }
    kind_ = Kind::Replaced;
    oldMode_ = held.st_mode & 07777;
    oldOwner_ = static_cast<long>(held.st_uid);
    oldGroup_ = static_cast<long>(held.st_gid);
    return openNewFile() || fail(error_);
}

// The new file, made beside the old one and, when there is an old one, with
// its permission bits and, where the process may give them away, its owner
// and group. A new bulletin gets 0666 less the umask, as any new file.
bool BulletinFile::openNewFile()
{
    const int dir = fdOf(directory_);
    int fd = -1;
#ifdef O_TMPFILE
    fd = openAt(dir, ".", O_TMPFILE | O_WRONLY, 0666);
    if (fd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        error_ = reason();
        return false;
    }
#endif
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        tempName_ = tempNameFor(place_.name);
        fd = openAt(dir, tempName_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
        if (fd < 0 && errno != EEXIST) {
            tempName_.clear();
            error_ = reason();
            return false;
        }
    }
    if (fd < 0) {
        tempName_.clear();
        error_ = reason();
        return false;
    }
    new_ = fd;
    if (kind_ == Kind::Replaced) {
        // Owner first: a change of owner clears the set-ID bits.
        const uid_t owner = static_cast<uid_t>(oldOwner_);
        const gid_t group = static_cast<gid_t>(oldGroup_);
        if (fchown(fd, owner, group) != 0)
            (void)!fchown(fd, static_cast<uid_t>(-1), group);
        if (fchmod(fd, static_cast<mode_t>(oldMode_)) != 0) {
            error_ = reason();
            return false;
        }
    }
    return true;
}

bool writeToHandle(std::intptr_t handle, const char* data, std::size_t n, Message& why)
{
    if (writeWhole(fdOf(handle), data, n))
        return true;
    why = reason();
    return false;
}

bool BulletinFile::prepare()
{
    if (state_ != State::Open || writeFailed_)
        return false;
    if (kind_ == Kind::Device) {
        state_ = State::Prepared;
        return true;
    }
    if (kind_ == Kind::InPlace) {
        // Written last, in commit(): the one bulletin a failure there can cut.
        state_ = State::Prepared;
        return true;
    }
    const int fd = fdOf(new_);
    if (fsync(fd) != 0)
        return fail(reason());
    if (tempName_.empty()) {
        // Give the unnamed file a name of its own; only rename may put it
        // over the bulletin, since linkat never replaces a name.
        for (int attempt = 0; tempName_.empty() && attempt < 100; ++attempt) {
            const TempName name = tempNameFor(place_.name);
            int r = linkat(fd, "", fdOf(directory_), name.c_str(), AT_EMPTY_PATH);
            if (r != 0 && errno != EEXIST) {
                // Without the privilege AT_EMPTY_PATH asks for, the file is
                // named through its descriptor's link in /proc.
                const Text<32> procPath = Text<32>("/proc/self/fd/").appendNumber(fd);
                r = linkat(AT_FDCWD, procPath.c_str(), fdOf(directory_), name.c_str(), AT_SYMLINK_FOLLOW);
            }
            if (r == 0)
                tempName_ = name;
            else if (errno != EEXIST)
                return fail(reason());
        }
        if (tempName_.empty())
            return fail(reason());
    }
    int r = ::close(fd);
    new_ = kClosed;
    if (r != 0)
        return fail(reason());
    state_ = State::Prepared;
    return true;
}

bool BulletinFile::commit()
{
    if (state_ != State::Prepared)
        return false;
    bool ok = true;
    if (kind_ == Kind::InPlace) {
        const int fd = fdOf(old_);
        ok = ftruncate(fd, 0) == 0 && lseek(fd, 0, SEEK_SET) == 0 &&
             writeWhole(fd, inPlace_.data(), inPlace_.size()) && fsync(fd) == 0;
    } else if (kind_ != Kind::Device) {
        const int dir = fdOf(directory_);
        ok = renameat(dir, tempName_.c_str(), dir, place_.name.c_str()) == 0;
        if (ok)
            tempName_.clear();
    }
    if (!ok)
        return fail(reason());
    state_ = State::Committed;
    return true;
}

bool BulletinFile::syncDirectory()
{
    if (state_ != State::Committed)
        return false;
    const bool renamed = kind_ == Kind::New || kind_ == Kind::Replaced;
    if (renamed && fsync(fdOf(directory_)) != 0)
        return fail(reason());
    // The old file was only held, never written through (or it was synced
    // in commit()): closing it has nothing left to report.
    discard();
    return true;
}

void BulletinFile::discard()
{
    closeHandle(new_);
    if (!tempName_.empty()) {
        unlinkat(fdOf(directory_), tempName_.c_str(), 0);
        tempName_.clear();
    }
    closeHandle(old_);
    closeHandle(directory_);
    inPlace_.clear();
    state_ = State::Closed;
}

}  // namespace platform
