// PLORGRAF's own settings in the configuration: the [plorgraf] section.
//
// Whatever follows the 22nd significant line is free text, as it always
// was, up to a line that reads [plorgraf] (blanks around it and the case
// of its letters do not matter). From there to the end of the file every
// line is the section's:
//
//   ; a comment (a ';' first, after any blanks)
//   name = value        blanks around the name and the value are dropped
//
// and blank lines. The names and their values:
//
//   game-directory = DIR      where the score files are read (a path)
//   screen-files = yes|no
//   board = none|synchronet|mystic|enigma|wwiv|renegade
//   sauce = yes|no
//   sauce-author = TEXT       at most 20 characters, may be empty
//   sauce-group = TEXT        at most 20 characters, may be empty
//   utf8 = yes|no
//   web-page = PATH
//   json = PATH
//   history = PATH            the hall of fame's history, an SQLite database
//   fame-ansi = PATH          the hall of fame bulletins
//   fame-plain = PATH
//   fame-rip = PATH
//
// Paths are at most 256 characters and not empty; NONE (in any case) is
// none, as for a bulletin: no web page, no JSON document, no history, no
// hall of fame bulletin, the current directory. yes, no and the boards' names are read in any case. The value
// is the rest of the line: a ';' there is part of it. With a game
// directory, every relative path of the configuration (the bulletins',
// the web page's, the JSON document's, the history's, the hall of fame
// bulletins') is taken from there, as if the run
// had changed to it. A line the run cannot read (not a setting, an
// unknown name, a name given twice, a bad value, a value too long, a byte
// that is not a printable character, another [section] line, a line longer
// than 1024 characters) makes the whole configuration one the run refuses,
// named by its file line. A setting that is not given keeps its default.
#pragma once

#include "config/config.h"

#include <string_view>

namespace config {

// Reads the lines after the 22nd significant one as the configuration's
// reader hands them over, piece by piece, into result.settings. A section
// it cannot read sets result.status to BadSection, with sectionLine and
// sectionProblem.
class SectionReader {
public:
    // The longest line the section reads.
    static constexpr std::size_t kMaxLine = 1024;

    // inSection: the section has begun already (its line came among the
    // 22 settings).
    explicit SectionReader(ConfigResult& result, bool inSection = false)
        : result_(result), inSection_(inSection) {}
    // The most text read after the 22 lines: a file that goes on and on
    // (a device, say) is not read to its end.
    static constexpr std::size_t kMaxText = 1 << 20;

    // One piece of a line as the reader took it: line its file line,
    // offset the characters of that line before it (more than 0 for the
    // rest of a line longer than a piece), text as read, with the line
    // feed when the line ends there. False when nothing more is to be
    // read: the section was refused, or the file went on past kMaxText
    // (refused inside the section; before it, the rest is free text as
    // it always was).
    bool piece(int line, int offset, std::string_view text);
    // After the last piece: with the 22 settings read, the configuration's
    // relative paths are taken from the game directory, if there is one.
    void finish();

private:
    // One whole line, its line feed removed.
    void lineRead(std::string_view raw);
    // A line of the section, its blanks trimmed, and what it sets. Out of
    // line, as the refusals are: the texts their messages are made in
    // would otherwise be set up on every call for every line of free text,
    // which under the sanitizers costs more than reading the line.
    [[gnu::noinline]] void sectionLine(std::string_view line);
    void setting(std::string_view name, std::string_view value);
    void settlePaths();
    [[gnu::noinline]] void refuseTooMuch();
    void refuse(std::string_view problem);

    ConfigResult& result_;
    bool inSection_ = false;
    bool lineOpen_ = false;  // a line is being put together from its pieces
    bool tooLong_ = false;
    bool refused_ = false;  // a line was refused: nothing more is read
    int lineNumber_ = 0;
    std::size_t length_ = 0;
    std::size_t read_ = 0;
    char line_[kMaxLine];
};

// A line that begins the section: [plorgraf], with blanks around it, its
// letters in any case.
bool isSectionHeader(std::string_view line);

// The setting of the section a name is, or -1.
int sectionSettingIndex(std::string_view name);
const char* sectionSettingName(SectionSetting setting);

}  // namespace config
