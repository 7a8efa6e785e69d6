// Code page 437 in UTF-8: each byte as the character it shows on a PC, box
// drawing and all; the one encoder of the program, which the UTF-8 twins,
// the web page and the JSON document use. Bytes 0x00-0x1F and 0x7F stay
// the control characters they are (U+0000-U+001F, U+007F): in a bulletin
// they are line ends, the ANSI bulletin's escapes and a board's codes,
// never text (a caller's control bytes are replaced before they reach
// one), and as the PC's glyphs (smileys, arrows) they would break every
// line and colour switch.
#pragma once

#include "platform/cp437.h"
#include "platform/files.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace bulletins {

// The code page's characters are the PC's (platform/cp437.h); the
// encoder below is the bulletins'.
using platform::cp437ToUnicode;
using platform::kCp437HighHalf;
using platform::Utf8Form;
using platform::utf8Form;

// The room toUtf8 needs for n bytes: three a byte, and one to spare.
constexpr std::size_t utf8Room(std::size_t n)
{
    return 3 * n + 1;
}
// Writes the UTF-8 of cp437 to out, which has utf8Room(cp437.size())
// bytes; returns how many it wrote.
std::size_t toUtf8(std::string_view cp437, char* out);

// Writes text in UTF-8 to out. False when the sink failed.
bool writeUtf8(std::string_view cp437, platform::ByteSink& out);

}  // namespace bulletins
