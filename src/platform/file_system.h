// The steps of opening an output and putting it in place, as one host does
// them: the seam between what the file layer decides (the open's plan in
// open_plan.cpp, decision.h, the commit in commit.h, the sweep in sweep.h)
// and the system calls. The host's own implementation is hostFileSystem();
// the tests put one in its place that keeps files in memory, can fail or
// stop at any step, and remembers what reached the disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/decision.h"
#include "platform/replacement.h"
#include "platform/text.h"

namespace platform {

// Whether another program holds the lock a run takes on a file or a
// directory, as told without taking it; Unknown where the host cannot tell.
enum class Holding { Free, Held, Unknown };

// Whether a lock was had.
enum class LockResult {
    Locked,
    Held,         // another process holds it
    Unsupported,  // the file system locks nothing (some network ones)
    Failed,       // errno-style failure, reason in why
};

// A failure the host reports: its reason, and the system's error number
// behind it (POSIX errno values; 0 when it is none of the system's own).
struct Failure {
    Message why;
    int code = 0;
};

// An output's path as the host reads it: the directory to open, the name
// in it, and the name a rename gives the new file (POSIX: the name in the
// held directory; Windows: the whole path).
struct OutputName {
    Path directory;
    Path name;
    Path target;
};

// A directory an output is in, as opened.
struct DirectoryFacts {
    std::intptr_t handle = kClosed;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    Owned owned;  // its permission bits and owner
    // The run may enter and write it but not read it (POSIX mode 0300):
    // it is opened as a path only, and cannot be locked, listed or synced.
    bool unlisted = false;
    // How many bytes its listing takes (a directory's size), which tells
    // what listing it costs.
    std::uint64_t listingBytes = 0;
};

// What is at a name, or of a file held, looked at without following a link.
struct FileFacts {
    FileType type = FileType::Missing;
    unsigned long links = 1;
    unsigned long owner = 0;
    unsigned long group = 0;
    unsigned mode = 0;  // POSIX permission bits; on Windows the attributes a copy keeps
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    // A held file that is a mount point of its own (where the host tells).
    bool mountRoot = false;
};

// How the directory's file system compares names.
struct NameRules {
    bool foldsCase = false;                   // letters A to Z without case
    bool dropsTrailingBlanksAndDots = false;  // Windows
};

// What a name in a held directory is to the sweep.
enum class NameUse {
    Free,   // no file there
    Stale,  // a regular file of this process's user with no other name
    Taken,  // anything else
};

// Called for each name a directory's listing holds.
class NameVisitor {
public:
    virtual ~NameVisitor() = default;
    virtual void seen(const char* name) = 0;
};

// The host's steps. Each returns false on a failure, with why set; none
// changes anything but what its description says.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    // --- What the open looks at (open_plan.cpp) ---
    // Who the run is.
    virtual RunAs run() = 0;
    // The path split as the host reads it; false for one too long.
    virtual bool split(const char* path, OutputName& name, Failure& failed) = 0;
    // Opens the output's directory, to hold it and to make and rename
    // files in it (a run as root follows no link another user may have
    // planted on the way).
    virtual bool openDirectory(const Path& directory, DirectoryFacts& facts, Failure& failed) = 0;
    // A second handle on a directory held already.
    virtual bool shareDirectory(std::intptr_t held, std::intptr_t& shared, Failure& failed) = 0;
    virtual NameRules nameRules(std::intptr_t directory) = 0;
    // What is at output's name now (type Missing when nothing is).
    virtual bool lookAt(std::intptr_t directory, const OutputName& output, FileFacts& facts, Failure& failed) = 0;
    // The file at output's name, opened for writing without following a
    // link (a character device so that a write waits for it), and what it
    // is. Link when a symbolic link is there.
    enum class Opened { Yes, Link, Failed };
    virtual Opened openExisting(std::intptr_t directory, const OutputName& output, std::intptr_t& file,
                                FileFacts& facts, Failure& failed) = 0;
    // Whether the directory would take a new file, asked without making
    // one (a check); refused tells a directory that refuses them.
    virtual bool takesNewFiles(std::intptr_t directory, bool& refused, Message& why) = 0;

    // --- Locks ---
    // An exclusive lock that does not wait, on a file or a directory; why
    // and code tell what a failure (and a file system that locks nothing)
    // was.
    virtual LockResult lock(std::intptr_t handle, Failure& failed) = 0;
    // Whether another program holds that lock, told without taking it (a
    // check, which takes no lock, so that a run at that moment finds the
    // file and its directory free): from the kernel's table of locks.
    virtual Holding holding(std::intptr_t handle) = 0;

    // --- The new file and the commit (commit.h) ---
    // A new file for r in r.directory, in r.file: makeUnnamed() one with no
    // name (r.unnamed), where the host has them (NotHere where not);
    // makeNamed() one under a fresh temporary name, set in r.temporary (not
    // listed: the caller lists it, with the stopping signals held from
    // before this call).
    enum class Made { Yes, NotHere, Refused, Failed };
    virtual Made makeUnnamed(Replacement& r, Message& why) = 0;
    virtual Made makeNamed(Replacement& r, Message& why) = 0;
    virtual bool write(std::intptr_t file, const char* data, std::size_t n, Message& why) = 0;
    // A Replaced file's new file gets the old one's owner, group, ACL,
    // attributes and mode, before anything is written: Refused where the
    // file system or the process's rights do not let it have them all.
    enum class Access { Given, Refused, Failed };
    virtual Access giveAccess(Replacement& r, Message& why) = 0;
    // The access a write may have taken away given back (set-ID bits), or
    // a named New file given what a new file gets in its directory.
    virtual bool finishAccess(Replacement& r, Message& why) = 0;
    // A file written in place will fit (size limit, room reserved).
    virtual bool checkFits(Replacement& r, Message& why) = 0;
    // Starts the new file on its way to the disk; sync() waits for it.
    virtual void startSync(std::intptr_t file) = 0;
    virtual bool sync(std::intptr_t file, Message& why) = 0;
    // Gives an unnamed new file a fresh temporary name in r.temporary.
    virtual bool link(Replacement& r, Message& why) = 0;
    virtual bool close(std::intptr_t& file, Message& why) = 0;
    // Renames the temporary over r.target (letting go of the old file
    // first where the host cannot rename over an open one). Where the host
    // can, a Replaced file is swapped with the old one instead, and
    // r.exchanged set: the old one keeps the temporary name.
    virtual bool rename(Replacement& r, Message& why) = 0;
    // Undoes rename(): the old file back under r.target (when exchanged),
    // the new one back under its temporary name. False where it cannot.
    virtual bool undoRename(Replacement& r, Message& why) = 0;
    virtual bool syncDirectory(std::intptr_t directory, Message& why) = 0;
    // Overwrites the old file whole with r.inPlace, cut to size, synced.
    virtual bool rewrite(Replacement& r, Message& why) = 0;
    // Removes a name: false, with why, when it could not be removed (a
    // name already gone is no failure).
    virtual bool remove(std::intptr_t directory, const char* name, Message& why) = 0;
    // Lets go of a handle (and so of its lock).
    virtual void release(std::intptr_t& handle) = 0;

    // --- The sweep (sweep.h) ---
    // Hands every name of a held directory to visitor, from one reading
    // of it; false when it cannot be read.
    virtual bool list(std::intptr_t directory, NameVisitor& visitor) = 0;
    // What name is in a held directory.
    virtual NameUse probe(std::intptr_t directory, const char* name) = 0;
};

// The host's implementation.
FileSystem& hostFileSystem();

}  // namespace platform
