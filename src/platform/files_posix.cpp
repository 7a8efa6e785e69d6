// POSIX file access.
//
// DOS's "deny read and write" sharing mode becomes an exclusive,
// non-blocking flock(2) on the open descriptor: a second holder is refused
// at once instead of waited for. flock binds only those who ask for it, so
// a bulletin is never rewritten where callers read it: the new one is
// written to a file of its own in the same directory and renamed over the
// old name, which readers see happen all at once. Each bulletin directory
// is held with flock on its own descriptor too, so that two runs never
// interleave their renames, even of bulletins that do not exist yet.
//
// On Linux the new file has no name at all until it is complete
// (O_TMPFILE); it gets one, ".plorgraf-" and eight characters, just before
// the rename, with the signals that stop a run held, so only SIGKILL or a
// power cut can leave one behind; the next run that holds the directory
// removes it, and nothing else: only a regular file of the run's own user,
// with no other name, whose name carries the check only the program gives
// it. Where the file system has no such files, the new file is created
// under such a name, with no access but its owner's (or the old
// bulletin's, which nobody but its readers has) until it is complete, and
// removed on every failure the program sees, a stopping signal included.
//
// A directory the run may write and enter but not list (mode 0300) is
// opened only to look names up in it: a bulletin there is still replaced
// whole, but the directory is neither locked, nor synced, nor swept.
#include "platform/files.h"
#include "platform/ownership.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/statfs.h>
#include <sys/xattr.h>
#endif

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

bool unsupportedLock(int error)
{
    return error == ENOTSUP || error == EOPNOTSUPP;
}

// A bulletin's directory, opened to hold it and to make and rename files
// in it. A root run follows no link another user may have planted on the
// way. One the run may enter but not read (mode 0300) is opened as a path
// only (unlisted): names can be looked up, made and renamed in it, but it
// cannot be locked, listed or synced. -1 with why and error (the errno)
// on a failure.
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

using TempName = Text<32>;

constexpr char kTempPrefix[] = ".plorgraf-";
constexpr std::size_t kTempPrefixLength = sizeof kTempPrefix - 1;
// Six characters drawn at random, then two that check them.
constexpr std::size_t kTempDrawn = 6;
constexpr std::size_t kTempLength = kTempDrawn + 2;
constexpr char kTempAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr unsigned kTempBase = sizeof kTempAlphabet - 1;

// The two characters that check the six drawn ones (FNV-1a, 1,296 values):
// a name a person chose, such as ".plorgraf-settings", passes one time in
// 1,296 at most, and the checks of the other rules below come on top.
void appendTempCheck(const char* drawn, TempName& name)
{
    std::uint32_t h = 2166136261u;
    for (std::size_t i = 0; i < kTempDrawn; ++i)
        h = (h ^ static_cast<unsigned char>(drawn[i])) * 16777619u;
    h %= kTempBase * kTempBase;
    name += kTempAlphabet[h / kTempBase];
    name += kTempAlphabet[h % kTempBase];
}

// A name for a new file: ".plorgraf-" and eight characters, different on
// every call. It has the same length whatever the bulletin's name, so it
// fits wherever the bulletin's does.
TempName newTempName()
{
    static unsigned long long counter = 0;
    struct timespec now = {};
    clock_gettime(CLOCK_REALTIME, &now);
    unsigned long long v = static_cast<unsigned long long>(getpid()) * 2654435761ull ^
                           static_cast<unsigned long long>(now.tv_nsec) * 40503ull ^
                           static_cast<unsigned long long>(now.tv_sec) ^
                           ++counter * 0x9E3779B97F4A7C15ull;
    TempName name(kTempPrefix);
    for (std::size_t i = 0; i < kTempDrawn; ++i, v /= kTempBase)
        name += kTempAlphabet[v % kTempBase];
    appendTempCheck(name.c_str() + kTempPrefixLength, name);
    return name;
}

