// The steps of putting a file in place, as one host does them: the seam
// between what the commit decides (commit.h) and the system calls. The
// host's own implementation is hostFileSystem(); the tests put one in its
// place that keeps files in memory and can fail or stop at any step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/replacement.h"
#include "platform/text.h"

namespace platform {

// Whether a lock was had.
enum class LockResult {
    Locked,
    Held,         // another process holds it
    Unsupported,  // the file system locks nothing (some network ones)
    Failed,       // errno-style failure, reason in why
};

// The host's steps. Each returns false on a failure, with why set; none
// changes anything but what its description says.
class FileSystem {
public:
    virtual ~FileSystem() = default;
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
    // Removes a temporary: false, with why, when it could not be removed
    // (a name already gone is no failure).
    virtual bool remove(std::intptr_t directory, const char* name, Message& why) = 0;
    // Lets go of a handle (and so of its lock).
    virtual void release(std::intptr_t& handle) = 0;
    // An exclusive lock that does not wait, on a file or a directory.
    virtual LockResult lock(std::intptr_t handle, Message& why) = 0;
    // Removes what killed runs left in a directory this run holds: the
    // program's temporaries (ours: this run took the directory's lock
    // itself) and earlier versions' for the output named bulletin.
    virtual void sweep(std::intptr_t directory, std::string_view bulletin, bool ours) = 0;
};

// The host's implementation.
FileSystem& hostFileSystem();

}  // namespace platform
