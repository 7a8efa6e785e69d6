// One output of a run on its way to its place: what each step of putting
// it there needs to know about it.
#pragma once

#include <cstdint>

#include "platform/byte_buffer.h"
#include "platform/decision.h"
#include "platform/handle.h"
#include "platform/temporaries.h"
#include "platform/text.h"

namespace platform {

// One output of a run on its way to its place, with what each step needs.
struct Replacement {
    // How it reaches its place (see decision.h for why).
    enum class Kind {
        New,       // a new file takes a name nobody has
        Replaced,  // a new file is renamed over the old one
        InPlace,   // the old file is rewritten where it lies, last
        Device,    // a character device, written as it comes
    } kind = Kind::New;
    // Why an output written in place is not replaced whole.
    Why why = Why::Replaceable;
    std::intptr_t directory = kClosed;  // the output's directory, held
    std::intptr_t old = kClosed;        // the existing file, held
    std::intptr_t file = kClosed;       // the new file, while it is open
    // The old file's permission bits, owner and group (on Windows, its
    // attributes), which the new file takes over.
    unsigned oldMode = 0;
    long oldOwner = -1;
    long oldGroup = -1;
    // The new file has no name yet (Linux's unnamed files); how it gets
    // one is the host's (linkMethod).
    bool unnamed = false;
    int linkMethod = 0;
    // The new file's name once it has one, listed for the stop handler,
    // and the first of the output's names to try for it (temporaries.h):
    // the steady ones before it are taken.
    Temporary temporary;
    int firstTempAttempt = 0;
    // The rename swapped the two files (where the host can): the old one
    // now has the temporary name, so that the rename can be undone until
    // the whole set is in place, and is removed then.
    bool exchanged = false;
    bool renamed = false;
    // The name the rename gives it: the output's name in its directory (on
    // Windows, its path).
    Path target;
    // The directory's identity: outputs in one directory share its sync.
    std::uint64_t directoryDevice = 0;
    std::uint64_t directoryInode = 0;
    ByteBuffer inPlace;     // what a file written in place gets
    bool writeFailed = false;
    // Its directory is synced once its names changed (not one the run may
    // enter and write but not read, which cannot be).
    bool syncsDirectory = true;
    // The first output of its directory, which the run holds with a lock
    // of its own and which is small enough to list: the sweep (sweep.h)
    // reads the directory once, through it.
    bool sweepsDirectory = false;
    Message error;          // why the last step failed
    // A file of the run's that could not be removed, and why: named to the
    // operator, since nothing else would tell of it.
    struct Leftover {
        Text<kMaxPathLength + 32> name;
        Message why;
        bool empty() const { return name.empty(); }
        void clear() { name.clear(), why.clear(); }
    } leftover;
};

}  // namespace platform