// Whether a name is one newTempName() gives.
bool isTempName(const char* name)
{
    if (std::strlen(name) != kTempPrefixLength + kTempLength ||
        std::memcmp(name, kTempPrefix, kTempPrefixLength) != 0)
        return false;
    const char* drawn = name + kTempPrefixLength;
    for (std::size_t i = 0; i < kTempLength; ++i) {
        if (std::strchr(kTempAlphabet, drawn[i]) == nullptr)
            return false;
    }
    TempName expected;
    appendTempCheck(drawn, expected);
    return std::memcmp(drawn + kTempDrawn, expected.c_str(), 2) == 0;
}

// Whether a name is the new file of the bulletin named bulletin as earlier
// versions named it: a dot, the bulletin's name, ".plorgraf-" and six
// lower-case letters.
bool isEarlierTempName(const char* name, const Path& bulletin)
{
    const std::size_t n = std::strlen(name);
    if (n != 1 + bulletin.size() + kTempPrefixLength + 6 || name[0] != '.' ||
        std::memcmp(name + 1, bulletin.c_str(), bulletin.size()) != 0 ||
        std::memcmp(name + 1 + bulletin.size(), kTempPrefix, kTempPrefixLength) != 0)
        return false;
    for (const char* c = name + n - 6; *c != '\0'; ++c) {
        if (*c < 'a' || *c > 'z')
            return false;
    }
    return true;
}

