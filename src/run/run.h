// One run of PLORGRAF, from the command line to the exit status.
#pragma once

#include "platform/console.h"

#include <cstddef>

namespace run {

constexpr const char* kDefaultConfigPath = "PLORGRAF.CFG";
constexpr std::size_t kMaxConfigPathLength = 256;

// Paints the console, loads the configuration, opens the bulletins, writes
// them and closes everything. Returns the exit status: 0 after a complete
// run, 1 when a file could not be opened or a bulletin not fully written.
int runPlorgraf(int argc, char** argv, platform::Console& console);

}  // namespace run
