#include "preview/bulletin_check.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

namespace preview {

bool formatNamed(std::string_view name, Format& format)
{
    if (name == "rip")
        format = Format::Rip;
    else if (name == "ansi")
        format = Format::Ansi;
    else if (name == "text")
        format = Format::Plain;
    else
        return false;
    return true;
}

bool formatOfExtension(std::string_view extension, Format& format)
{
    const struct {
        const char* extension;
        Format format;
    } kExtensions[] = {{"RIP", Format::Rip}, {"ANS", Format::Ansi}, {"TXT", Format::Plain},
                       {"ASC", Format::Plain}, {"MSG", Format::Plain}};
    for (const auto& e : kExtensions) {
        if (extension == e.extension) {
            format = e.format;
            return true;
        }
    }
    return false;
}

bool checkTextBulletin(std::string_view bytes, Format format, std::string& error)
{
    const bool ansi = format == Format::Ansi;
    const char* kind = ansi ? "an ANSI bulletin" : "a plain-text bulletin";
    if (bytes.empty()) {
        error = std::string("the file is empty: not ") + kind;
        return false;
    }
    bool sequences = false;
    int line = 1, column = 1;
    for (std::size_t i = 0; i < bytes.size(); ++i, ++column) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c == '\n') {
            ++line;
            column = 0;
            continue;
        }
        if (column == 1 && bytes.compare(i, 2, "!|") == 0) {
            error = "line " + std::to_string(line) + " is a RIPscrip command line: not " + kind;
            return false;
        }
        const bool sequence = ansi && c == 0x1B && i + 1 < bytes.size() && bytes[i + 1] == '[';
        sequences = sequences || sequence;
        if (c < 0x20 && c != '\r' && !sequence) {
            char what[96];
            std::snprintf(what, sizeof what, "byte 0x%02X at line %d, column %d: not %s", c, line, column,
                          kind);
            error = what;
            return false;
        }
    }
    if (ansi && !sequences) {
        error = "no ANSI sequence (ESC [) in it: not an ANSI bulletin";
        return false;
    }
    if (linesFilled(bytes, kMostLines) > kMostLines) {
        error = "it fills more than " + std::to_string(kMostLines) + " lines of an 80-column terminal: not " + kind;
        return false;
    }
    return true;
}

namespace {

// The largest number in the parameters of a sequence, at most cap.
std::uint64_t largestNumber(std::string_view parameters, std::uint64_t cap)
{
    std::uint64_t largest = 0, n = 0;
    for (char c : parameters) {
        n = c >= '0' && c <= '9' ? std::min(cap, n * 10 + static_cast<std::uint64_t>(c - '0')) : 0;
        largest = std::max(largest, n);
    }
    return largest;
}

}  // namespace

// Over 60 lines: one walk over the bytes, the line ends, the text and a
// sequence's moves side by side, so that the cursor's arithmetic reads in
// one place.
int linesFilled(std::string_view bytes, int most)
{
    // The cursor as a count of cells from the top left, 80 a line. It
    // never goes back (moves up or left, to a saved place or to the top
    // are left out) and a sequence counts as its largest number, so the
    // line it is on is never above the one libansilove draws on.
    constexpr std::uint64_t kColumns = 80;
    const std::uint64_t end = (static_cast<std::uint64_t>(most) + 1) * kColumns;
    std::uint64_t at = 0;
    int lines = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        at = std::min(at, end);
        switch (bytes[i]) {
        case '\n':
            at = (at / kColumns + 1) * kColumns;
            continue;
        case '\r':
            continue;
        case '\t':
            at += 8;
            continue;
        case '\x1A':  // the end of the text, a SAUCE record after it
            return lines;
        case '\x1B':
            break;
        default:
            if (at / kColumns >= static_cast<std::uint64_t>(most))
                return most + 1;
            lines = std::max(lines, static_cast<int>(at / kColumns) + 1);
            ++at;
            continue;
        }
        if (i + 1 >= bytes.size() || bytes[i + 1] != '[')
            continue;
        // libansilove looks for the sequence's letter in the 14 bytes after
        // the "["; without one, the byte after the "[" is dropped and the
        // rest is text.
        const std::size_t first = i + 2;
        const std::size_t last = std::min(bytes.size(), first + 14);
        std::size_t letter = first;
        while (letter < last && std::string_view("HfABCDsuJmphlKt").find(bytes[letter]) == std::string_view::npos)
            ++letter;
        if (letter == last) {
            i = first;
            continue;
        }
        const std::uint64_t n = std::max<std::uint64_t>(
            1, largestNumber(bytes.substr(first, letter - first), static_cast<std::uint64_t>(most) + 1));
        switch (bytes[letter]) {
        case 'B':
            at += n * kColumns;
            break;
        case 'H':
        case 'f':
            at = std::max(at, n * kColumns);
            break;
        case 'C':
            at = std::min(at + n, (at / kColumns + 1) * kColumns);
            break;
        default:
            break;
        }
        i = letter;
    }
    return lines;
}

}  // namespace preview
