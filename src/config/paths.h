// The configuration's paths as the system reads them: which are taken from
// the current directory (or, with game-directory, from the game's), and
// which names Windows refuses or shortens. Plain text work, the same on
// every host, with the rules of either system, so that the tests can ask
// for Windows's on Linux.
#pragma once

#include "platform/text.h"

#include <cstddef>
#include <string_view>

namespace config {

enum class NameRules { Posix, Windows };
#ifdef _WIN32
constexpr NameRules kHostNames = NameRules::Windows;
#else
constexpr NameRules kHostNames = NameRules::Posix;
#endif

// A path that names its file from the current directory: not "/x", and on
// Windows neither "\x", "C:\x" nor "C:x" (a drive's own current
// directory, which no change of directory moves).
bool isRelative(std::string_view path, NameRules rules = kHostNames);

// path taken from directory, as a run that had changed there would take
// it: the directory, a separator unless it ends in one, and the path.
// False when that is longer than a path may be.
bool fromDirectory(std::string_view directory, std::string_view path, platform::Path& out,
                   NameRules rules = kHostNames);

// The first byte of path that no Windows file name may hold (a control
// byte, < > " | ? *, or a ':' that is not a drive's), or npos.
std::size_t refusedByWindows(std::string_view path);

// Blanks and dots at the end of a path, which Windows drops from a name:
// how many there are.
std::size_t droppedByWindows(std::string_view path);

}  // namespace config
