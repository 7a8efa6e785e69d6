// The steps of putting a file in place, as POSIX does them (the seam of
// file_system.h).
//
// On Linux the new file has no name at all until it is complete
// (O_TMPFILE); it gets one, ".plorgraf-" and eight letters, just before
// the rename, with the signals that stop a run held, so only SIGKILL or a
// power cut can leave one behind; the next run that holds the directory
// removes it. Where the file system has no such files, the new file is
// created under such a name, readable by its owner alone until it is
// complete, and removed on every failure the program sees, a stopping
// signal included. The new file's name is one of the output's steady
// names (temporaries.h) where one is free, so that the next run finds it
// by name, else one drawn at random. Where the file system can swap two names
// (RENAME_EXCHANGE), a new file is swapped with the old one, so that the
// commit can put every old file back until the whole set is in place.
#include "platform/file_system_posix.h"
#include "platform/temporaries.h"

#include <cstdio>
#include <sys/resource.h>
#ifdef __linux__
#include <linux/fs.h>
#include <sys/syscall.h>
#endif

namespace platform {
namespace posix {

namespace {

// How an unnamed new file gets its name: through its descriptor
// (AT_EMPTY_PATH, where the process may), through its link in /proc, or
// not at all, and then the new file is made with a name from the start.
enum LinkMethod { kNamedFromTheStart, kThroughDescriptor, kThroughProc };

int linkUnnamed(int method, int fd, int dir, const char* name)
{
    if (method == kThroughDescriptor)
        return linkat(fd, "", dir, name, AT_EMPTY_PATH);
    return linkat(AT_FDCWD, Text<32>("/proc/self/fd/").appendNumber(fd).c_str(), dir, name,
                  AT_SYMLINK_FOLLOW);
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

// Whether the file systems of this run can swap two names: asked by trying,
// once.
bool canExchange = true;

bool exchange(int dir, const char* a, const char* b)
{
#if defined(__linux__) && defined(SYS_renameat2) && defined(RENAME_EXCHANGE)
    if (canExchange) {
        if (syscall(SYS_renameat2, dir, a, dir, b, RENAME_EXCHANGE) == 0)
            return true;
        if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP && errno != EOPNOTSUPP)
            return false;
        canExchange = false;
    }
#else
    (void)dir;
    (void)a;
    (void)b;
#endif
    errno = ENOTSUP;
    return false;
}

// A failed step: why, from errno.
bool failed(Message& why)
{
    why = reason();
    return false;
}

// A failed make: a directory that refuses new files, or another failure.
FileSystem::Made madeNot(Message& why)
{
    const FileSystem::Made m = directoryRefuses(errno) ? FileSystem::Made::Refused : FileSystem::Made::Failed;
    why = reason();
    return m;
}

// The name of r's new file at attempt: a steady one first.
TempName nameAt(const Replacement& r, int attempt)
{
    return attempt < kSteadyTempNames ? steadyTempName(r.target.view(), attempt) : newTempName();
}

}  // namespace

bool directoryRefuses(int error)
{
    return error == EACCES || error == EPERM || error == EROFS;
}

bool PosixFileSystem::write(std::intptr_t file, const char* data, std::size_t n, Message& why)
{
    return writeWhole(fdOf(file), data, n) || failed(why);
}

FileSystem::Access PosixFileSystem::giveAccess(Replacement& r, Message& why)
{
    switch (giveOldAccess(fdOf(r.old), fdOf(r.file), static_cast<mode_t>(r.oldMode), static_cast<uid_t>(r.oldOwner),
                          static_cast<gid_t>(r.oldGroup))) {
    case posix::Access::Given:
        return Access::Given;
    case posix::Access::Refused:
        return Access::Refused;
    case posix::Access::Failed:
        break;
    }
    failed(why);
    return Access::Failed;
}

bool PosixFileSystem::finishAccess(Replacement& r, Message& why)
{
    // The set-ID bits, which a write clears, given again.
    if (r.kind == Replacement::Kind::Replaced)
        return (r.oldMode & 06000) == 0 || setMode(fdOf(r.file), static_cast<mode_t>(r.oldMode)) || failed(why);
    // A named new file was private until now.
    return r.unnamed || giveNewFileMode(fdOf(r.file), fdOf(r.directory)) || failed(why);
}

void PosixFileSystem::startSync(std::intptr_t file)
{
    startSyncing(fdOf(file));
}

bool PosixFileSystem::sync(std::intptr_t file, Message& why)
{
    return syncFile(fdOf(file)) || failed(why);
}

bool PosixFileSystem::close(std::intptr_t& file, Message& why)
{
    const int closed = ::close(fdOf(file));
    file = kClosed;
    return closed == 0 || failed(why);
}

bool PosixFileSystem::syncDirectory(std::intptr_t directory, Message& why)
{
    return syncFile(fdOf(directory)) || failed(why);
}

bool PosixFileSystem::remove(std::intptr_t directory, const char* name, Message& why)
{
    return unlinkat(fdOf(directory), name, 0) == 0 || errno == ENOENT || failed(why);
}

void PosixFileSystem::release(std::intptr_t& handle)
{
    closeHandle(handle);
}

// An unnamed one (Linux) gets what any new file gets there, or is made
// private when it replaces a file; a named one is always private until
// copyAccess() gives it its access.
FileSystem::Made PosixFileSystem::makeUnnamed(Replacement& r, Message& why)
{
#ifdef O_TMPFILE
    const int dir = fdOf(r.directory);
    const int fd = openAt(dir, ".", O_TMPFILE | O_WRONLY, r.kind == Replacement::Kind::New ? 0666 : 0600);
    if (fd < 0) {
        if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)
            return Made::NotHere;
        return madeNot(why);
    }
    r.linkMethod = linkMethodFor(fd, dir);
    if (r.linkMethod == kNamedFromTheStart) {
        ::close(fd);
        return Made::NotHere;
    }
    r.unnamed = true;
    r.file = fd;
    return Made::Yes;
#else
    (void)r;
    (void)why;
    return Made::NotHere;
#endif
}

FileSystem::Made PosixFileSystem::makeNamed(Replacement& r, Message& why)
{
    r.linkMethod = kNamedFromTheStart;
    r.unnamed = false;
    for (int attempt = r.firstTempAttempt; attempt < 100; ++attempt) {
        const TempName name = nameAt(r, attempt);
        const int fd = openAt(fdOf(r.directory), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
        if (fd >= 0) {
            r.temporary.name = name.view();
            r.file = fd;
            return Made::Yes;
        }
        if (errno != EEXIST)
            break;
    }
    return madeNot(why);
}

bool PosixFileSystem::checkFits(Replacement& r, Message& why)
{
    // Found out before any output changes: the size limit, and the room on
    // the disk, reserved where the file system can.
    const std::size_t size = r.inPlace.size();
    struct rlimit limit;
    if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && size > limit.rlim_cur) {
        why = std::strerror(EFBIG);
        return false;
    }
#ifdef __linux__
    if (size > 0 && fallocate(fdOf(r.old), FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) != 0 &&
        errno != EOPNOTSUPP && errno != ENOSYS)
        return failed(why);
#endif
    return true;
}

bool PosixFileSystem::link(Replacement& r, Message& why)
{
    // A name of its own; only rename may put it over the output, since
    // linkat never replaces a name.
    for (int attempt = r.firstTempAttempt; attempt < 100; ++attempt) {
        const TempName name = nameAt(r, attempt);
        if (linkUnnamed(r.linkMethod, fdOf(r.file), fdOf(r.directory), name.c_str()) == 0) {
            r.temporary.name = name.view();
            return true;
        }
        if (errno != EEXIST)
            break;
    }
    return failed(why);
}

bool PosixFileSystem::rename(Replacement& r, Message& why)
{
    const int dir = fdOf(r.directory);
    const char* temporary = r.temporary.name.c_str();
    r.exchanged = false;
    if (r.kind == Replacement::Kind::Replaced) {
        if (exchange(dir, temporary, r.target.c_str())) {
            r.exchanged = true;
            return true;
        }
        // The old file went meanwhile, or the file system swaps nothing.
        if (errno != ENOTSUP && errno != ENOENT)
            return failed(why);
    }
    return renameat(dir, temporary, dir, r.target.c_str()) == 0 || failed(why);
}

bool PosixFileSystem::undoRename(Replacement& r, Message& why)
{
    const int dir = fdOf(r.directory);
    if (r.exchanged)
        return exchange(dir, r.temporary.name.c_str(), r.target.c_str()) || failed(why);
    if (r.kind != Replacement::Kind::New) {
        why = "the old file is gone";
        return false;
    }
    return renameat(dir, r.target.c_str(), dir, r.temporary.name.c_str()) == 0 || failed(why);
}

bool PosixFileSystem::rewrite(Replacement& r, Message& why)
{
    // Overwritten from its start (nothing was written through this
    // descriptor before), cut to the new length last, then synced.
    const int fd = fdOf(r.old);
    const std::size_t size = r.inPlace.size();
    if (!writeWhole(fd, r.inPlace.data(), size) || ftruncate(fd, static_cast<off_t>(size)) != 0 || !syncFile(fd))
        return failed(why);
    return true;
}

}  // namespace posix

FileSystem& hostFileSystem()
{
    static posix::PosixFileSystem host;
    return host;
}

}  // namespace platform
