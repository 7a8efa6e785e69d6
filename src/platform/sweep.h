// What killed runs left in the directories a run holds, found and removed.
// A run that holds a directory's lock itself knows that no other run is
// using what is there:
//   - each output's steady temporary names (temporaries.h) are looked up
//     when it is opened, by name, however large the directory is; the
//     first free one is the name its new file gets;
//   - a directory small enough to read at little cost is read once, when
//     every output of the run is opened, for every name the program gives
//     and for an earlier version's names of each output in it.
// Only a regular file of the run's own user with no other name is removed,
// and never a temporary of this very run.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/file_system.h"
#include "platform/replacement.h"

namespace platform {

// The largest listing read (a directory's size: some 400 names on ext4,
// about 80 microseconds to read); a larger directory is only looked up by
// name, since reading it would cost the run more than its writes (100,000
// names take some 20 ms).
constexpr std::uint64_t kListedDirectoryBytes = 16384;

// The first of target's steady names that is free in directory, after
// removing what a killed run left under the ones before it; its attempt,
// or kSteadyTempNames when every one is taken by something else.
int claimSteadyName(FileSystem& fs, std::intptr_t directory, std::string_view target);

// Reads each directory that an output's sweepsDirectory marks, once, and
// removes what killed runs left there.
void sweepDirectories(Replacement* const* outputs, int n, FileSystem& fs);

}  // namespace platform
