#include "preview/bulletin_check.h"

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
        format = Format::Text;
    else
        return false;
    return true;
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
    return true;
}

}  // namespace preview
