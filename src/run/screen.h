// What PLORGRAF shows on the console while it runs: the title on rows 1
// to 3, progress and the closing line on row 9, and a fatal message
// centred on row 8. Score-file messages go on below, through standard
// output.
#pragma once

#include "platform/console.h"

#include "platform/text.h"

#include <string_view>

namespace run {

// The name fatal lines start with.
constexpr const char* kProgramName = "plorgraf";

constexpr int kTitleColour = 12;     // light red
constexpr int kProgressColour = 9;   // light blue
constexpr int kMessageRow = 8;
constexpr int kProgressRow = 9;

// Clears the screen and paints the title; the progress colour is set with
// the first progress line.
void paintTitle(platform::Console& console);
void showReadingConfiguration(platform::Console& console);
void showOpeningBulletins(platform::Console& console);
// Clears row 9, shows the closing line there and leaves the cursor at its
// start. After a fatal message that ran onto row 9 or further (a long
// path, a narrow terminal), the closing line goes on the next free row
// below it instead, so that the message stays whole.
void showClosingLine(platform::Console& console, bool belowMessage = false);

// A fatal message: centred on row 8 between two bells, and as one plain
// line wherever the screen is not seen, with the system's reason (when
// there is one) in brackets after it. Returns whether the message ran
// past row 8, where the closing line would cover it.
bool showFatalMessage(platform::Console& console, std::string_view message,
                      std::string_view reason);
// The system's reason for a failure, in brackets on the next free row
// below the closing line, where the screen is seen.
void showReason(platform::Console& console, std::string_view reason);

// Why the configuration at path could not be opened: the system's reason,
// and for a relative path to no file the directory it was looked for in,
// "No such file or directory in /home/bbs".
platform::Message configurationReason(const char* path, std::string_view reason);

// The message for a file that cannot be opened; direction is "Input" for
// the configuration file, "Output" for a bulletin.
platform::Message openFailureMessage(std::string_view path, const char* direction);

// The message for a game directory (the [plorgraf] section's
// game-directory) that is not there.
platform::Message gameDirectoryFailureMessage(std::string_view directory);

// The message for a [plorgraf] section the run cannot read: the file, the
// line and what is wrong there.
platform::Message sectionFailureMessage(std::string_view path, int line, std::string_view problem);

}  // namespace run
