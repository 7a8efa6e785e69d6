// The UTF-8 twin of a code page 437 bulletin: each byte as the character
// it shows on a PC, box drawing and all. Bytes 0x00-0x1F and 0x7F stay the
// control characters they are (U+0000-U+001F, U+007F): in a bulletin they
// are line ends, the ANSI bulletin's escapes and a board's codes, never
// text (a caller's control bytes are replaced before they reach one), and
// as the PC's glyphs (smileys, arrows) they would break every line and
// colour switch.
#pragma once

#include "platform/files.h"

#include <cstdint>
#include <string_view>

namespace bulletins {

// The Unicode character of a code page 437 byte.
std::uint32_t cp437ToUnicode(unsigned char byte);

// Writes text in UTF-8. False when the sink failed.
bool writeUtf8(std::string_view cp437, platform::ByteSink& out);

}  // namespace bulletins
