// Who may use a new file: it gets the old file's owner, group, access ACL,
// user.* attributes and permission bits, so that a replacement changes
// nobody's access; a named new file with no old one gets what a new file
// gets in its directory. Linux keeps ACLs as the binary value of the
// extended attribute system.posix_acl_*, read here by hand.
#include "platform/posix_io.h"

#ifdef __linux__
#include <sys/xattr.h>
#endif

namespace platform {
namespace posix {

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

namespace {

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
// with this default ACL (the umask does not apply then). The value is a
// 4-byte version, then 8-byte entries: tag, permissions (16 bits each,
// little-endian) and an id.
mode_t modeFromDefaultAcl(const unsigned char* acl, std::size_t n)
{
    unsigned user = 6, group = 6, mask = 8, other = 6;
    for (std::size_t at = 4; at + 8 <= n; at += 8) {
        const unsigned tag = acl[at] | acl[at + 1] << 8;
        const unsigned perm = (acl[at + 2] | acl[at + 3] << 8) & 7;
        switch (tag) {
        case 0x01: user = perm; break;   // the owner
        case 0x04: group = perm; break;  // the owning group
        case 0x10: mask = perm; break;   // the mask
        case 0x20: other = perm; break;  // others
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

}  // namespace

// The errors by which a file system says that a file cannot be given an
// owner, a mode, an ACL or an attribute (it has no such thing, the process
// may not, it is too big, there is no room for it), not that the machine
// failed.
static bool accessRefused(int error)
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

Access giveOldAccess(int from, int to, mode_t mode, uid_t owner, gid_t group)
{
    // The owner and group, the ACL, the attributes and the permission bits,
    // in that order: a change of owner clears the set-ID bits.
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

bool giveNewFileMode(int fd, int dir)
{
    return setMode(fd, newFileMode(dir));
}

}  // namespace posix
}  // namespace platform
