// The three bulletin formats, and what tells an ANSI or plain-text
// bulletin from other bytes before libansilove draws it.
#pragma once

#include "bulletins/formats.h"

#include <string>
#include <string_view>

namespace preview {

// The bulletins' own three formats.
using Format = bulletins::Format;

// The most lines an ANSI or plain-text bulletin may fill on an 80-column
// terminal. A bulletin fills about 55; the picture of a file taller than
// this would take memory out of all proportion (16 pixels a line), and
// past 62,500 lines no PNG can be made of it.
constexpr int kMostLines = 500;

// "rip", "ansi" or "text"; false for anything else.
bool formatNamed(std::string_view name, Format& format);

// The format a file's extension (in capitals, without its dot) names: RIP,
// ANS, and for plain text TXT and the names boards look for a plain file
// by, ASC (Synchronet, Mystic) and MSG (WWIV); false for any other.
bool formatOfExtension(std::string_view extension, Format& format);

// The extensions formatOfExtension knows, for a message: ".RIP, .ANS, ...".
constexpr const char* kKnownExtensions = ".RIP, .ANS, .TXT, .ASC and .MSG";

// An ANSI bulletin is text with "ESC [" sequences (at least one), a
// plain-text bulletin text without any: bytes of code page 437 and CR and
// LF, no other control byte, no line that starts with "!|" as a RIPscrip
// command does, and no more than kMostLines lines on the terminal. False
// with error saying which byte, where, when the bytes are not such a
// bulletin.
bool checkTextBulletin(std::string_view bytes, Format format, std::string& error);

// How many lines of an 80-column terminal the bytes can fill at most, as
// libansilove draws them: line feeds, the 81st column, and cursor moves
// down or to a line ("ESC [ n B", "ESC [ n ; m H"), never fewer than it
// draws; a count past most is given as most + 1.
int linesFilled(std::string_view bytes, int most);

}  // namespace preview
