// One run of PLORGRAF, from the command line to the exit status.
#pragma once

#include "platform/clock.h"
#include "platform/console.h"
#include "scores/scores.h"

#include <cstddef>

namespace run {

constexpr const char* kDefaultConfigPath = "PLORGRAF.CFG";

// Paints the console, loads the configuration, opens the bulletins, writes
// them from the score files of scoreFiles (messages about them to
// messages), makes the files made from them (SAUCE records dated by clock) and puts
// them all in place. Returns the exit status: 0 after a
// complete run, 1 when a file could not be opened or read, or a bulletin
// not written whole. The JSON document is stamped with clock's time.
int runPlorgraf(int argc, char** argv, platform::Console& console,
                scores::ScoreFileSource& scoreFiles, scores::ScoreMessages& messages,
                platform::Clock& clock = platform::systemClock());

}  // namespace run