// Removes what killed runs left in a directory this run holds, where no
// other run can be using those files now: the names newTempName() gives
// (with ours, when this run holds the directory's lock itself) and the
// earlier versions' names for the bulletin named bulletin. Only what the
// program can tell it made goes: a regular file (never a link, which
// unlinkat would remove, not follow) of the process's own user, with no
// other name. Another user's file, in a sticky directory or any other,
// stays, even for a root run.
void removeStaleTemporaries(int dir, const Path& bulletin, bool ours)
{
    int fd = openAt(dir, ".", O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return;
    DIR* d = fdopendir(fd);
    if (d == nullptr) {
        ::close(fd);
        return;
    }
    const uid_t me = geteuid();
    while (const dirent* entry = readdir(d)) {
        if (!(ours && isTempName(entry->d_name)) && !isEarlierTempName(entry->d_name, bulletin))
            continue;
        struct stat st;
        if (fstatat(dir, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            st.st_uid == me && st.st_nlink == 1)
            unlinkat(dir, entry->d_name, 0);
    }
    closedir(d);
}

// The named new files of the run, for a stopping signal to remove them
// before the run ends: a signal handler may only call what is safe there,
// so each is kept as a directory descriptor and a name of its own.
struct PendingFile {
    volatile std::sig_atomic_t used;
    int directory;
    char name[32];
};
// As many as a run writes files (bulletins, their screens and twins, and more).
PendingFile pendingFiles[32];
constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

void removePendingAndStop(int sig)
{
    for (PendingFile& f : pendingFiles) {
        if (f.used)
            unlinkat(f.directory, f.name, 0);
    }
    // The handler was reset on entry (SA_RESETHAND): the signal now does
    // what it would have done.
    raise(sig);
}

void watchForStopSignals()
{
    static bool watching = false;
    if (watching)
        return;
    watching = true;
    for (int sig : kStopSignals) {
        struct sigaction old = {};
        if (sigaction(sig, nullptr, &old) != 0 || old.sa_handler == SIG_IGN)
            continue;  // an ignored signal (nohup) stays ignored
        struct sigaction act = {};
        act.sa_handler = removePendingAndStop;
        sigemptyset(&act.sa_mask);
        act.sa_flags = SA_RESETHAND | SA_NODEFER;
        sigaction(sig, &act, nullptr);
    }
}

void addPendingFile(int dir, std::string_view name)
{
    watchForStopSignals();
    for (PendingFile& f : pendingFiles) {
        if (!f.used) {
            f.directory = dir;
            std::memcpy(f.name, name.data(), name.size());
            f.name[name.size()] = '\0';
            f.used = 1;
            return;
        }
    }
}

void dropPendingFile(int dir, std::string_view name)
{
    for (PendingFile& f : pendingFiles) {
        if (f.used && f.directory == dir && name == std::string_view(f.name))
            f.used = 0;
    }
}

// How an unnamed new file gets its name: through its descriptor
// (AT_EMPTY_PATH, where the process may), through its link in /proc, or
// not at all, and then the new file is made with a name from the start.
enum LinkMethod { kNamedFromTheStart, kThroughDescriptor, kThroughProc };

Text<32> procPathOf(int fd)
{
    return Text<32>("/proc/self/fd/").appendNumber(fd);
}

int linkUnnamed(int method, int fd, int dir, const char* name)
{
    if (method == kThroughDescriptor)
        return linkat(fd, "", dir, name, AT_EMPTY_PATH);
    return linkat(AT_FDCWD, procPathOf(fd).c_str(), dir, name, AT_SYMLINK_FOLLOW);
}

// Which way works here, asked once a run: a link to "." is always refused
// as a name that is taken, and only once the call itself is allowed, so
// the question makes no name.
int linkMethodFor(int fd, int dir)
{
    static int known = kNamedFromTheStart;
    if (known != kNamedFromTheStart)
        return known;
    for (int method : {kThroughDescriptor, kThroughProc}) {
        if (linkUnnamed(method, fd, dir, ".") != 0 && errno == EEXIST)
            return known = method;
    }
    return kNamedFromTheStart;
}

// A directory that refuses a new file, or a rename in it.
bool directoryRefuses(int error)
{
    return error == EACCES || error == EPERM || error == EROFS;
}

// Whether the file is a mount point of its own (a bind-mounted file),
// which no rename can replace.
bool isMountPoint(int fd, const struct stat& dir, const struct stat& file)
{
    if (file.st_dev != dir.st_dev)
        return true;
#if defined(__linux__) && defined(STATX_ATTR_MOUNT_ROOT)
    struct statx x;
    if (statx(fd, "", AT_EMPTY_PATH, 0, &x) == 0 && (x.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT))
        return (x.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
#else
    (void)fd;
#endif
    return false;
}

// In a sticky directory (/tmp) only the file's owner, the directory's and
// root may rename over a file.
bool stickyRefuses(const struct stat& dir, const struct stat& file)
{
    const uid_t me = geteuid();
    return (dir.st_mode & S_ISVTX) != 0 && me != 0 && file.st_uid != me && dir.st_uid != me;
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

// A permission change that a file system may refuse (EPERM, ENOSYS,
// EOPNOTSUPP: FAT through FUSE) is no failure when the file already has
// those permissions.
bool setMode(int fd, mode_t mode)
{
    if (fchmod(fd, mode) == 0)
        return true;
    const int error = errno;
    struct stat st;
    if ((error == EPERM || error == ENOSYS || error == EOPNOTSUPP) && fstat(fd, &st) == 0 &&
        (st.st_mode & 07777) == mode)
        return true;
    errno = error;
    return false;
}

#ifdef __linux__
constexpr char kAccessAcl[] = "system.posix_acl_access";
constexpr char kDefaultAcl[] = "system.posix_acl_default";

// Room for the largest extended attribute Linux has, and for the list of
// a file's attribute names.
char attributeValue[65536];
char attributeNames[65536];

bool unsupported(int error)
{
    return error == ENOTSUP || error == EOPNOTSUPP || error == ENOSYS;
}

// The old file's access ACL on the new one, or none when the old one had
// none (a default ACL of the directory may have given the new one one).
bool copyAccessAcl(int from, int to)
{
    const ssize_t n = fgetxattr(from, kAccessAcl, attributeValue, sizeof attributeValue);
    if (n >= 0)
        return fsetxattr(to, kAccessAcl, attributeValue, static_cast<std::size_t>(n), 0) == 0;
    if (errno != ENODATA && !unsupported(errno))
        return false;
    return fremovexattr(to, kAccessAcl) == 0 || errno == ENODATA || unsupported(errno);
}

// The old file's user.* attributes on the new one. One the process may
// not read (a file it may write but not read) is left out.
bool copyUserAttributes(int from, int to)
{
    const ssize_t listed = flistxattr(from, attributeNames, sizeof attributeNames);
    if (listed < 0)
        return unsupported(errno);
    for (ssize_t at = 0; at < listed;) {
        const char* name = attributeNames + at;
        at += static_cast<ssize_t>(std::strlen(name)) + 1;
        if (std::strncmp(name, "user.", 5) != 0)
            continue;
        const ssize_t n = fgetxattr(from, name, attributeValue, sizeof attributeValue);
        if (n < 0) {
            if (errno == ENODATA || errno == EACCES || errno == EPERM)
                continue;
            return false;
        }
        if (fsetxattr(to, name, attributeValue, static_cast<std::size_t>(n), 0) != 0)
            return false;
    }
    return true;
}

// The permission bits a new file made with mode 0666 gets in a directory
// with this default ACL (the umask does not apply then).
mode_t modeFromDefaultAcl(const unsigned char* acl, std::size_t n)
{
    unsigned user = 6, group = 6, mask = 8, other = 6;
    for (std::size_t at = 4; at + 8 <= n; at += 8) {
        const unsigned tag = acl[at] | acl[at + 1] << 8;
        const unsigned perm = (acl[at + 2] | acl[at + 3] << 8) & 7;
        switch (tag) {
        case 0x01: user = perm; break;
        case 0x04: group = perm; break;
        case 0x10: mask = perm; break;
        case 0x20: other = perm; break;
        default: break;
        }
    }
    if (mask != 8)
        group = mask;
    return static_cast<mode_t>((user << 6 | group << 3 | other) & 0666);
}
#endif

// The mode a new file gets in dir: 0666 less the umask, or what the
// directory's default ACL gives it.
mode_t newFileMode(int dir)
{
    const mode_t mask = umask(0);
    umask(mask);
#ifdef __linux__
    const ssize_t n = fgetxattr(dir, kDefaultAcl, attributeValue, sizeof attributeValue);
    if (n > 4)
        return modeFromDefaultAcl(reinterpret_cast<const unsigned char*>(attributeValue),
                                  static_cast<std::size_t>(n));
#else
    (void)dir;
#endif
    return 0666 & ~mask;
}

// The errors by which a file system says that a file cannot be given an
// owner, a mode, an ACL or an attribute (it has no such thing, the process
// may not, it is too big, there is no room for it), not that the machine
// failed.
bool accessRefused(int error)
{
    switch (error) {
    case EPERM:
    case EACCES:
    case ENOSYS:
    case EOPNOTSUPP:
#if defined(ENOTSUP) && ENOTSUP != EOPNOTSUPP
    case ENOTSUP:
#endif
    case E2BIG:
    case ERANGE:
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return true;
    default:
        return false;
    }
}

enum class Access { Given, Refused, Failed };

// Gives the new file to the old bulletin's owner and group, and copies
// its ACL, its user.* attributes and its permission bits, in that order (a
// change of owner clears the set-ID bits). Refused when the file system
// or the process's rights do not let the new file have all of them, the
// bulletin is then written in place as it always could be; Failed, with
// errno, when the machine failed.
Access giveOldAccess(int from, int to, mode_t mode, uid_t owner, gid_t group)
{
    struct stat st;
    if (fstat(to, &st) != 0)
        return Access::Failed;
    bool given = (st.st_uid == owner && st.st_gid == group) || fchown(to, owner, group) == 0;
#ifdef __linux__
    given = given && copyAccessAcl(from, to) && copyUserAttributes(from, to);
#else
    (void)from;
#endif
    given = given && setMode(to, mode);
    if (given)
        return Access::Given;
    return accessRefused(errno) ? Access::Refused : Access::Failed;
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

sigset_t heldSignals;
sigset_t signalsBefore;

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
        places[i] = placeFrom(dir, p.name, fstatat(AT_FDCWD, paths[i], &file, 0) == 0 ? &file : nullptr);
    }
}

bool InputFile::open(const char* path, Sharing sharing, Accept accept)
{
    close();
    error_.clear();
    machineFailure_ = false;
    const bool regularOnly = accept == Accept::RegularFileOnly;
    int fd = openAt(AT_FDCWD, path, O_RDONLY | (regularOnly ? O_NOFOLLOW : 0));
    if (fd < 0) {
        machineFailure_ = !theFilesOwnFailure(errno);
        error_ = errno == ELOOP && regularOnly ? "A symbolic link" : reason();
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
    } else if (regularOnly && st.st_nlink > 1 && runsAsRoot()) {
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

void InputFile::rewind()
{
    if (handle_ != kClosed)
        ::lseek(fdOf(handle_), 0, SEEK_SET);
}

void InputFile::close()
{
    closeHandle(handle_);  // closing also drops the lock
}

bool BulletinFile::fail(std::string_view why, int code)
{
    error_ = why;
    errorCode_ = code;
    discard();
    return false;
}

bool BulletinFile::open(const char* path, const BulletinFile* const* earlier, int earlierCount,
                        OpenFor purpose)
{
    discard();
    error_.clear();
    errorCode_ = 0;
    writeFailed_ = false;
    checking_ = purpose == OpenFor::Checking;
    const auto failErrno = [this] {
        const int e = errno;
        return fail(std::strerror(e), e);
    };
    SplitPath p;
    if (!split(path, p))
        return failErrno();
    if (p.name.empty() || p.name == "." || p.name == "..") {
        errno = *path == '\0' ? ENOENT : EISDIR;
        return failErrno();
    }
    Message why;
    int whyCode = 0;
    bool unlisted = false;
    int dir = openDirectory(p.directory, why, whyCode, unlisted);
    if (dir < 0)
        return fail(why, whyCode);
    directory_ = dir;
    unlisted_ = unlisted;
    struct stat dirStatus;
    if (fstat(dir, &dirStatus) != 0)
        return failErrno();

    struct stat st;
    const bool exists = fstatat(dir, p.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    if (!exists && errno != ENOENT)
        return failErrno();
    place_ = placeFrom(dirStatus, p.name, exists ? &st : nullptr);
    const auto symbolicLink = [path] { return Message(path).append(" is a symbolic link; name the file itself"); };
    if (exists && S_ISLNK(st.st_mode))
        return fail(symbolicLink());
    if (exists && S_ISDIR(st.st_mode))
        return fail(std::strerror(EISDIR), EISDIR);
    if (exists && !S_ISREG(st.st_mode) && !S_ISCHR(st.st_mode))
        return fail(Message(path).append(" is neither a regular file nor a device"));

    if (!exists || S_ISREG(st.st_mode)) {
        // One run at a time in a bulletin directory. A directory the run
        // already holds for another bulletin is held through that one's
        // descriptor, since a second descriptor's flock would conflict. A
        // check holds nothing: it takes each lock and releases it at once.
        const BulletinFile* holder = nullptr;
        for (int i = 0; i < earlierCount && holder == nullptr && !checking_; ++i) {
            const BulletinFile* e = earlier[i];
            if (e->isOpen() && e->kind_ != Kind::Device && e->directory_ != kClosed &&
                e->place_.device == place_.device &&
                e->place_.inode == place_.inode)
                holder = e;
        }
        if (holder != nullptr) {
            const int shared = fcntl(fdOf(holder->directory_), F_DUPFD_CLOEXEC, 3);
            if (shared < 0)
                return failErrno();
            closeHandle(directory_);
            directory_ = dir = shared;
            place_.foldsCase = holder->place_.foldsCase;
            unlisted_ = holder->unlisted_;
            directoryLocked_ = holder->directoryLocked_;
            // The holder swept the new files of killed runs; what earlier
            // versions left for this bulletin goes now.
            if (directoryLocked_)
                removeStaleTemporaries(dir, p.name, false);
        } else if (unlisted_) {
            // Neither locked nor swept: a directory opened as a path only
            // can be neither.
        } else if (lockExclusive(dir)) {
            if (checking_) {
                flock(dir, LOCK_UN);
            } else {
                directoryLocked_ = true;
                removeStaleTemporaries(dir, p.name, true);
            }
        } else if (errno == EWOULDBLOCK) {
            return fail("Held by another program");
        } else if (errno != EBADF && errno != ENOLCK && errno != EINVAL && !unsupportedLock(errno)) {
            return failErrno();
        }
        // (A network file system may refuse to lock a directory at all:
        // the run goes on, held off only by the locks on the bulletins.)
        if (holder == nullptr)
            place_.foldsCase = foldsCase(dir);
    }
    const auto refusedBy = [&p](int error) {
        return Message("the directory ").append(p.directory).append(" refuses new files: ").append(std::strerror(error));
    };
    if (!exists) {
        kind_ = Kind::New;
        state_ = State::Open;
        if (openNewFile())
            return true;
        const int error = errno;
        return directoryRefuses(error) ? fail(refusedBy(error)) : fail(std::strerror(error), error);
    }
    // Opened for writing, though only a device or a file written in place
    // is written through it: a file that may not be written is refused, as
    // it always was.
    int fd = openAt(dir, p.name.c_str(), O_WRONLY | O_NOFOLLOW);
    if (fd < 0)
        return errno == ELOOP ? fail(symbolicLink()) : failErrno();
    old_ = fd;
    struct stat held;
    if (fstat(fd, &held) != 0)
        return failErrno();
    if (held.st_dev != st.st_dev || held.st_ino != st.st_ino)
        return fail("another program put a new file in its place at this moment; run again");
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
        return errno == EWOULDBLOCK ? fail("Held by another program") : failErrno();
    if (checking_)
        flock(fd, LOCK_UN);
    if (held.st_nlink > 1 || isMountPoint(fd, dirStatus, held) || stickyRefuses(dirStatus, held)) {
        kind_ = Kind::InPlace;
        return true;
    }
    kind_ = Kind::Replaced;
    oldMode_ = held.st_mode & 07777;
    oldOwner_ = static_cast<long>(held.st_uid);
    oldGroup_ = static_cast<long>(held.st_gid);
    if (!openNewFile()) {
        if (!directoryRefuses(errno))
            return failErrno();
        // The directory refuses a new file, the bulletin may be written.
        kind_ = Kind::InPlace;
        return true;
    }
    if (checking_)
        return true;
    // The new file gets the old one's access now, before a byte is
    // written: where it cannot have all of it, the bulletin is written in
    // place instead, as it always could be.
    switch (giveOldAccess(fdOf(old_), fdOf(new_), static_cast<mode_t>(oldMode_),
                          static_cast<uid_t>(oldOwner_), static_cast<gid_t>(oldGroup_))) {
    case Access::Given:
        return true;
    case Access::Refused:
        dropNewFile();
        kind_ = Kind::InPlace;
        return true;
    case Access::Failed:
        break;
    }
    return failErrno();
}

// The new file, made beside the old one. An unnamed one (Linux) gets what
// any new file gets there, or is made private when it replaces a bulletin;
// a named one is always private until finish() gives it its access.
bool BulletinFile::openNewFile()
{
    const int dir = fdOf(directory_);
    // A check makes no file: whether the directory takes one is asked.
    if (checking_)
        return faccessat(dir, ".", W_OK, AT_EACCESS) == 0;
    int fd = -1;
#ifdef O_TMPFILE
    fd = openAt(dir, ".", O_TMPFILE | O_WRONLY, kind_ == Kind::New ? 0666 : 0600);
    if (fd >= 0) {
        linkMethod_ = linkMethodFor(fd, dir);
        if (linkMethod_ == kNamedFromTheStart) {
            ::close(fd);
            fd = -1;
        }
    } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        return false;
    }
#endif
    if (fd < 0) {
        // A stopping signal waits until the file is made and known to the
        // handler that removes it.
        holdSignals();
        for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
            linkMethod_ = kNamedFromTheStart;
            const TempName name = newTempName();
            fd = openAt(dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
            if (fd >= 0) {
                tempName_ = name;
                addPendingFile(dir, tempName_);
            } else if (errno != EEXIST) {
                break;
            }
        }
        const int error = errno;
        releaseSignals();
        errno = error;
        if (fd < 0)
            return false;
    }
    new_ = fd;
    return true;
}

bool BulletinFile::writeToHandle(std::intptr_t handle, const char* data, std::size_t n, Message& why)
{
    if (writeWhole(fdOf(handle), data, n))
        return true;
    why = reason();
    return false;
}

bool BulletinFile::finish()
{
    if (kind_ == Kind::Device)
        return true;
    if (kind_ == Kind::InPlace) {
        // Found out before any bulletin changes: the size limit, and the
        // room on the disk, reserved where the file system can.
        const std::size_t size = inPlace_.size();
        struct rlimit limit;
        if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && size > limit.rlim_cur)
            return fail(std::strerror(EFBIG));
#ifdef __linux__
        if (size > 0 && fallocate(fdOf(old_), FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) != 0 &&
            errno != EOPNOTSUPP && errno != ENOSYS)
            return fail(reason());
#endif
        return true;
    }
    const int fd = fdOf(new_);
    if (kind_ == Kind::Replaced) {
        // The new file got the old bulletin's access in open(); the
        // set-ID bits, which a write clears, are given again.
        if ((oldMode_ & 06000) != 0 && !setMode(fd, static_cast<mode_t>(oldMode_)))
            return fail(reason());
    } else if (!tempName_.empty() && !setMode(fd, newFileMode(fdOf(directory_)))) {
        return fail(reason());
    }
#ifdef SYNC_FILE_RANGE_WRITE
    // Started now, waited for in syncNewFile(); a failure shows there.
    sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
    return true;
}

bool BulletinFile::syncNewFile()
{
    return fsync(fdOf(new_)) == 0 || fail(reason());
}

bool BulletinFile::name()
{
    const int dir = fdOf(directory_);
    const int fd = fdOf(new_);
    if (tempName_.empty()) {
        // Give the unnamed file a name of its own; only rename may put it
        // over the bulletin, since linkat never replaces a name.
        for (int attempt = 0; tempName_.empty() && attempt < 100; ++attempt) {
            const TempName name = newTempName();
            if (linkUnnamed(linkMethod_, fd, dir, name.c_str()) == 0)
                tempName_ = name;
            else if (errno != EEXIST)
                return fail(reason());
        }
        if (tempName_.empty())
            return fail(reason());
    }
    const int closed = ::close(fd);
    new_ = kClosed;
    return closed == 0 || fail(reason());
}

bool BulletinFile::rename()
{
    const int dir = fdOf(directory_);
    if (renameat(dir, tempName_.c_str(), dir, place_.name.c_str()) != 0)
        return fail(reason());
    dropPendingFile(dir, tempName_);
    tempName_.clear();
    return true;
}

bool BulletinFile::syncDirectory()
{
    // A directory opened as a path only cannot be synced: the rename
    // reaches the disk when the file system writes it back.
    if (unlisted_)
        return true;
    return fsync(fdOf(directory_)) == 0 || fail(reason());
}

bool BulletinFile::rewriteInPlace()
{
    // Overwritten from its start (nothing was written through this
    // descriptor before), cut to the new length last, then synced.
    const int fd = fdOf(old_);
    const std::size_t size = inPlace_.size();
    if (!writeWhole(fd, inPlace_.data(), size) || ftruncate(fd, static_cast<off_t>(size)) != 0 ||
        fsync(fd) != 0)
        return fail(reason());
    return true;
}

void BulletinFile::holdSignals()
{
    sigemptyset(&heldSignals);
    for (int sig : kStopSignals)
        sigaddset(&heldSignals, sig);
    sigprocmask(SIG_BLOCK, &heldSignals, &signalsBefore);
}

void BulletinFile::releaseSignals()
{
    // A signal that came meanwhile is taken now.
    sigprocmask(SIG_SETMASK, &signalsBefore, nullptr);
}

void BulletinFile::dropNewFile()
{
    closeHandle(new_);
    if (!tempName_.empty()) {
        unlinkat(fdOf(directory_), tempName_.c_str(), 0);
        dropPendingFile(fdOf(directory_), tempName_);
        tempName_.clear();
    }
}

void BulletinFile::discard()
{
    dropNewFile();
    closeHandle(old_);
    closeHandle(directory_);
    directoryLocked_ = false;
    unlisted_ = false;
    inPlace_.clear();
    state_ = State::Closed;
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
