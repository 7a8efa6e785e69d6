#include "config/config_check.h"

#include <cstring>

namespace config {

namespace {

using Problem = platform::Text<2048>;

// The control characters, which could steer the terminal if a line
// showed them as they are (NUL, which ends the set, is found as the end).
constexpr char kControlCharacters[] = "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F"
                                      "\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1A\x1B\x1C\x1D\x1E\x1F\x7F";

// The line with each control character written as \xNN. The printable
// spans are found by the C library and copied whole: the check writes a
// line for each of up to 22 settings, and byte-by-byte it cost more than
// the reading.
Problem shownLine(const Problem& line)
{
    Problem shown;
    const char* c = line.c_str();
    const char* const end = c + line.size();
    for (;;) {
        const std::size_t span = std::strcspn(c, kControlCharacters);
        shown.append(std::string_view(c, span));
        c += span;
        if (c == end)
            return shown;
        const unsigned char control = static_cast<unsigned char>(*c++);
        shown.append("\\x").append("0123456789ABCDEF"[control >> 4]).append("0123456789ABCDEF"[control & 0xF]);
    }
}

// "FILE:LINE: kind what", or "FILE: kind what" for the file as a whole.
Problem lineOf(std::string_view file, int line, std::string_view kind, std::string_view what)
{
    Problem p;
    p.append(file).append(':');
    if (line > 0)
        p.appendNumber(line).append(':');
    return p.append(' ').append(kind).append(what);
}

}  // namespace

void CheckReport::problem(std::string_view file, int line, std::string_view what)
{
    ++problems_;
    const Problem p = lineOf(file, line, "", what);
    // Most lines hold no control character and go as they are.
    if (std::strcspn(p.c_str(), kControlCharacters) == p.size())
        writeLine(p.c_str());
    else
        writeLine(shownLine(p).c_str());
}

void CheckReport::note(std::string_view file, int line, std::string_view what)
{
    writeNote(shownLine(lineOf(file, line, "note: ", what)).c_str());
}

void CheckReport::summary()
{
    if (problems_ == 0) {
        writeLine("no problems found");
        return;
    }
    platform::Text<40> line;
    line.appendNumber(problems_).append(problems_ == 1 ? " problem found" : " problems found");
    writeLine(line.c_str());
}

}  // namespace config
