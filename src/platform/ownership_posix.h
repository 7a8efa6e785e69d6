// What the three POSIX files of ownership.h share: who mounted a file
// system (ownership_mounts_posix.cpp), the names of users and groups
// (ownership_names_posix.cpp), for the walks of ownership_posix.cpp.
// Internal to src/platform.
#pragma once

#include "platform/root_rules.h"
#include "platform/text.h"

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace platform {
namespace posix {

// Who decides what a file system holds, as far as a run as root can tell.
struct Mounter {
    enum Kind {
        ShowsItsOwners,  // not a file system a user mounted: judged by its owners and modes
        User,            // a FUSE file system that user (not root) mounted
        Unknown,         // it cannot be told: why says why
    } kind = ShowsItsOwners;
    unsigned long user = 0;
    Message why;
};

// Whether the open file fd is on a FUSE file system (which any user may
// mount where /etc/fuse.conf lets them).
bool onFuse(int fd);

// Who mounted the FUSE file system of device, from the kernel's mount
// table (/proc/self/mountinfo), read whole each time it is asked about
// another device: every line, of any length, any number of mounts.
// Unknown when the table cannot be read, does not list the device, or
// its line does not say who mounted it.
Mounter fuseMounter(dev_t device);

// The part of /proc/self/mountinfo's line that tells who mounted the file
// system on device: false when the line is of another device; otherwise
// true, with kind User or ShowsItsOwners (root mounted it), or Unknown when
// the line cannot be read (no " - ", no user_id= among the options).
bool mountLineOf(std::string_view line, dev_t device, Mounter& mounter);

// The paths a walk keeps: a link's target and what is left of the path.
using LongPath = Text<4096>;

// An open directory and its status, one step of a walk.
struct Directory {
    int fd = -1;
    struct stat status;
    Mounter mounter;  // who decides what its file system holds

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
    bool enter(int at, const char* name);
    int release()
    {
        const int f = fd;
        fd = -1;
        return f;
    }
};

// The root directory, entered into dir.
bool enterRoot(Directory& dir);

// What the rules of root_rules.h are told of a file or a directory: its
// mode and owner, and on a file system a user mounted that user as its
// owner, whatever owner it shows.
Owned ownedOf(const struct stat& st, const Mounter& mounter);
// Who besides root may replace a name in dir that owner owns: the sticky
// rule of root_rules.h.
Changer replacerIn(const Directory& dir, uid_t owner);
// Whether that is the name's owner, whom the sticky rule leaves it to,
// rather than whoever may write the directory.
bool leftToTheOwner(const Directory& dir, const Changer& by);
// Whether dir is on a file system whose mounter cannot be told.
bool unjudged(const Directory& dir);

// Takes the next name off the front of rest, passing over empty names and
// "."; last says whether another name follows. 1 when a name was taken, 0
// when none is left, -1 (errno ENAMETOOLONG) for a name too long to keep.
// What is left never starts with a slash.
int takeName(LongPath& rest, Path& name, bool& last);
// dir/name, for a message.
LongPath joined(const LongPath& dir, const Path& name);
// The link name in dir expanded into rest: its target, then what was left
// (for an absolute target, dir is the root again and here "/"). False with
// errno set when it cannot be read or there are too many.
bool expandLink(Directory& dir, LongPath& here, const Path& name, LongPath& rest, int& links);

// Where a walk stopped at a name another user can change, or on a file
// system whose mounter cannot be told (Unjudged: the mounter says why).
struct Steered {
    bool yes = false;
    Changer by;
    enum Where { InDirectory, BelowDirectory, ThroughLink, Unjudged } where = InDirectory;
    LongPath place;  // the directory (below) or the link
    Mounter mounter;
};

// The name of a user or group from the system's own list (/etc/passwd,
// /etc/group, every line of it), or its number where the list does not
// name it.
Path nameOf(bool group, unsigned long id);

// How a message names who besides root may change a name: "user bbs",
// "group games", "anyone".
Path whoOf(const Changer& by);

// Why a path on a file system whose mounter cannot be told (place) is not
// trusted.
Message unjudgedReason(std::string_view place, const Mounter& mounter);
// Why the configuration at path is refused: where the walk to it stopped,
// or who may change the file itself.
Message steeredRefusal(const char* path, const Steered& s);
Message changedBy(const char* path, const Changer& by);

}  // namespace posix
}  // namespace platform
