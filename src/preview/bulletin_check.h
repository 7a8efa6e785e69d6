// The three bulletin formats, and what tells an ANSI or plain-text
// bulletin from other bytes before libansilove draws it.
#pragma once

#include <string>
#include <string_view>

namespace preview {

enum class Format { Rip, Ansi, Text };

// "rip", "ansi" or "text"; false for anything else.
bool formatNamed(std::string_view name, Format& format);

// An ANSI bulletin is text with "ESC [" sequences (at least one), a
// plain-text bulletin text without any: bytes of code page 437 and CR and
// LF, no other control byte, and no line that starts with "!|" as a
// RIPscrip command does. False with error saying which byte, where,
// when the bytes are not such a bulletin.
bool checkTextBulletin(std::string_view bytes, Format format, std::string& error);

}  // namespace preview
