// The new files of a run that have a name but are not in place yet, kept
// where a stopping signal's handler finds them, and the holding of those
// signals while names change.
//
// The list is intrusive: each entry lives in the file it stands for, so it
// takes any number of files and never allocates. It is changed only with
// the stopping signals held, so the handler never sees it half changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/text.h"

namespace platform {

// A temporary's name: ".plorgraf-", six characters of a-z and 0-9, and
// two that check them, as long whatever the output's name.
using TempName = Text<32>;

// The names of an output's new file, tried in turn until one is free. The
// first kSteadyTempNames of them are the same on every run for the same
// name (target, the output's name in its directory), so that a later run
// finds what a killed one left by looking those names up, however large
// the directory; the host draws the later ones at random.
constexpr int kSteadyTempNames = 4;
TempName steadyTempName(std::string_view target, int attempt);
// ".plorgraf-" and the six characters drawn, checked: a name the program
// gives (a name a person chose, such as ".plorgraf-settings", passes one
// time in 1,296 at most).
TempName checkedTempName(const char* drawn);
// Whether name is one the program gives, or one earlier versions gave the
// new file of the output named bulletin (a dot, its name, ".plorgraf-" and
// six lower-case letters).
bool isTempName(const char* name);
bool isEarlierTempName(const char* name, std::string_view bulletin);

// One named new file, as the handler needs it: its directory's handle and
// its name there (on Windows, its whole path).
struct Temporary {
    std::intptr_t directory = -1;
    Text<kMaxPathLength + 32> name;
    // The list's links; listed while it is in the list.
    Temporary* next = nullptr;
    Temporary* previous = nullptr;
    bool listed = false;
};

// Holds SIGTERM, SIGINT, SIGHUP and SIGQUIT from its making to its end,
// nested holds within the outermost one; the outermost puts back the mask
// it found, and a signal that came meanwhile is taken then. Nothing on
// Windows, which has no such signals.
class StopSignalHold {
public:
    StopSignalHold();
    ~StopSignalHold();
    StopSignalHold(const StopSignalHold&) = delete;
    StopSignalHold& operator=(const StopSignalHold&) = delete;
};

// Adds t to the list, or takes it off; each holds the stopping signals
// itself. The first addition of a run sets up the handler.
void listTemporary(Temporary& t);
void unlistTemporary(Temporary& t);
// How many are listed (for the tests).
std::size_t listedTemporaries();
// Whether a listed temporary has this name (in any directory).
bool isListedTemporaryName(const char* name);

// What the handler does before the signal ends the run: remove(directory,
// name) for every listed temporary. It calls nothing but remove, so it is
// as safe in a signal handler as remove is.
using RemoveTemporary = void (*)(std::intptr_t directory, const char* name, void* context);
void removeListedTemporaries(RemoveTemporary remove, void* context);

}  // namespace platform
