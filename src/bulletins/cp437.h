// Code page 437, the PC's character set, which the score files and the
// text bulletins are written in, as Unicode: for what is read outside a
// PC terminal (the web page, the JSON document).
#pragma once

#include <cstddef>

namespace bulletins {

// The Unicode character a byte of code page 437 stands for. Bytes below
// 0x80 are ASCII; control bytes never reach here as themselves (see
// rows.h), so they are taken as ASCII too.
char32_t unicodeOfCp437(unsigned char byte);

// The UTF-8 bytes of c in out; returns how many (1 to 4).
std::size_t utf8Of(char32_t c, char (&out)[4]);

}  // namespace bulletins
