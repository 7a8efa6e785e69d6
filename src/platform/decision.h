// What happens to an output of a run: replaced whole by a new file,
// written where it lies, or refused, and why. One function of what the run
// observed about the file, its directory, its mount and the user; it makes
// no system call, so every case is a row of a table in the tests.
#pragma once

#include "platform/root_rules.h"

namespace platform {

// What is at the output's name, looked at without following a link.
enum class FileType { Missing, Regular, CharDevice, Directory, SymbolicLink, Other };

struct ObservedOutput {
    FileType type = FileType::Missing;
    unsigned long links = 1;
    unsigned long owner = 0;        // the file's
    bool ownMount = false;          // the file is a mount point of its own
    Owned directory;                // its directory's mode and owner
    RunAs run;                      // who the run is
    // Found out by trying: the directory refused a new file (no write
    // permission, a read-only file system).
    bool directoryRefusesNewFiles = false;
    // Found out by trying: the file system refused to give a new file the
    // old one's access (its mode, owner, ACL or attributes).
    bool accessNotCopied = false;
};

enum class Outcome {
    New,       // a new file takes the free name
    Replace,   // a new file is renamed over the old one
    InPlace,   // the old file is rewritten where it lies, after the others
    Device,    // a character device, written as the bytes come
    Refuse,
};

enum class Why {
    FreeName,
    Replaceable,
    Device,
    OtherNames,          // more than one hard link: every name shows the new one
    OwnMount,            // no rename replaces a mount point
    StickyDirectory,     // only its owner, the directory's and root rename over it
    DirectoryRefuses,    // the directory takes no new file (in place, or refused when new)
    AccessNotCopied,     // a new file could not look like the old one
    SymbolicLink,        // refused: name the file itself
    IsDirectory,         // refused
    Special,             // refused: neither a regular file nor a device
    RootRule,            // refused: a run as root does not (see root_rules.h)
};

struct Decision {
    Outcome outcome;
    Why why;
    RootRefusal root = RootRefusal::None;  // with Why::RootRule
};

Decision decideOutput(const ObservedOutput& seen);

}  // namespace platform
