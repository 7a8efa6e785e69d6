// PLORGRAF's own [plorgraf] section, from any bytes after the 22 lines of
// a configuration: a setting is read, or the configuration is refused by a
// line of the section; the 22 settings are the same as without it; each
// path is the value of its line, taken from the game directory; what was
// read reads back the same, and given once more is refused.
#include "config/config.h"
#include "config/config_check.h"
#include "config/section.h"
#include "harness.h"
#include "oracle.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

using harness::check;
using harness::printable;

const std::string kLines =
    "; bulletins\nS.ANS\nS.TXT\nS.RIP\n40\n1\n34\n0\n34\n1\n32\n0\n32\n1\n33\n1\n37\n0\n36\n0\n37\nHead\nFoot\n";
// Must equal the number of lines in kLines, its comment line included, because the range check on
// a refused line counts from it.
constexpr int kFileLines = 23;

config::ConfigResult parse(const std::string& bytes)
{
    harness::MemorySource source(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    return config::readBulletinConfig(source);
}

// One string to compare two parses by: each line found with its number and text, then the colour
// numbers. The separators keep neighbours apart: 3 and 7 give "3,7,", where 37 gives "37,".
HARNESS_UNCOUNTED
std::string describe(const config::ConfigResult& r)
{
    std::string s;
    for (int i = 0; i < r.linesFound; ++i)
        s.append(std::to_string(r.lines[i].line)).append(":").append(r.lines[i].text.view()).append("|");
    for (std::int16_t n : r.config.colourNumbers())
        s += std::to_string(n) + ",";
    return s;
}

// One line of the settings written back: the setting's name, the line,
// and whether the setting differs from its default (so that the section
// read must have given it).
struct SettingLine {
    const char* name;
    std::string line;
    bool given;
};

// The section's paths: each setting's name and where it is kept.
struct PathSetting {
    const char* name;
    config::SectionSetting setting;
    platform::Path config::PlorgrafSettings::*path;
};
constexpr PathSetting kPaths[] = {
    {"game-directory", config::SectionSetting::GameDirectory, &config::PlorgrafSettings::gameDirectory},
    {"web-page", config::SectionSetting::WebPage, &config::PlorgrafSettings::webPage},
    {"json", config::SectionSetting::Json, &config::PlorgrafSettings::json},
    {"history", config::SectionSetting::History, &config::PlorgrafSettings::history},
    {"fame-ansi", config::SectionSetting::FameAnsi, &config::PlorgrafSettings::fameAnsi},
    {"fame-plain", config::SectionSetting::FamePlain, &config::PlorgrafSettings::famePlain},
    {"fame-rip", config::SectionSetting::FameRip, &config::PlorgrafSettings::fameRip},
};

// The settings written back, one line each: the paths the section gave,
// as it gave them (the settings hold them taken from the game directory,
// NONE as none), and every other setting.
HARNESS_UNCOUNTED
std::vector<SettingLine> linesOf(const config::ConfigResult& r)
{
    const config::PlorgrafSettings& s = r.settings;
    constexpr const char* kBoards[] = {"none", "synchronet", "mystic", "enigma", "wwiv", "renegade"};
    std::vector<SettingLine> lines;
    auto add = [&](const char* name, std::string_view value, bool given) {
        lines.push_back({name, std::string(name) + " = " + std::string(value) + "\n", given});
    };
    for (const PathSetting& p : kPaths) {
        const config::SettingLine& given = r.given[static_cast<int>(p.setting)];
        if (given.line > 0)
            add(p.name, given.text.view(), !(s.*p.path).empty());
    }
    add("screen-files", s.screenFiles ? "yes" : "no", s.screenFiles);
    add("sauce", s.sauce ? "yes" : "no", s.sauce);
    add("utf8", s.utf8 ? "yes" : "no", s.utf8);
    add("board", kBoards[static_cast<int>(s.board)], s.board != config::Board::None);
    add("sauce-author", s.sauceAuthor.view(), !s.sauceAuthor.empty());
    add("sauce-group", s.sauceGroup.view(), !s.sauceGroup.empty());
    return lines;
}

// The settings written back as a section of their own.
HARNESS_UNCOUNTED
std::string sectionOf(const config::ConfigResult& r)
{
    std::string t = "[plorgraf]\n";
    for (const SettingLine& l : linesOf(r))
        t += l.line;
    return t;
}

HARNESS_UNCOUNTED
bool same(const config::PlorgrafSettings& a, const config::PlorgrafSettings& b)
{
    for (const PathSetting& p : kPaths) {
        if (a.*p.path != b.*p.path)
            return false;
    }
    return a.screenFiles == b.screenFiles && a.sauce == b.sauce && a.utf8 == b.utf8 && a.board == b.board &&
           a.sauceAuthor == b.sauceAuthor && a.sauceGroup == b.sauceGroup;
}

// The section read once more with the settings it read written after it,
// inside it (it goes on to the end of the file): each setting it gave is
// then given twice, and the first one given twice is refused, on its line
// and by its name. A section that gave none of them reads as before.
HARNESS_UNCOUNTED
void checkGivenTwice(std::string_view after, const config::ConfigResult& read)
{
    std::string text = kLines;
    text.append(after.substr(0, after.find('\x1A')));
    if (text.back() != '\n')
        text += '\n';
    int line = 1;
    for (char c : text)
        line += c == '\n';
    const std::vector<SettingLine> again = linesOf(read);
    const int first = line;
    int mustBy = 0;  // the line of the first setting the section gave for certain
    for (std::size_t i = 0; i < again.size(); ++i) {
        text += again[i].line;
        if (again[i].given && mustBy == 0)
            mustBy = first + static_cast<int>(i);
    }
    const config::ConfigResult r = parse(text);
    if (r.status != config::ConfigStatus::BadSection) {
        check(mustBy == 0, "a setting given twice was read", text.substr(kLines.size()));
        check(same(r.settings, read.settings), "settings given again with their values changed them");
        return;
    }
    const int refused = r.sectionLine;
    check(refused >= first && refused <= (mustBy > 0 ? mustBy : first + static_cast<int>(again.size()) - 1),
          "a setting given twice refused on another line", std::to_string(refused));
    check(r.sectionProblem.view().find(again[static_cast<std::size_t>(refused - first)].name) != std::string::npos,
          "the refusal does not name the setting given twice", r.sectionProblem.view());
}

HARNESS_UNCOUNTED
std::string_view trimmed(std::string_view t)
{
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t'))
        t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t'))
        t.remove_suffix(1);
    return t;
}

// Every path of a section read: on the line the reader says it was given,
// that line's value (blanks around it dropped), and what the settings
// hold: nothing for NONE (in any case) or a path not given, the game
// directory as given, every other path taken from it (oracle.h).
HARNESS_UNCOUNTED
void checkPaths(const config::ConfigResult& r, std::string_view after)
{
    // The file's lines as the reader reads them: nothing from 0x1A on,
    // carriage returns dropped.
    std::string text = kLines;
    for (char c : after.substr(0, after.find('\x1A')))
        if (c != '\r')
            text += c;
    std::vector<std::string_view> lines;
    for (std::size_t at = 0; at <= text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        lines.push_back(std::string_view(text).substr(at, end - at));
        at = end + 1;
    }
    std::string directory;
    for (const PathSetting& p : kPaths) {
        const config::SettingLine& given = r.given[static_cast<int>(p.setting)];
        const std::string_view held = (r.settings.*p.path).view();
        check(printable(held), "a path as read", held);
        std::string expected;
        if (given.line > 0) {
            check(given.line > kFileLines && static_cast<std::size_t>(given.line) <= lines.size(),
                  "a path given on a line out of the section", p.name);
            const std::string_view line = lines[static_cast<std::size_t>(given.line - 1)];
            const std::size_t equals = line.find('=');
            check(equals != std::string_view::npos && trimmed(line.substr(0, equals)) == p.name,
                  "a path given on a line not its own", line);
            const std::string_view value = trimmed(line.substr(equals + 1));
            check(given.text == value, "a path's text not its line's value", given.text.view());
            const bool none = value.size() == 4 && (value[0] | 0x20) == 'n' && (value[1] | 0x20) == 'o' &&
                              (value[2] | 0x20) == 'n' && (value[3] | 0x20) == 'e';
            if (!none && p.setting == config::SectionSetting::GameDirectory)
                expected = value;
            else if (!none)
                check(oracle::fromGameDirectory(directory, value, expected),
                      "a path too long from the game directory read", value);
        }
        check(held == expected, "a path as read", held);
        if (p.setting == config::SectionSetting::GameDirectory)
            directory = expected;
    }
}

// The check's lines: nothing that steers a terminal.
class LineReport : public config::CheckReport {
    void writeLine(const char* line) override { check(printable(line), "control character in", line); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string after(reinterpret_cast<const char*>(data), size);
    static const std::string without = describe(parse(kLines));
    const config::ConfigResult r = parse(kLines + after);
    check(describe(r) == without, "the section changed the 22 settings");
    check(r.status == config::ConfigStatus::Loaded || r.status == config::ConfigStatus::BadSection,
          "loaded or refused for its section");
    // Lines of the input: a refused one is among them.
    int lines = 1;
    for (char c : after)
        lines += c == '\n';
    if (r.status == config::ConfigStatus::BadSection) {
        check(r.sectionLine > kFileLines && r.sectionLine <= kFileLines + lines, "refused line out of the section",
              std::to_string(r.sectionLine));
        check(!r.sectionProblem.empty() && printable(r.sectionProblem), "a printable problem",
              std::string(r.sectionProblem.view()));
    } else {
        check(r.sectionProblem.empty() && r.sectionLine == 0, "no problem when loaded");
        const config::PlorgrafSettings& s = r.settings;
        checkPaths(r, after);
        check(printable(s.sauceAuthor) && printable(s.sauceGroup), "SAUCE texts printable");
        // What was read reads back the same from a section of its own.
        const config::ConfigResult again = parse(kLines + sectionOf(r));
        check(again.status == config::ConfigStatus::Loaded && same(again.settings, s),
              "the settings do not read back", sectionOf(r));
        checkGivenTwice(after, r);
    }
    LineReport report;
    config::checkSection(r, "F.CFG", report);
    return 0;
}
