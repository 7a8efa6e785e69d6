// Who besides root can change what a root run reads and writes, on POSIX.
//
// A name in a directory can be replaced by whoever may write the directory,
// and a directory's owner may always make it writable; in a sticky
// directory of root's (/tmp) only root and the name's owner can replace it.
// So a path is only root's when every directory a name is looked up in, from
// / (or, for a relative path, from / down to the current directory) to the
// end, leaves the name to root alone. The kernel looks names up unseen, so
// the walk here looks each one up itself and expands every symbolic link
// itself: each directory of a link's target is judged as well.
//
// A file system a user mounted (FUSE lets a user mount one, and bindfs
// can show every file on it as root's, mode 0644) is that user's: whatever
// its owners and modes say, that user decides what its names lead to and
// what its files hold. The kernel notes who mounted a FUSE file system
// ("user_id=" among its options in /proc/self/mountinfo).
#include "platform/ownership.h"
#include "platform/root_rules.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#ifdef __linux__
#include <sys/statfs.h>
#endif
#include <sys/sysmacros.h>
#include <unistd.h>
#if defined(__linux__) && __has_include(<linux/openat2.h>)
#include <linux/openat2.h>
#include <sys/syscall.h>
#endif

namespace platform {

namespace {

// As many links as the kernel follows in one path.
constexpr int kMaxLinks = 40;
using LongPath = Text<4096>;

int openDir(int at, const char* name)
{
    int fd;
    do {
        fd = ::openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool onFuse(int fd);

// An open directory and its status.
struct Directory {
    int fd = -1;
    struct stat status;
    bool fuse = false;  // on a FUSE file system

    Directory() = default;
    Directory(const Directory&) = delete;
    Directory& operator=(const Directory&) = delete;
    ~Directory() { close(); }
    void close()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    // Opens name in at (without following a link), in place of this one.
    bool enter(int at, const char* name)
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
            fuse = onFuse(next);
        return true;
    }
    int release()
    {
        const int f = fd;
        fd = -1;
        return f;
    }
};

// The root directory, found once by going up from the current directory
// rather than by its name "/", into which an emulator may map a target's
// library tree (qemu-user -L): this way the walk starts where every path
// the kernel resolves starts.
int rootDirectory = -1;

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
            here.fuse = up.fuse;
        }
    }
    return dir.enter(rootDirectory, ".");
}

// The file systems that users other than root mounted: each one's device
// and who mounted it. Read once, the first time a root run judges a file.
struct UserMount {
    dev_t device;
    unsigned long user;
};
UserMount userMounts[64];
int userMountCount = -1;  // not read yet

// The part of s from pos on (empty past its end), without the bounds
// check of substr(), which would bring the C++ runtime's exceptions.
std::string_view from(std::string_view s, std::size_t pos)
{
    return pos < s.size() ? std::string_view(s.data() + pos, s.size() - pos) : std::string_view();
}

bool decimal(std::string_view digits, unsigned long& n)
{
    n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9' || n > 0xFFFFFFFFul)
            return false;
        n = n * 10 + static_cast<unsigned long>(c - '0');
    }
    return !digits.empty();
}

// Hands each line of the file at path to onLine, its line feed removed,
// until onLine returns true; a last line without a line feed is not one.
// Read a buffer at a time: a line too long to keep (a mount point of
// thousands of characters) is passed over. Nothing when the file cannot
// be opened.
template <class OnLine>
void forEachLine(const char* path, OnLine onLine)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    char buf[8192];
    std::size_t kept = 0;
    bool skipping = false;  // the rest of a line too long to keep
    bool done = false;
    while (!done) {
        const ssize_t r = ::read(fd, buf + kept, sizeof buf - kept);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            break;
        kept += static_cast<std::size_t>(r);
        std::size_t start = 0;
        for (std::size_t i = 0; i < kept && !done; ++i) {
            if (buf[i] != '\n')
                continue;
            if (!skipping)
                done = onLine(std::string_view(buf + start, i - start));
            skipping = false;
            start = i + 1;
        }
        if (start == 0 && kept == sizeof buf) {
            skipping = true;
            kept = 0;
        } else {
            std::memmove(buf, buf + start, kept - start);
            kept -= start;
        }
    }
    ::close(fd);
}

