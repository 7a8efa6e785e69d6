// Who mounted a file system, as far as a run as root can tell.
//
// A file system a user mounted (FUSE lets a user mount one, and bindfs
// can show every file on it as root's, mode 0644) is that user's: whatever
// its owners and modes say, that user decides what its names lead to and
// what its files hold. The kernel notes who mounted a FUSE file system
// ("user_id=" among its options in /proc/self/mountinfo). The table is
// read whole, every line of it however long, for each FUSE file system a
// walk meets: a mount is never passed over for its length or its count,
// and where the table does not tell, nobody is taken to have mounted it.
#include "platform/ownership_posix.h"

#include "platform/system_tables.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/sysmacros.h>
#ifdef __linux__
#include <sys/statfs.h>
#endif

namespace platform {
namespace posix {

namespace {

constexpr const char* kMountTable = "/proc/self/mountinfo";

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

// The next field of rest, separated by blanks.
std::string_view field(std::string_view& rest)
{
    while (!rest.empty() && rest.front() == ' ')
        rest.remove_prefix(1);
    const std::string_view f(rest.data(), std::min(rest.size(), rest.find(' ')));
    rest.remove_prefix(f.size());
    return f;
}

// The value of user_id= among comma-separated options.
bool userIdIn(std::string_view options, unsigned long& user)
{
    constexpr std::string_view kUser = "user_id=";
    for (std::string_view o = options; !o.empty();) {
        const std::string_view option(o.data(), std::min(o.size(), o.find(',')));
        o = from(o, option.size() + 1);
        if (option.size() > kUser.size() && std::string_view(option.data(), kUser.size()) == kUser)
            return decimal(from(option, kUser.size()), user);
    }
    return false;
}

// The last device asked about, and what was found: a walk stays on one
// file system for most of its steps.
bool cached = false;
dev_t cachedDevice = 0;
Mounter cachedMounter;

}  // namespace

// A line is "id parent major:minor root point options [optional fields]
// - type source super-options"; blanks inside the fields are written as
// \040, so " - " only ever ends the optional fields.
bool mountLineOf(std::string_view line, dev_t device, Mounter& mounter)
{
    std::string_view rest = line;
    field(rest);
    field(rest);
    const std::string_view numbers = field(rest);
    const std::size_t colon = numbers.find(':');
    unsigned long major = 0, minor = 0;
    if (colon == numbers.npos || !decimal(std::string_view(numbers.data(), colon), major) ||
        !decimal(from(numbers, colon + 1), minor) || makedev(major, minor) != device)
        return false;
    mounter = Mounter();
    const std::size_t dash = rest.find(" - ");
    unsigned long user = 0;
    if (dash != rest.npos) {
        rest = from(rest, dash + 3);
        field(rest);  // the type: the caller knows the file system is FUSE's
        field(rest);  // the source
        if (userIdIn(field(rest), user)) {
            mounter.kind = user == 0 ? Mounter::ShowsItsOwners : Mounter::User;
            mounter.user = user;
            return true;
        }
    }
    mounter.kind = Mounter::Unknown;
    mounter.why.append(kMountTable).append(" does not say who mounted it");
    return true;
}

Mounter fuseMounter(dev_t device)
{
    if (cached && cachedDevice == device)
        return cachedMounter;
    Mounter found;
    found.kind = Mounter::Unknown;
    bool listed = false;
    const bool read = forEachLine(kMountTable, [&](std::string_view line) {
        listed = mountLineOf(line, device, found);
        return listed;
    });
    if (!listed) {
        found = Mounter();
        found.kind = Mounter::Unknown;
        if (!read)
            found.why.append(kMountTable).append(" cannot be read: ").append(std::strerror(errno));
        else
            found.why.append(kMountTable).append(" does not list it");
    }
    cached = true;
    cachedDevice = device;
    cachedMounter = found;
    return found;
}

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

}  // namespace posix
}  // namespace platform
