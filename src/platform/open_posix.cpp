// Opening files on POSIX: the process's standard descriptors, the places
// of paths, the game's files for reading, and a run's bulletins, each
// opened in a few named steps that gather what decision.h decides from.
//
// Each bulletin directory is held with flock on its own descriptor, so
// that two runs never interleave their renames, even of bulletins that do
// not exist yet; the run that holds it first sweeps what killed runs left.
#include "platform/commit.h"
#include "platform/decision.h"
#include "platform/file_system.h"
#include "platform/files.h"
#include "platform/ownership.h"
#include "platform/posix_io.h"

#include <csignal>
#include <sys/file.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/statfs.h>
#endif

namespace platform {

namespace {

using namespace posix;

// A bulletin's directory, opened to hold it and to make and rename files
// in it. A root run follows no link another user may have planted on the
// way. One the run may enter but not read (mode 0300) is opened as a path
// only (unlisted): names can be looked up, made and renamed in it, but it
// cannot be locked, listed or synced. -1 with why and error (the errno, 0
// for a refusal) on a failure.
int openDirectory(const Path& directory, Message& why, int& error, bool& unlisted)
{
    unlisted = false;
    if (runsAsRoot())
        return static_cast<int>(openBulletinDirectory(directory.c_str(), why, error));
    int fd = openAt(AT_FDCWD, directory.c_str(), O_RDONLY | O_DIRECTORY);
#ifdef O_PATH
    if (fd < 0 && errno == EACCES) {
        fd = openAt(AT_FDCWD, directory.c_str(), O_PATH | O_DIRECTORY);
        if (fd >= 0)
            unlisted = true;
        else
            errno = EACCES;
    }
#endif
    if (fd < 0) {
        error = errno;
        why = reason();
    }
    return fd;
}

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

Owned ownedOf(const struct stat& st)
{
    return {static_cast<unsigned>(st.st_mode & 07777), static_cast<unsigned long>(st.st_uid),
            static_cast<unsigned long>(st.st_gid)};
}

// The status of an open file, and whether it is a mount point of its own
// (a bind-mounted file), which no rename can replace: one call where the
// kernel tells both.
bool statusOf(int fd, struct stat& st, bool& mountRoot)
{
    mountRoot = false;
#if defined(__linux__) && defined(STATX_ATTR_MOUNT_ROOT)
    struct statx x;
    const unsigned wanted = STATX_TYPE | STATX_MODE | STATX_NLINK | STATX_UID | STATX_GID | STATX_INO;
    if (statx(fd, "", AT_EMPTY_PATH, wanted, &x) == 0 && (x.stx_mask & wanted) == wanted) {
        st = {};
        st.st_dev = makedev(x.stx_dev_major, x.stx_dev_minor);
        st.st_ino = static_cast<ino_t>(x.stx_ino);
        st.st_mode = x.stx_mode;
        st.st_nlink = static_cast<nlink_t>(x.stx_nlink);
        st.st_uid = x.stx_uid;
        st.st_gid = x.stx_gid;
        mountRoot = (x.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) && (x.stx_attributes & STATX_ATTR_MOUNT_ROOT);
        return true;
    }
#endif
    return fstat(fd, &st) == 0;
}

// Whether the directory's file system takes names that differ only in
// case for one name.
bool foldsCase(int dir)
{
#ifdef __linux__
    struct statfs fs;
    if (fstatfs(dir, &fs) != 0)
        return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x4d44:      // FAT (msdos, vfat)
    case 0x2011bab0:  // exFAT
        return true;
    case 0xef53:      // ext4 and f2fs: a directory may fold case
    case 0xf2f52010: {
        int flags = 0;
        return ioctl(dir, FS_IOC_GETFLAGS, &flags) == 0 && (flags & 0x40000000) != 0;  // FS_CASEFOLD_FL
    }
    default:
        return false;
    }
#else
    (void)dir;
    return false;
#endif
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

FileType typeOf(const struct stat& st)
{
    if (S_ISLNK(st.st_mode))
        return FileType::SymbolicLink;
    if (S_ISDIR(st.st_mode))
        return FileType::Directory;
    if (S_ISREG(st.st_mode))
        return FileType::Regular;
    if (S_ISCHR(st.st_mode))
        return FileType::CharDevice;
    return FileType::Other;
}

// What decideOutput() is told about a file and its directory.
ObservedOutput observed(const Owned& directory, const struct stat* file)
{
    ObservedOutput seen;
    seen.run = thisRun();
    seen.directory = directory;
    if (file != nullptr) {
        seen.type = typeOf(*file);
        seen.links = static_cast<unsigned long>(file->st_nlink);
        seen.owner = static_cast<unsigned long>(file->st_uid);
    }
    return seen;
}

// Why an output is refused, in the words a run shows.
Message refusal(const Decision& d, const char* path, const ObservedOutput& seen, std::string_view systemReason,
                const Path& directory)
{
    switch (d.why) {
    case Why::SymbolicLink:
        return Message(path).append(" is a symbolic link; name the file itself");
    case Why::IsDirectory:
        return Message(std::strerror(EISDIR));
    case Why::Special:
        return Message(path).append(" is neither a regular file nor a device");
    case Why::RootRule:
        return otherNamesReason(path, seen.links, "writes");
    case Why::DirectoryRefuses:
        return Message("the directory ").append(directory).append(" refuses new files: ").append(systemReason);
    default:
        return Message("refused");
    }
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

bool BulletinFile::open(const char* path, const BulletinFile* const* earlier, int earlierCount,
                        OpenFor purpose)
{
    discard();
    r_.error.clear();
    r_.leftover.clear();
    errorCode_ = 0;
    checking_ = purpose == OpenFor::Checking;
    const auto failErrno = [this] {
        const int e = errno;
        return fail(std::strerror(e), e);
    };
    // 1. The directory and the name in it. An earlier bulletin's directory
    // named the same way is the one held already: it is neither walked to
    // nor locked again (a check holds nothing, so shares nothing).
    SplitPath p;
    if (!split(path, p))
        return failErrno();
    if (p.name.empty() || p.name == "." || p.name == "..") {
        errno = *path == '\0' ? ENOENT : EISDIR;
        return failErrno();
    }
    const BulletinFile* sharer = nullptr;
    for (int i = 0; i < earlierCount && sharer == nullptr && !checking_; ++i) {
        const BulletinFile* e = earlier[i];
        if (e->isOpen() && e->r_.directory != kClosed && e->directoryHeld_ && e->directoryPath_ == p.directory)
            sharer = e;
    }
    if (sharer != nullptr) {
        const int shared = fcntl(fdOf(sharer->r_.directory), F_DUPFD_CLOEXEC, 3);
        if (shared < 0)
            return failErrno();
        r_.directory = shared;
        directoryOwned_ = sharer->directoryOwned_;
        r_.directoryDevice = sharer->r_.directoryDevice;
        r_.directoryInode = sharer->r_.directoryInode;
    } else {
        Message why;
        int whyCode = 0;
        bool unlisted = false;
        const int opened = openDirectory(p.directory, why, whyCode, unlisted);
        if (opened < 0)
            return fail(why, whyCode);
        r_.directory = opened;
        unlisted_ = unlisted;
        struct stat dirStatus;
        if (fstat(opened, &dirStatus) != 0)
            return failErrno();
        directoryOwned_ = ownedOf(dirStatus);
        r_.directoryDevice = static_cast<std::uint64_t>(dirStatus.st_dev);
        r_.directoryInode = static_cast<std::uint64_t>(dirStatus.st_ino);
    }
    const int dir = fdOf(r_.directory);
    directoryPath_ = p.directory;
    r_.target = p.name;

    // 2. What is there now, looked at without following a link.
    struct stat st;
    const bool exists = fstatat(dir, p.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    if (!exists && errno != ENOENT)
        return failErrno();
    place_ = placeFrom(r_.directoryDevice, r_.directoryInode, p.name, exists ? &st : nullptr);
    ObservedOutput seen = observed(directoryOwned_, exists ? &st : nullptr);
    Decision decision = decideOutput(seen);
    if (decision.outcome == Outcome::Refuse)
        return fail(refusal(decision, path, seen, "", p.directory), decision.why == Why::IsDirectory ? EISDIR : 0);

    // 3. One run at a time in a directory of files.
    if (sharer != nullptr) {
        place_.foldsCase = sharer->place_.foldsCase;
        unlisted_ = sharer->unlisted_;
        directoryLocked_ = sharer->directoryLocked_;
        directoryHeld_ = true;
        // The sharer swept the new files of killed runs; what earlier
        // versions left for this bulletin goes now.
        if (directoryLocked_)
            hostFileSystem().sweep(r_.directory, p.name, false);
    } else if (decision.outcome != Outcome::Device && !holdDirectory(earlier, earlierCount, p.name)) {
        return false;
    }
    r_.syncsDirectory = !unlisted_;

    // 4. A free name: a new file takes it.
    if (!exists) {
        r_.kind = Replacement::Kind::New;
        return startNewFile(path, seen, p.directory);
    }

    // 5. The file itself, held: opened for writing, though only a device or
    // a file written in place is written through it, so that a file that
    // may not be written is refused, as it always was.
    const int fd = openAt(dir, p.name.c_str(), O_WRONLY | O_NOFOLLOW);
    if (fd < 0)
        return errno == ELOOP ? fail(refusal({Outcome::Refuse, Why::SymbolicLink}, path, seen, "", p.directory))
                              : failErrno();
    r_.old = fd;
    struct stat held;
    bool mountRoot = false;
    if (!statusOf(fd, held, mountRoot))
        return failErrno();
    if (held.st_dev != st.st_dev || held.st_ino != st.st_ino)
        return fail("another program put a new file in its place at this moment; run again");
    seen = observed(directoryOwned_, &held);
    seen.ownMount = S_ISREG(held.st_mode) && (mountRoot || static_cast<std::uint64_t>(held.st_dev) != r_.directoryDevice);
    decision = decideOutput(seen);
    if (decision.outcome == Outcome::Refuse)
        return fail(refusal(decision, path, seen, "", p.directory));
    if (decision.outcome == Outcome::Device) {
        // A device is not a file that callers read back, so it is not
        // locked: two runs may both write to /dev/null.
        r_.kind = Replacement::Kind::Device;
        makeBlocking(fd);
        open_ = true;
        return true;
    }
    // A check only tells whether another program holds it, taking no lock.
    Message why;
    if (checking_) {
        if (heldByAnotherProgram(r_.old) == Holding::Held)
            return fail("Held by another program");
    } else {
        switch (hostFileSystem().lock(r_.old, why)) {
        case LockResult::Locked:
            break;
        case LockResult::Held:
            return fail("Held by another program");
        case LockResult::Unsupported:
        case LockResult::Failed:
            return failErrno();
        }
    }
    if (decision.outcome == Outcome::InPlace) {
        r_.kind = Replacement::Kind::InPlace;
        r_.why = decision.why;
        open_ = true;
        return true;
    }
    // 6. A new file to take the old one's name, looking as it does.
    r_.kind = Replacement::Kind::Replaced;
    r_.oldMode = held.st_mode & 07777;
    r_.oldOwner = static_cast<long>(held.st_uid);
    r_.oldGroup = static_cast<long>(held.st_gid);
    return startNewFile(path, seen, p.directory);
}

// The directory is held exclusively; one the run already holds for an
// earlier bulletin is held through that one's descriptor, since a second
// descriptor's flock would conflict. The run that takes the lock sweeps
// what killed runs left. A network file system may refuse to lock a
// directory at all: the run goes on, held off only by the locks on the
// bulletins. A check takes no lock (it tells whether another program holds
// one) and sweeps nothing; a directory opened as a path only is neither
// locked nor swept.
bool BulletinFile::holdDirectory(const BulletinFile* const* earlier, int earlierCount, const Path& name)
{
    const BulletinFile* holder = nullptr;
    for (int i = 0; i < earlierCount && holder == nullptr && !checking_; ++i) {
        const BulletinFile* e = earlier[i];
        if (e->isOpen() && !e->isCharDevice() && e->r_.directory != kClosed &&
            e->place_.device == place_.device && e->place_.inode == place_.inode)
            holder = e;
    }
    if (holder != nullptr) {
        const int shared = fcntl(fdOf(holder->r_.directory), F_DUPFD_CLOEXEC, 3);
        if (shared < 0) {
            const int e = errno;
            return fail(std::strerror(e), e);
        }
        closeHandle(r_.directory);
        r_.directory = shared;
        place_.foldsCase = holder->place_.foldsCase;
        unlisted_ = holder->unlisted_;
        directoryLocked_ = holder->directoryLocked_;
        directoryHeld_ = true;
        if (directoryLocked_)
            hostFileSystem().sweep(r_.directory, name, false);
        return true;
    }
    if (!unlisted_ && checking_) {
        if (heldByAnotherProgram(r_.directory) == Holding::Held)
            return fail("Held by another program");
    } else if (!unlisted_) {
        Message why;
        switch (hostFileSystem().lock(r_.directory, why)) {
        case LockResult::Locked:
            directoryLocked_ = true;
            hostFileSystem().sweep(r_.directory, name, true);
            break;
        case LockResult::Held:
            return fail("Held by another program");
        case LockResult::Unsupported:
            break;
        case LockResult::Failed:
            return fail(why, errno);
        }
    }
    place_.foldsCase = foldsCase(fdOf(r_.directory));
    directoryHeld_ = true;
    return true;
}

// The new file beside the old one, and, for a Replaced one, the old one's
// access on it before anything is written. Where the directory refuses a
// new file, or the new file cannot have that access, an old file that may
// be written is written in place; a new bulletin is refused. A check makes
// no file: whether the directory takes one is asked.
bool BulletinFile::startNewFile(const char* path, ObservedOutput seen, const Path& directory)
{
    bool refused = false;
    bool made = false;
    if (checking_) {
        made = faccessat(fdOf(r_.directory), ".", W_OK, AT_EACCESS) == 0;
        if (!made) {
            refused = errno == EACCES || errno == EPERM || errno == EROFS;
            r_.error = reason();
        }
    } else {
        made = makeNewFile(r_, hostFileSystem(), refused);
    }
    const int error = errno;
    if (made && r_.kind == Replacement::Kind::Replaced && !checking_) {
        switch (hostFileSystem().giveAccess(r_, r_.error)) {
        case FileSystem::Access::Given:
            break;
        case FileSystem::Access::Refused:
            seen.accessNotCopied = true;
            made = false;
            break;
        case FileSystem::Access::Failed:
            return fail(Message(r_.error), error);
        }
        if (!made) {
            // The new file goes at once; the old one is written in place.
            hostFileSystem().release(r_.file);
            if (r_.temporary.listed) {
                Message why;
                if (!hostFileSystem().remove(r_.directory, r_.temporary.name.c_str(), why))
                    r_.leftover = {r_.temporary.name, why};
                unlistTemporary(r_.temporary);
            }
            r_.temporary.name.clear();
            r_.unnamed = false;
        }
    }
    if (made) {
        open_ = true;
        return true;
    }
    if (!refused && !seen.accessNotCopied)
        return fail(Message(r_.error), error);
    seen.directoryRefusesNewFiles = refused;
    const Decision decision = decideOutput(seen);
    if (decision.outcome != Outcome::InPlace)
        return fail(refusal(decision, path, seen, Message(r_.error), directory));
    r_.error.clear();
    r_.kind = Replacement::Kind::InPlace;
    r_.why = decision.why;
    open_ = true;
    return true;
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