// One line of /proc/self/mountinfo: "id parent major:minor root point
// options [optional fields] - type source super-options". A FUSE file
// system mounted by a user other than root, "user_id=1000" among its
// super-options, is noted.
void noteUserMount(std::string_view line)
{
    const auto field = [](std::string_view& rest) {
        while (!rest.empty() && rest.front() == ' ')
            rest.remove_prefix(1);
        const std::string_view f(rest.data(), std::min(rest.size(), rest.find(' ')));
        rest.remove_prefix(f.size());
        return f;
    };
    std::string_view rest = line;
    field(rest);
    field(rest);
    const std::string_view numbers = field(rest);
    const std::size_t dash = rest.find(" - ");
    if (dash == rest.npos)
        return;
    rest = from(rest, dash + 3);
    field(rest);  // the type: the caller knows the file system is FUSE's
    field(rest);
    const std::string_view options = field(rest);
    const std::size_t colon = numbers.find(':');
    unsigned long major = 0, minor = 0, user = 0;
    if (colon == numbers.npos || !decimal(std::string_view(numbers.data(), colon), major) ||
        !decimal(from(numbers, colon + 1), minor))
        return;
    constexpr std::string_view kUser = "user_id=";
    bool found = false;
    for (std::string_view o = options; !o.empty() && !found;) {
        const std::string_view option(o.data(), std::min(o.size(), o.find(',')));
        o = from(o, option.size() + 1);
        found = option.size() > kUser.size() && std::string_view(option.data(), kUser.size()) == kUser &&
                decimal(from(option, kUser.size()), user);
    }
    constexpr int kMax = static_cast<int>(sizeof userMounts / sizeof userMounts[0]);
    if (found && user != 0 && userMountCount < kMax)
        userMounts[userMountCount++] = {makedev(major, minor), user};
}

void readUserMounts()
{
    userMountCount = 0;
    forEachLine("/proc/self/mountinfo", [](std::string_view line) {
        noteUserMount(line);
        return false;
    });
}

// Whether the open file fd is on a FUSE file system (which any user may
// mount where /etc/fuse.conf lets them).
bool onFuse(int fd)
{
#ifdef __linux__
    struct statfs fs;
    return fstatfs(fd, &fs) == 0 && static_cast<unsigned long>(fs.f_type) == 0x65735546ul;  // FUSE_SUPER_MAGIC
#else
    (void)fd;
    return false;
#endif
}

// Who mounted the FUSE file system of device, when a user other than
// root did; 0 otherwise. /proc/self/mountinfo is read the first time a
// FUSE file system is met: where it cannot be read, the file system is
// judged by what it shows.
unsigned long mountedBy(dev_t device)
{
    if (userMountCount < 0)
        readUserMounts();
    for (int i = 0; i < userMountCount; ++i) {
        if (userMounts[i].device == device)
            return userMounts[i].user;
    }
    return 0;
}

// What the rules of root_rules.h are told of a file or a directory: its
// mode and owner, and on a file system a user mounted that user as its
// owner, whatever owner it shows (fuse: it is on FUSE's).
Owned ownedOf(const struct stat& st, bool fuse)
{
    const unsigned long mounter = fuse ? mountedBy(st.st_dev) : 0;
    return {static_cast<unsigned>(st.st_mode & 07777),
            mounter != 0 ? mounter : static_cast<unsigned long>(st.st_uid), static_cast<unsigned long>(st.st_gid)};
}

// Who besides root may replace a name in dir that owner owns: the sticky
// rule of root_rules.h.
Changer replacerIn(const struct stat& dir, bool fuse, uid_t owner)
{
    return replacerOf(ownedOf(dir, fuse), static_cast<unsigned long>(owner));
}

// Whether that is the name's owner, whom the sticky rule leaves it to,
// rather than whoever may write the directory.
bool leftToTheOwner(const struct stat& dir, bool fuse, const Changer& by)
{
    return by.any() && by.kind != changerOf(ownedOf(dir, fuse)).kind;
}

// The name of a user or group from the system's own list, or its number.
Path nameOf(bool group, unsigned long id)
{
    // Lines "name:password:id:...".
    Path found;
    forEachLine(group ? "/etc/group" : "/etc/passwd", [&](std::string_view line) {
        const std::size_t a = line.find(':');
        const std::size_t b = a == line.npos ? a : line.find(':', a + 1);
        const std::size_t c = b == line.npos ? b : line.find(':', b + 1);
        if (c != line.npos && line.substr(b + 1, c - b - 1) == Text<24>().appendNumber(static_cast<long>(id)).view())
            found = line.substr(0, a);
        return !found.empty();
    });
    if (found.empty())
        found.appendNumber(static_cast<long>(id));
    return found;
}

