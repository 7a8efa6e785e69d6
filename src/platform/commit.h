// Putting a run's outputs in place together: all of them or none, for any
// number of files. This is the mechanism only; which outputs are replaced,
// written in place or refused is decided before (decision.h), and every
// system call goes through the FileSystem seam (file_system.h).
#pragma once

#include <cstddef>

#include "platform/file_system.h"
#include "platform/replacement.h"

namespace platform {

// Makes r's new file in r.directory (r.kind New or Replaced). A new file
// with a name is listed for the stop handler before a stopping signal can
// end the run. False with r.error set; refused then tells a directory that
// refuses new files.
bool makeNewFile(Replacement& r, FileSystem& fs, bool& refused);

// Writes n bytes where r's bytes go: its new file, its buffer (in place)
// or its device. After one failure every later write fails too.
bool writeOutput(Replacement& r, const char* data, std::size_t n, FileSystem& fs);

// Puts every output of outputs in place:
//   1. each new file gets the access a write may have taken (set-ID bits;
//      a named new file, private until now, what its directory gives) and
//      starts for the disk; each output written in place is checked to fit;
//   2. each new file reaches the disk;
//   3. with the stopping signals held to the end: each new file gets its
//      temporary name and is closed; each takes its output's name; each
//      directory is synced once; the outputs written in place are
//      rewritten; the old files swapped out are removed.
// A failure before the directories' syncs leaves every old file as it was
// (a rename is undone where the host can swap files; elsewhere the outputs
// renamed so far stay). A directory that cannot be synced is reported but
// keeps the new set. On a failure false, with failed the index of the
// output whose error says why. Every output is discarded in the end, and
// the signal mask is the one the commit found.
bool commitOutputs(Replacement* const* outputs, int n, FileSystem& fs, int& failed);

// Removes whatever of r's new file there is and lets go of its handles.
void discardOutput(Replacement& r, FileSystem& fs);
// Removes whatever of r's new file there is, and nothing else: the old
// file and the directory stay held.
void discardNewFile(Replacement& r, FileSystem& fs);

}  // namespace platform
