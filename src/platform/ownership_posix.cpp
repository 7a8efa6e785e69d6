// Who besides root can change what a root run reads and writes, on POSIX.
//
// A name in a directory can be replaced by whoever may write the directory,
// and a directory's owner may always make it writable; in a sticky
// directory of root's (/tmp) only root and the name's owner can replace it.
// So a path is only root's when every directory a name is looked up in, from
// / (or, for a relative path, from / down to the current directory) to the
// end, leaves the name to root alone. The kernel looks names up unseen, so
// the walk here looks each one up itself and expands every symbolic link
// itself: each directory of a link's target is judged as well. A file
// system a user mounted is that user's (ownership_mounts_posix.cpp); where
// it cannot be told who mounted one, the walk stops there and the run
// refuses the path, as it refuses one another user may change.
//
// What is judged is what is opened: the configuration is opened in the
// very directory the walk judged last, by the name it judged, without
// following a link there, and a bulletin's or the game's directory is the
// descriptor the walk ends with.
#include "platform/ownership.h"
#include "platform/ownership_posix.h"
#include "platform/posix_io.h"
#include "platform/root_rules.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__linux__) && __has_include(<linux/openat2.h>)
#include <linux/openat2.h>
#include <sys/syscall.h>
#endif

namespace platform {

namespace {

using posix::Mounter;
using posix::LongPath;
using posix::Steered;
using posix::Directory;
using posix::enterRoot;
using posix::takeName;
using posix::joined;
using posix::expandLink;
using posix::replacerIn;
using posix::leftToTheOwner;
using posix::unjudged;
using posix::ownedOf;

bool stopUnjudged(const Directory& dir, const LongPath& here, Steered& steered)
{
    steered.yes = true;
    steered.where = Steered::Unjudged;
    steered.place = here;
    steered.mounter = dir.mounter;
    return true;
}

// Where the configuration is: the directory the walk judged last, open,
// and the name in it.
struct Reached {
    Directory dir;
    Path name;
};

// The configuration's path walked from where the lookups start, link by
// link, to the file: status of that file and where it was reached, or
// where another user can change the way to it. False, with errno set,
// when a step fails.
bool walkToFile(const char* path, const LongPath& start, struct stat& file, Reached& reached, Steered& steered)
{
    Directory& dir = reached.dir;
    const bool absolute = path[0] == '/';
    if (!(absolute ? enterRoot(dir) : dir.enter(AT_FDCWD, ".")))
        return false;
    LongPath here = absolute ? LongPath("/") : start;
    LongPath rest(path);
    if (rest.size() != std::strlen(path)) {
        errno = ENAMETOOLONG;
        return false;
    }
    int links = 0;
    Path& name = reached.name;
    bool last = false;
    for (;;) {
        if (unjudged(dir))
            return stopUnjudged(dir, here, steered);
        const int taken = takeName(rest, name, last);
        if (taken < 0)
            return false;
        if (taken == 0)
            break;
        struct stat entry;
        if (fstatat(dir.fd, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0)
            return false;
        const bool link = S_ISLNK(entry.st_mode);
        // What is not a link is judged as the directory or the file it is.
        const Changer by = replacerIn(dir, link ? entry.st_uid : 0);
        if (by.any() && name != "..") {
            steered.yes = true;
            steered.by = by;
            if (leftToTheOwner(dir, by)) {
                steered.where = Steered::ThroughLink;
                steered.place = joined(here, name);
            } else {
                steered.where = last ? Steered::InDirectory : Steered::BelowDirectory;
                steered.place = here;
            }
            return true;
        }
        if (link) {
            if (!expandLink(dir, here, name, rest, links))
                return false;
            continue;
        }
        if (last) {
            file = entry;
            return true;
        }
        if (!dir.enter(dir.fd, name.c_str()))
            return false;
        here = joined(here, name);
    }
    // A path that ends in a directory: the open says what is wrong with it.
    name = ".";
    file = dir.status;
    return true;
}

// The directories above the current one, each left to root alone, from it
// up to /; where not, steered says which. False when one cannot be looked at.
bool walkUp(const LongPath& start, Steered& steered)
{
    Directory child;
    if (!child.enter(AT_FDCWD, "."))
        return false;
    LongPath here = start;
    for (;;) {
        Directory parent;
        if (!parent.enter(child.fd, ".."))
            return false;
        if (parent.status.st_dev == child.status.st_dev && parent.status.st_ino == child.status.st_ino)
            return true;
        // The parent's name, for the message, from the current directory's.
        LongPath above = here;
        std::string_view v = above.view();
        const std::size_t slash = v.rfind('/');
        if (start.view().front() == '/' && slash != v.npos)
            above = v.substr(0, slash == 0 ? 1 : slash);
        else
            above.append("/..");
        if (unjudged(parent))
            return stopUnjudged(parent, above, steered);
        const Changer by = replacerIn(parent, child.status.st_uid);
        // The child is the one its owner owns.
        const LongPath place = leftToTheOwner(parent, by) ? here : above;
        if (by.any()) {
            steered.yes = true;
            steered.by = by;
            steered.where = Steered::BelowDirectory;
            steered.place = place;
            return true;
        }
        child.close();
        child.fd = parent.release();
        child.status = parent.status;
        child.mounter = parent.mounter;
        here = above;
    }
}

int sysOpenat2NoLinks(int dir, const char* path)
{
#if defined(SYS_openat2) && defined(RESOLVE_NO_SYMLINKS)
    struct open_how how;
    std::memset(&how, 0, sizeof how);
    how.flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK;
    how.resolve = RESOLVE_NO_SYMLINKS;
    long fd;
    do {
        fd = syscall(SYS_openat2, dir, path, &how, sizeof how);
    } while (fd < 0 && errno == EINTR);
    return static_cast<int>(fd);
#else
    (void)dir;
    (void)path;
    errno = ENOSYS;
    return -1;
#endif
}

// The rest of a bulletin's directory, below a directory whose names
// another user may change (whose: "user bbs may write"), opened without
// following any link. -1 with why set on a failure.
int openWithoutLinks(Directory& dir, LongPath here, LongPath rest, std::string_view whose, Message& why, int& error)
{
    // One call where the kernel has it. Where it has not (ENOSYS), or it
    // met a link (ELOOP), which is to be named, or anything else failed,
    // the walk below opens the directory or tells why.
    const std::size_t slashes = rest.view().find_first_not_of('/');
    if (slashes != std::string_view::npos) {
        const int fd = sysOpenat2NoLinks(dir.fd, rest.c_str() + slashes);
        if (fd >= 0)
            return fd;
    }
    Path name;
    bool last = false;
    const char* in = "in";
    for (;;) {
        const int taken = takeName(rest, name, last);
        if (taken == 0)
            return dir.release();
        if (taken < 0 || !dir.enter(dir.fd, name.c_str())) {
            const int e = errno;
            struct stat entry;
            if (taken > 0 && fstatat(dir.fd, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISLNK(entry.st_mode)) {
                why = joined(here, name).view();
                why.append(" is a symbolic link ").append(in).append(" a directory ").append(whose);
                why.append("; a run as root follows no such link");
                error = 0;
            } else {
                why = std::strerror(e);
                error = e;
            }
            return -1;
        }
        here = joined(here, name);
        in = "below";
    }
}

}  // namespace

namespace {
// Asked once: whether the process is root does not change during a run.
int rootState = -1;
}  // namespace

bool runsAsRoot()
{
    if (rootState < 0)
        rootState = geteuid() == 0 ? 1 : 0;
    return rootState == 1;
}

// Read only where the walk ended: the last directory it judged holds the
// name it judged, opened there without following a link, and the file is
// judged again through the descriptor it is read from.
Message openConfiguration(InputFile& file, const char* path, bool asRoot)
{
    if (!asRoot || *path == '\0') {
        file.open(path, Sharing::DenyNone);
        return {};
    }
    LongPath start(".");
    if (path[0] != '/') {
        char cwd[LongPath::kCapacity + 1];
        if (getcwd(cwd, sizeof cwd) != nullptr)
            start = cwd;
    }
    struct stat walked {};
    Steered steered;
    Reached reached;
    int lookFailure = 0;
    if (!walkToFile(path, start, walked, reached, steered))
        lookFailure = errno;
    else if (!steered.yes && path[0] != '/' && !walkUp(start, steered))
        lookFailure = errno;
    if (steered.yes)
        return posix::steeredRefusal(path, steered);
    // A step that failed fails the open the same way, and says so.
    const bool opened = lookFailure == 0 ? file.openIn(reached.dir.fd, reached.name.c_str(), Sharing::DenyNone)
                                         : file.open(path, Sharing::DenyNone);
    if (!opened)
        return {};
    struct stat held {};
    if (lookFailure == 0 && fstat(static_cast<int>(file.handle()), &held) != 0)
        lookFailure = errno;
    if (lookFailure != 0) {
        file.close();
        return Message(path).append(" could not be looked at (").append(std::strerror(lookFailure))
            .append("); a run as root reads only a configuration only root can change");
    }
    if (held.st_dev != walked.st_dev || held.st_ino != walked.st_ino) {
        file.close();
        return Message(path).append(" changed while it was looked at; a run as root reads only a "
                                    "configuration only root can change");
    }
    Mounter mounter = reached.dir.mounter;
    if (held.st_dev != reached.dir.status.st_dev)
        mounter = posix::onFuse(static_cast<int>(file.handle())) ? posix::fuseMounter(held.st_dev) : Mounter();
    if (mounter.kind == Mounter::Unknown) {
        file.close();
        return Message(path).append(": ").append(posix::unjudgedReason(path, mounter));
    }
    const Changer by = changerOf(ownedOf(held, mounter));
    if (by.any()) {
        file.close();
        return posix::changedBy(path, by);
    }
    return {};
}

std::intptr_t openBulletinDirectory(const char* directory, Message& why, int& error)
{
    Directory dir;
    const bool absolute = directory[0] == '/';
    LongPath rest(directory);
    LongPath here = absolute ? LongPath("/") : LongPath();
    if (!(absolute ? enterRoot(dir) : dir.enter(AT_FDCWD, "."))) {
        error = errno;
        why = std::strerror(error);
        return -1;
    }
    int links = 0;
    Path name;
    bool last = false;
    for (;;) {
        const LongPath remaining = rest;
        const int taken = takeName(rest, name, last);
        if (taken == 0)
            return dir.release();
        // A file system whose mounter cannot be told is taken as another
        // user's: nothing below it is reached through a link.
        if (unjudged(dir)) {
            Message whose("of a FUSE file system whose mounter cannot be told (");
            whose.append(dir.mounter.why).append(')');
            return openWithoutLinks(dir, here, remaining, whose, why, error);
        }
        // Root's names are followed, in a sticky directory too.
        struct stat entry;
        const bool named = taken > 0 && fstatat(dir.fd, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0;
        const Changer by = replacerIn(dir, named ? entry.st_uid : 0);
        if (by.any()) {
            Message whose(posix::whoOf(by));
            return openWithoutLinks(dir, here, remaining, whose.append(" may write"), why, error);
        }
        if (taken > 0 && dir.enter(dir.fd, name.c_str())) {
            here = joined(here, name);
            continue;
        }
        if (named && S_ISLNK(entry.st_mode)) {
            if (expandLink(dir, here, name, rest, links))
                continue;
        }
        error = errno;
        why = std::strerror(error);
        return -1;
    }
}

namespace {

// openToRead() for path, through depth links so far.
Message openToReadAt(InputFile& file, const char* path, int depth)
{
    posix::SplitPath p;
    if (!posix::split(path, p)) {
        file.open(path, Sharing::DenyNone);
        return {};
    }
    Message why;
    int error = 0;
    Directory dir;
    dir.fd = static_cast<int>(openBulletinDirectory(p.directory.c_str(), why, error));
    if (dir.fd < 0)
        return why;
    if (fstat(dir.fd, &dir.status) != 0)
        return std::strerror(errno);
    dir.mounter = posix::onFuse(dir.fd) ? posix::fuseMounter(dir.status.st_dev) : Mounter();
    struct stat entry;
    const bool there = fstatat(dir.fd, p.name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0;
    const Changer by = replacerIn(dir, there ? entry.st_uid : 0);
    const bool others = unjudged(dir) || by.any();
    if (there && S_ISLNK(entry.st_mode)) {
        if (others) {
            const Message whose = unjudged(dir) ? Message("of a FUSE file system whose mounter cannot be told (")
                                                      .append(dir.mounter.why).append(')')
                                                : Message(posix::whoOf(by)).append(" may write");
            return Message(path).append(" is a symbolic link in a directory ").append(whose)
                .append("; a run as root follows no such link");
        }
        // Root's own link: followed, and where it leads judged in turn.
        char target[kMaxPathLength + 1];
        const ssize_t n = readlinkat(dir.fd, p.name.c_str(), target, sizeof target - 1);
        if (n < 0 || depth >= 40)
            return std::strerror(n < 0 ? errno : ELOOP);
        target[n] = '\0';
        Path next;
        if (target[0] != '/' && p.directory != ".")
            next.append(p.directory).append(p.directory == "/" ? "" : "/");
        const std::size_t wanted = next.size() + static_cast<std::size_t>(n);
        if (next.append(target).size() != wanted)
            return std::strerror(ENAMETOOLONG);
        return openToReadAt(file, next.c_str(), depth + 1);
    }
    if (!file.openIn(dir.fd, p.name.c_str(), Sharing::DenyNone))
        return {};
    struct stat held;
    if (others && fstat(static_cast<int>(file.handle()), &held) == 0 && S_ISREG(held.st_mode) && held.st_nlink > 1) {
        file.close();
        return otherNamesReason(path, static_cast<unsigned long>(held.st_nlink), "reads");
    }
    return {};
}

}  // namespace

// A file root reads in a directory another user may change the names of
// (or whose file system's mounter cannot be told) is read only as the
// file it is there: never through a link at its name, never one with
// other names, which that user could have made for a file of root's. A
// link of root's own is followed, and the directory it leads to judged.
Message openToRead(InputFile& file, const char* path)
{
    if (!runsAsRoot()) {
        file.open(path, Sharing::DenyNone);
        return {};
    }
    return openToReadAt(file, path, 0);
}

}  // namespace platform
