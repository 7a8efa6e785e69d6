// PLORGRAF's own [plorgraf] section, from any bytes after the 22 lines of
// a configuration: a setting is read, or the configuration is refused by a
// line of the section; the 22 settings are the same as without it.
#include "config/config.h"
#include "config/section.h"
#include "harness.h"

#include <string>
#include <utility>
#include <vector>

namespace {

using harness::check;
using harness::printable;

const std::string kLines =
    "; bulletins\nS.ANS\nS.TXT\nS.RIP\n40\n1\n34\n0\n34\n1\n32\n0\n32\n1\n33\n1\n37\n0\n36\n0\n37\nHead\nFoot\n";
constexpr int kFileLines = 23;

config::ConfigResult parse(const std::string& bytes)
{
    harness::MemorySource source(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    return config::readBulletinConfig(source);
}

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

// The settings written back, one line each: the paths that are set, and
// every other setting.
HARNESS_UNCOUNTED
std::vector<SettingLine> linesOf(const config::PlorgrafSettings& s)
{
    constexpr const char* kBoards[] = {"none", "synchronet", "mystic", "enigma", "wwiv", "renegade"};
    std::vector<SettingLine> lines;
    auto add = [&](const char* name, std::string_view value, bool given) {
        lines.push_back({name, std::string(name) + " = " + std::string(value) + "\n", given});
    };
    for (const auto& [name, path] : {std::pair<const char*, const platform::Path*>{"game-directory", &s.gameDirectory},
                                     {"web-page", &s.webPage},
                                     {"json", &s.json}})
        if (!path->empty())
            add(name, path->view(), true);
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
std::string sectionOf(const config::PlorgrafSettings& s)
{
    std::string t = "[plorgraf]\n";
    for (const SettingLine& l : linesOf(s))
        t += l.line;
    return t;
}

HARNESS_UNCOUNTED
bool same(const config::PlorgrafSettings& a, const config::PlorgrafSettings& b)
{
    return a.gameDirectory == b.gameDirectory && a.webPage == b.webPage && a.json == b.json &&
           a.screenFiles == b.screenFiles && a.sauce == b.sauce && a.utf8 == b.utf8 && a.board == b.board &&
           a.sauceAuthor == b.sauceAuthor && a.sauceGroup == b.sauceGroup;
}

// The section read once more with the settings it read written after it,
// inside it (it goes on to the end of the file): each setting it gave is
// then given twice, and the first one given twice is refused, on its line
// and by its name. A section that gave none of them reads as before.
HARNESS_UNCOUNTED
void checkGivenTwice(std::string_view after, const config::PlorgrafSettings& s)
{
    std::string text = kLines;
    text.append(after.substr(0, after.find('\x1A')));
    if (text.back() != '\n')
        text += '\n';
    int line = 1;
    for (char c : text)
        line += c == '\n';
    const std::vector<SettingLine> again = linesOf(s);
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
        check(same(r.settings, s), "settings given again with their values changed them");
        return;
    }
    const int refused = r.sectionLine;
    check(refused >= first && refused <= (mustBy > 0 ? mustBy : first + static_cast<int>(again.size()) - 1),
          "a setting given twice refused on another line", std::to_string(refused));
    check(r.sectionProblem.view().find(again[static_cast<std::size_t>(refused - first)].name) != std::string::npos,
          "the refusal does not name the setting given twice", r.sectionProblem.view());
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
        for (const platform::Path* p : {&s.gameDirectory, &s.webPage, &s.json})
            check(printable(*p) && (p->empty() || (p->view().front() != ' ' && p->view().back() != ' ')),
                  "a path as read", std::string(p->view()));
        check(printable(s.sauceAuthor) && printable(s.sauceGroup), "SAUCE texts printable");
        // What was read reads back the same from a section of its own.
        const config::ConfigResult again = parse(kLines + sectionOf(s));
        check(again.status == config::ConfigStatus::Loaded && same(again.settings, s),
              "the settings do not read back", sectionOf(s));
        checkGivenTwice(after, s);
    }
    LineReport report;
    config::checkSection(r, "F.CFG", report);
    return 0;
}
