// The configuration check (plorgraf --check): what a run would make of
// each setting that is probably not what the operator meant, found in the
// configuration as the reader loaded it. Each problem is one line,
//
//   FILE:LINE: setting: what is wrong: what the run does with it
//
// (FILE: what is wrong, for a problem of a whole file), and the report ends
// with one line that counts them.
#pragma once

#include "config/config.h"
#include "config/paths.h"
#include "config/quoted.h"

#include <string_view>

namespace config {

// Where the check's lines go: standard output for the program, a text in
// the tests. It counts the problems.
class CheckReport {
public:
    // A problem of file on line (0: of the file as a whole).
    void problem(std::string_view file, int line, std::string_view what);
    // A line worth knowing that is no problem: "FILE:LINE: note: what",
    // not counted.
    void note(std::string_view file, int line, std::string_view what);
    int problems() const { return problems_; }
    // The last line: "no problems found", "1 problem found" or "N problems
    // found".
    void summary();

protected:
    // One line, without its line end.
    virtual void writeLine(const char* line) = 0;
    // A note's line: written as any other, unless the report leaves notes
    // out (a run's does: it says only what is wrong).
    virtual void writeNote(const char* line) { writeLine(line); }
    // Used through this interface, never deleted through it.
    ~CheckReport() = default;

private:
    int problems_ = 0;
};

// The name of setting n (from 1) in messages: "ansiPath", "backgroundColour",
// "frameTopLeft attribute", "frameTopLeft foreground", ..., "footerLine".
platform::Text<40> settingName(int n);

// Checks the settings of a loaded configuration (as far as it was read)
// from the file at path: a byte order mark (a note), UTF-16 and line ends
// of carriage returns alone, lines the reader splits, settings moved by a
// missing or extra line, numbers that are not numbers or not colours the
// bulletins know, paths that are empty, hold a comment, start with ~, have
// blanks around them or look like NONE but are not, and names the
// system (rules) refuses or shortens. The run reports the same lines;
// these are the one list of the rules.
void checkSettings(const ConfigResult& loaded, std::string_view path, CheckReport& report,
                   NameRules rules = kHostNames);

// A file with fewer than 22 settings, which the run refuses with a
// message of its own, and a line [plorgraf] among the 22.
void checkLength(const ConfigResult& loaded, std::string_view path, CheckReport& report);
// What is wrong when the line [plorgraf] came among the 22 settings
// (TooShort with a sectionHeaderLine): the setting it stands for, the
// ones missing. The run's fatal message and the check's line say it.
platform::Message earlySectionProblem(const ConfigResult& loaded);

// The [plorgraf] section (section_check.cpp): a section the run refuses;
// a comment, quotes or a ~ in a value; a line before the [plorgraf] line
// that reads as one of its settings (and is therefore not read).
void checkSection(const ConfigResult& loaded, std::string_view path, CheckReport& report,
                  NameRules rules = kHostNames);

}  // namespace config
