// plorgraf --check [configuration-file]: what a run would make of the
// configuration, the bulletins it names and the score files (in the game's
// directory the configuration names, or the current one), found the way
// a run finds it and told before any run, with nothing written: no
// bulletin, no temporary file, no lock left. It reads the configuration
// with the run's reader, opens each bulletin with the run's rule and lets
// it go again, and opens the score files as the pass does. At a terminal
// too it prints only its lines: no title, no cleared screen, no colours.
// The problems come in three groups: the settings in the order of their
// lines, then the bulletins in the order a run opens them, then the score
// files.
#pragma once

#include "config/config_check.h"

namespace run {

// Reports every problem of the configuration at configPath and of the
// score files in the game's directory to report, then the count. Returns
// the exit status: 0 when there is none, 1 when there is any.
int checkPlorgraf(const char* configPath, config::CheckReport& report);

// The program's report: one line each on standard output.
config::CheckReport& standardOutputReport();

}  // namespace run
