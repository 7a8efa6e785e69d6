// What a board shows of a display file PLORGRAF wrote: the bytes before
// its first 0x1A (the end of a DOS text, and where a SAUCE record
// begins), and of a UTF-8 twin the code page 437 bytes it stands for.
#pragma once

#include <string>

namespace preview {

// Whether a file's name marks a UTF-8 twin: ENiGMA's NAME.utf8ans or
// NAME.utf8txt, or a name ending in .utf8 (Synchronet's); base is the
// name's extension without it (ANS, TXT), upper case.
bool isUtf8TwinName(const std::string& name, std::string& base);

// Cuts bytes at their first 0x1A, and with utf8 decodes them into code
// page 437. False with error set when a twin is not UTF-8 or holds a
// character code page 437 does not have.
bool displayedBytes(std::string& bytes, bool utf8, std::string& error);

}  // namespace preview
