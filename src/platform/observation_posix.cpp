// What the open of an output looks at on POSIX, the locks (taken, or told
// from the kernel's table without taking them) and the listing of a held
// directory (file_system.h): each step a system call or two, no decision. Each bulletin directory is held with flock on its own
// descriptor, so that two runs never interleave their renames, even of
// bulletins that do not exist yet.
#include "platform/file_system_posix.h"
#include "platform/files.h"
#include "platform/ownership.h"

#include <sys/sysmacros.h>
#ifdef __linux__
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#else
#include <dirent.h>
#endif

namespace platform {
namespace posix {

namespace {

bool failedWith(Failure& failed, int error)
{
    failed.code = error;
    failed.why = std::strerror(error);
    return false;
}

FileType typeOf(mode_t mode)
{
    if (S_ISLNK(mode))
        return FileType::SymbolicLink;
    if (S_ISDIR(mode))
        return FileType::Directory;
    if (S_ISREG(mode))
        return FileType::Regular;
    if (S_ISCHR(mode))
        return FileType::CharDevice;
    return FileType::Other;
}

void factsOf(const struct stat& st, FileFacts& facts)
{
    facts.type = typeOf(st.st_mode);
    facts.links = static_cast<unsigned long>(st.st_nlink);
    facts.owner = static_cast<unsigned long>(st.st_uid);
    facts.group = static_cast<unsigned long>(st.st_gid);
    facts.mode = static_cast<unsigned>(st.st_mode & 07777);
    facts.device = static_cast<std::uint64_t>(st.st_dev);
    facts.inode = static_cast<std::uint64_t>(st.st_ino);
}

// The status of an open file, and whether it is a mount point of its own
// (a bind-mounted file): one call where the kernel tells both.
bool statusOf(int fd, FileFacts& facts)
{
    facts.mountRoot = false;
#if defined(__linux__) && defined(STATX_ATTR_MOUNT_ROOT)
    struct statx x;
    const unsigned wanted = STATX_TYPE | STATX_MODE | STATX_NLINK | STATX_UID | STATX_GID | STATX_INO;
    if (statx(fd, "", AT_EMPTY_PATH, wanted, &x) == 0 && (x.stx_mask & wanted) == wanted) {
        struct stat st = {};
        st.st_dev = makedev(x.stx_dev_major, x.stx_dev_minor);
        st.st_ino = static_cast<ino_t>(x.stx_ino);
        st.st_mode = x.stx_mode;
        st.st_nlink = static_cast<nlink_t>(x.stx_nlink);
        st.st_uid = x.stx_uid;
        st.st_gid = x.stx_gid;
        factsOf(st, facts);
        facts.mountRoot = (x.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) && (x.stx_attributes & STATX_ATTR_MOUNT_ROOT);
        return true;
    }
#endif
    struct stat st;
    if (fstat(fd, &st) != 0)
        return false;
    factsOf(st, facts);
    return true;
}

}  // namespace

RunAs PosixFileSystem::run()
{
    // Who the run is does not change while it lasts: asked once.
    static const RunAs run = {runsAsRoot(), static_cast<unsigned long>(geteuid())};
    return run;
}

bool PosixFileSystem::split(const char* path, OutputName& name, Failure& failed)
{
    SplitPath p;
    if (!posix::split(path, p))
        return failedWith(failed, errno);
    name.directory = p.directory;
    name.name = p.name;
    name.target = p.name;
    return true;
}

// A root run follows no link another user may have planted on the way. A
// directory the run may enter but not read (mode 0300) is opened as a path
// only (unlisted): names can be looked up, made and renamed in it, but it
// cannot be locked, listed or synced.
bool PosixFileSystem::openDirectory(const Path& directory, DirectoryFacts& facts, Failure& failed)
{
    facts.unlisted = false;
    int fd;
    if (run().root) {
        fd = static_cast<int>(openBulletinDirectory(directory.c_str(), failed.why, failed.code));
        if (fd < 0)
            return false;
    } else {
        fd = openAt(AT_FDCWD, directory.c_str(), O_RDONLY | O_DIRECTORY);
#ifdef O_PATH
        if (fd < 0 && errno == EACCES) {
            fd = openAt(AT_FDCWD, directory.c_str(), O_PATH | O_DIRECTORY);
            facts.unlisted = fd >= 0;
            errno = EACCES;
        }
#endif
        if (fd < 0)
            return failedWith(failed, errno);
    }
    facts.handle = fd;
    struct stat st;
    if (fstat(fd, &st) != 0)
        return failedWith(failed, errno);
    facts.device = static_cast<std::uint64_t>(st.st_dev);
    facts.inode = static_cast<std::uint64_t>(st.st_ino);
    facts.owned = {static_cast<unsigned>(st.st_mode & 07777), static_cast<unsigned long>(st.st_uid),
                   static_cast<unsigned long>(st.st_gid)};
    facts.listingBytes = static_cast<std::uint64_t>(st.st_size);
    return true;
}

bool PosixFileSystem::shareDirectory(std::intptr_t held, std::intptr_t& shared, Failure& failed)
{
    const int fd = fcntl(fdOf(held), F_DUPFD_CLOEXEC, 3);
    if (fd < 0)
        return failedWith(failed, errno);
    shared = fd;
    return true;
}

NameRules PosixFileSystem::nameRules(std::intptr_t directory)
{
    NameRules rules;
#ifdef __linux__
    const int dir = fdOf(directory);
    struct statfs fs;
    if (fstatfs(dir, &fs) != 0)
        return rules;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x4d44:      // FAT (msdos, vfat)
    case 0x2011bab0:  // exFAT
        rules.foldsCase = true;
        break;
    case 0xef53:      // ext4 and f2fs: a directory may fold case
    case 0xf2f52010: {
        int flags = 0;
        rules.foldsCase = ioctl(dir, FS_IOC_GETFLAGS, &flags) == 0 && (flags & 0x40000000) != 0;  // FS_CASEFOLD_FL
        break;
    }
    default:
        break;
    }
#else
    (void)directory;
#endif
    return rules;
}

bool PosixFileSystem::lookAt(std::intptr_t directory, const OutputName& output, FileFacts& facts, Failure& failed)
{
    struct stat st;
    if (fstatat(fdOf(directory), output.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        facts = FileFacts();
        return errno == ENOENT || failedWith(failed, errno);
    }
    factsOf(st, facts);
    return true;
}

// Opened for writing, though only a device or a file written in place is
// written through it, so that a file that may not be written is refused,
// as it always was.
FileSystem::Opened PosixFileSystem::openExisting(std::intptr_t directory, const OutputName& output,
                                                  std::intptr_t& file, FileFacts& facts, Failure& failed)
{
    const int fd = openAt(fdOf(directory), output.name.c_str(), O_WRONLY | O_NOFOLLOW);
    if (fd < 0) {
        if (errno == ELOOP)
            return Opened::Link;
        failedWith(failed, errno);
        return Opened::Failed;
    }
    file = fd;
    if (!statusOf(fd, facts)) {
        failedWith(failed, errno);
        return Opened::Failed;
    }
    // A device is written like a file: a write waits until it took it.
    if (facts.type == FileType::CharDevice)
        makeBlocking(fd);
    return Opened::Yes;
}

bool PosixFileSystem::takesNewFiles(std::intptr_t directory, bool& refused, Message& why)
{
    refused = false;
    if (faccessat(fdOf(directory), ".", W_OK, AT_EACCESS) == 0)
        return true;
    refused = directoryRefuses(errno);
    why = reason();
    return false;
}

LockResult PosixFileSystem::lock(std::intptr_t handle, Failure& failed)
{
    if (lockExclusive(fdOf(handle)))
        return LockResult::Locked;
    const int error = errno;
    if (error == EWOULDBLOCK)
        return LockResult::Held;
    failedWith(failed, error);
    return locksNothing(error) ? LockResult::Unsupported : LockResult::Failed;
}

// From the kernel's table of locks (held_posix.cpp): a check takes no lock.
Holding PosixFileSystem::holding(std::intptr_t handle)
{
    return heldByAnotherProgram(handle);
}

// On Linux the held descriptor's entries are read as they are (no second
// descriptor, no heap), from the first: nothing else reads them through it.
bool PosixFileSystem::list(std::intptr_t directory, NameVisitor& visitor)
{
    const int dir = fdOf(directory);
#if defined(__linux__) && defined(SYS_getdents64)
    alignas(8) char entries[8192];
    if (lseek(dir, 0, SEEK_SET) != 0)
        return false;
    for (;;) {
        const long n = syscall(SYS_getdents64, dir, entries, sizeof entries);
        if (n <= 0)
            return n == 0;
        for (long at = 0; at < n;) {
            // struct linux_dirent64: inode (8), offset (8), length (2), type (1), name
            unsigned short length;
            std::memcpy(&length, entries + at + 16, sizeof length);
            visitor.seen(entries + at + 19);
            at += length;
        }
    }
#else
    int fd = openAt(dir, ".", O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    DIR* d = fdopendir(fd);
    if (d == nullptr) {
        ::close(fd);
        return false;
    }
    while (const dirent* entry = readdir(d))
        visitor.seen(entry->d_name);
    closedir(d);
    return true;
#endif
}

// A regular file (never a link, which unlinkat would remove, not follow)
// of the process's own user, with no other name, is one the sweep may
// remove. Another user's file, in a sticky directory or any other, stays,
// even for a run as root.
NameUse PosixFileSystem::probe(std::intptr_t directory, const char* name)
{
    static const uid_t me = geteuid();
    struct stat st;
    if (fstatat(fdOf(directory), name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? NameUse::Free : NameUse::Taken;
    return S_ISREG(st.st_mode) && st.st_uid == me && st.st_nlink == 1 ? NameUse::Stale : NameUse::Taken;
}

}  // namespace posix
}  // namespace platform
