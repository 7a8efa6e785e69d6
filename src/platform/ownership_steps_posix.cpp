// One step of a walk along a path: a directory entered without following
// a link, the root found, a name taken off the path, a link expanded, and
// what the rules of root_rules.h are told of what the step found.
#include "platform/ownership_posix.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace platform {
namespace posix {

// As many links as the kernel follows in one path.
constexpr int kMaxLinks = 40;

namespace {

int openDir(int at, const char* name)
{
    int fd;
    do {
        fd = ::openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

}  // namespace

bool Directory::enter(int at, const char* name)
{
    const int next = openDir(at, name);
    if (next < 0)
        return false;
    struct stat st;
    if (fstat(next, &st) != 0) {
        const int e = errno;
        ::close(next);
        errno = e;
        return false;
    }
    // A directory on the same device as the one before is on the same
    // file system: it is asked only where a walk crosses a mount.
    const bool sameFileSystem = fd >= 0 && st.st_dev == status.st_dev;
    close();
    fd = next;
    status = st;
    if (!sameFileSystem)
        mounter = onFuse(next) ? fuseMounter(st.st_dev) : Mounter();
    return true;
}

// The root directory, found once by going up from the current directory
// rather than by its name "/", into which an emulator may map a target's
// library tree (qemu-user -L): this way the walk starts where every path
// the kernel resolves starts.
namespace {
int rootDirectory = -1;
}  // namespace

bool enterRoot(Directory& dir)
{
    if (rootDirectory < 0) {
        Directory here;
        if (!here.enter(AT_FDCWD, "."))
            return false;
        for (;;) {
            Directory up;
            if (!up.enter(here.fd, ".."))
                return false;
            if (up.status.st_dev == here.status.st_dev && up.status.st_ino == here.status.st_ino) {
                rootDirectory = here.release();
                break;
            }
            here.close();
            here.fd = up.release();
            here.status = up.status;
            here.mounter = up.mounter;
        }
    }
    return dir.enter(rootDirectory, ".");
}

// What the rules of root_rules.h are told of a file or a directory: its
// mode and owner, and on a file system a user mounted that user as its
// owner, whatever owner it shows.
Owned ownedOf(const struct stat& st, const Mounter& mounter)
{
    const bool byUser = mounter.kind == Mounter::User;
    return {static_cast<unsigned>(st.st_mode & 07777),
            byUser ? mounter.user : static_cast<unsigned long>(st.st_uid), static_cast<unsigned long>(st.st_gid)};
}

// Who besides root may replace a name in dir that owner owns: the sticky
// rule of root_rules.h.
Changer replacerIn(const Directory& dir, uid_t owner)
{
    return replacerOf(ownedOf(dir.status, dir.mounter), static_cast<unsigned long>(owner));
}

// Whether that is the name's owner, whom the sticky rule leaves it to,
// rather than whoever may write the directory.
bool leftToTheOwner(const Directory& dir, const Changer& by)
{
    return by.any() && by.kind != changerOf(ownedOf(dir.status, dir.mounter)).kind;
}

bool unjudged(const Directory& dir)
{
    return dir.mounter.kind == Mounter::Unknown;
}

// Takes the next name off the front of rest, passing over empty names and
// "."; last says whether another name follows. 1 when a name was taken, 0
// when none is left, -1 (errno ENAMETOOLONG) for a name too long to keep.
// What is left never starts with a slash.
int takeName(LongPath& rest, Path& name, bool& last)
{
    std::string_view r = rest.view();
    for (;;) {
        while (!r.empty() && r.front() == '/')
            r.remove_prefix(1);
        const std::string_view n = r.substr(0, r.find('/'));
        r.remove_prefix(n.size());
        if (n.empty()) {
            rest.clear();
            return 0;
        }
        if (n == ".")
            continue;
        if (n.size() > kMaxPathLength) {
            errno = ENAMETOOLONG;
            return -1;
        }
        name = n;
        while (!r.empty() && r.front() == '/')
            r.remove_prefix(1);
        std::size_t more = 0;
        while (more < r.size() && (r[more] == '/' || (r[more] == '.' && (more + 1 == r.size() || r[more + 1] == '/'))))
            ++more;
        last = more == r.size();
        rest = r;
        return 1;
    }
}

// dir/name, for a message.
LongPath joined(const LongPath& dir, const Path& name)
{
    LongPath p(dir);
    if (!p.empty() && p.view().back() != '/')
        p += '/';
    return p.append(name);
}

// The link name in dir expanded into rest: its target, then what was left.
// False with errno set when it cannot be read or there are too many.
bool expandLink(Directory& dir, LongPath& here, const Path& name, LongPath& rest, int& links)
{
    if (++links > kMaxLinks) {
        errno = ELOOP;
        return false;
    }
    char target[LongPath::kCapacity + 1];
    const ssize_t n = readlinkat(dir.fd, name.c_str(), target, sizeof target);
    if (n < 0)
        return false;
    if (static_cast<std::size_t>(n) + 1 + rest.size() > LongPath::kCapacity) {
        errno = ENAMETOOLONG;
        return false;
    }
    LongPath expanded(std::string_view(target, static_cast<std::size_t>(n)));
    expanded.append("/").append(rest);
    rest = expanded;
    if (target[0] == '/') {
        here = "/";
        return enterRoot(dir);
    }
    return true;
}

}  // namespace posix
}  // namespace platform