// How a message names who besides root can change something.
struct Named {
    Path who;     // "user bbs", "group games", "anyone"
    Path says;    // "bbs", "group games", "anyone"
    Path runAs;   // what to run plorgraf as
};
Named named(const Changer& c)
{
    Named n;
    if (c.kind == Changer::User) {
        const Path user = nameOf(false, c.id);
        n.who.append("user ").append(user);
        n.says = user;
        n.runAs.append("Run plorgraf as ").append(user);
    } else if (c.kind == Changer::Group) {
        const Path group = nameOf(true, c.id);
        n.who.append("group ").append(group);
        n.says = n.who;
        n.runAs.append("Run plorgraf as a user of group ").append(group);
    } else {
        n.who = "anyone";
        n.says = "anyone";
        n.runAs = "Run plorgraf as the game's user";
    }
    return n;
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

// Where a walk stopped at a name another user can change.
struct Steered {
    bool yes = false;
    Changer by;
    enum Where { InDirectory, BelowDirectory, ThroughLink } where = InDirectory;
    LongPath place;  // the directory (below) or the link
};

// The configuration's path walked from where the lookups start, link by
// link, to the file: status of that file, or where another user can
// change the way to it. False, with errno set, when a step fails.
bool walkToFile(const char* path, const LongPath& start, struct stat& file, Steered& steered)
{
    Directory dir;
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
    Path name;
    bool last = false;
    for (;;) {
        const int taken = takeName(rest, name, last);
        if (taken < 0)
            return false;
        if (taken == 0)
            break;
        struct stat entry;
        const bool named = fstatat(dir.fd, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0;
        if (!named)
            return false;
        const bool link = S_ISLNK(entry.st_mode);
        // What is not a link is judged as the directory or the file it is.
        const Changer by = replacerIn(dir.status, dir.fuse, link ? entry.st_uid : 0);
        if (by.any() && name != "..") {
            steered.yes = true;
            steered.by = by;
            if (leftToTheOwner(dir.status, dir.fuse, by)) {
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
        const Changer by = replacerIn(parent.status, parent.fuse, child.status.st_uid);
        // The child is the one its owner owns.
        const LongPath place = leftToTheOwner(parent.status, parent.fuse, by) ? here : above;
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
        child.fuse = parent.fuse;
        here = above;
    }
}

Message refusal(const char* path, const Changer& by, std::string_view why)
{
    const Named n = named(by);
    Message m(path);
    m.append(" can be changed by ").append(n.who).append(" (").append(why);
    m.append("); a run as root would write wherever ").append(n.says).append(" says. ");
    m.append(n.runAs).append(", or give it a configuration only root can change, such as ");
    return m.append("plorgraf /etc/plorgraf/PLORGRAF.CFG");
}

Message steeredRefusal(const char* path, const Steered& s)
{
    const Named n = named(s.by);
    Message why;
    if (s.where == Steered::ThroughLink) {
        why.append("it is reached through ").append(n.says).append("'s link ").append(s.place);
    } else if (s.where == Steered::InDirectory) {
        if (s.by.kind == Changer::User)
            why.append("it is in ").append(n.says).append("'s directory");
        else
            why.append("it is in a directory ").append(n.says).append(" may write");
    } else {
        if (s.by.kind == Changer::User)
            why.append("it is below ").append(n.says).append("'s directory ").append(s.place);
        else
            why.append("it is below ").append(s.place).append(", which ").append(n.says).append(" may write");
    }
    return refusal(path, s.by, why);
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

// The rest of a bulletin's directory, below a directory by may write,
// opened without following any link. -1 with why set on a failure.
int openWithoutLinks(Directory& dir, LongPath here, LongPath rest, const Changer& by, Message& why, int& error)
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
                why.append(" is a symbolic link ").append(in).append(" a directory ");
                why.append(named(by).who).append(" may write; a run as root follows no such link");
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
    int lookFailure = 0;
    if (!walkToFile(path, start, walked, steered))
        lookFailure = errno;
    else if (!steered.yes && path[0] != '/' && !walkUp(start, steered))
        lookFailure = errno;
    if (steered.yes)
        return steeredRefusal(path, steered);
    // Every name on the way is root's now: the path leads where it was
    // walked. A step that failed fails the open the same way, and says so.
    if (!file.open(path, Sharing::DenyNone))
        return {};
    struct stat opened {};
    if (lookFailure == 0 && fstat(static_cast<int>(file.handle()), &opened) != 0)
        lookFailure = errno;
    if (lookFailure != 0) {
        file.close();
        return Message(path).append(" could not be looked at (").append(std::strerror(lookFailure))
            .append("); a run as root reads only a configuration only root can change");
    }
    if (opened.st_dev != walked.st_dev || opened.st_ino != walked.st_ino) {
        file.close();
        return Message(path).append(" changed while it was looked at; a run as root reads only a "
                                    "configuration only root can change");
    }
    const Changer by = changerOf(ownedOf(opened, onFuse(static_cast<int>(file.handle()))));
    if (by.any()) {
        file.close();
        Message why;
        if (by.kind == Changer::User)
            why.append("it is ").append(named(by).says).append("'s file");
        else
            why.append(named(by).says).append(" may write it");
        return refusal(path, by, why);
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
        // Root's names are followed, in a sticky directory too.
        struct stat entry;
        const bool named = taken > 0 && fstatat(dir.fd, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0;
        const Changer by = replacerIn(dir.status, dir.fuse, named ? entry.st_uid : 0);
        if (by.any())
            return openWithoutLinks(dir, here, remaining, by, why, error);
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

Message otherNamesReason(const char* path, unsigned long links, const char* verb)
{
    Message m(path);
    m.append(" has ").appendNumber(static_cast<long>(links)).append(" names; a run as root ");
    return m.append(verb).append(" no file that has other names");
}

}  // namespace platform
