// The options PLORGRAF answers without running (help and version) and the
// check, which runs instead of a run. Every other first argument is the
// configuration file's path, except one that starts with "--", which is
// refused; a configuration file whose name starts with '-' is given as
// ./-name.
#pragma once

#include "bulletins/version.h"

namespace run {

// The version the bulletins' credit names, which plorgraf --version and
// plorgraf-preview --version show after their names.
constexpr char kVersion[] = PLORIX_VERSION;
// A few lines of usage: the argument, the files read from the current
// directory, where the manual is.
extern const char kHelpText[];

// When the first argument is exactly -h, --help, -V or --version, writes
// the usage or the version to standard output and returns true: the
// process then ends with status 0, having read, written and painted
// nothing else. Otherwise returns false and the run goes on with the
// arguments as they are.
bool answerOption(int argc, char** argv);

// When the first argument is exactly -c or --check: the configuration is
// then the second argument, if there is one, and only checked.
bool isCheckOption(int argc, char** argv);

// When the configuration argument (the first, or the second after the
// check's option) starts with "--" but is no option: writes a line that
// says so and the usage to standard error and returns true, and the
// process ends with status 1, having opened nothing. A file of that name
// is given as ./--name.
bool refuseUnknownOption(int argc, char** argv);

}  // namespace run
