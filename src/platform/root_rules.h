// What a run as root does not do with a file that someone else could have
// steered it to, and who besides a user may change a name: the rules that
// the decisions ask, apart from the system calls that find the facts. None
// of them holds for a run as another user, or on Windows, which has no
// root.
#pragma once

namespace platform {

// Who the run is.
struct RunAs {
    bool root = false;
    unsigned long user = 0;  // the effective user
};

// A directory's or file's permission bits and owner.
struct Owned {
    unsigned mode = 0755;
    unsigned long owner = 0;
    unsigned long group = 0;
};

// The sticky rule: in a directory with the sticky bit, only the name's
// owner, the directory's owner and root may rename or remove a name. True
// when it keeps user from replacing a name that nameOwner owns.
bool stickyKeepsFrom(const Owned& directory, unsigned long nameOwner, unsigned long user);

// Who besides root may replace a name in a directory, or change a file's
// bytes.
struct Changer {
    enum Kind { Nobody, User, Group, Anyone } kind = Nobody;
    unsigned long id = 0;
    bool any() const { return kind != Nobody; }
};
// A file's bytes, or a directory's names: its owner, and whoever its mode
// lets write.
Changer changerOf(const Owned& file);
// The name in directory that nameOwner owns: what changerOf(directory)
// says, but in a sticky directory of root's (/tmp) only the name's owner.
// A user's own sticky directory is that user's.
Changer replacerOf(const Owned& directory, unsigned long nameOwner);

// Why a run as root does not write or read a file.
enum class RootRefusal {
    None,
    OtherNames,  // it has other names, which someone else may have made
};
RootRefusal rootRefusal(const RunAs& run, unsigned long links);

}  // namespace platform
