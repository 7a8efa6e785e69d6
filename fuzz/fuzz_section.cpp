// PLORGRAF's own [plorgraf] section, from any bytes after the 22 lines of
// a configuration: a setting is read, or the configuration is refused by a
// line of the section; the 22 settings are the same as without it.
#include "config/config.h"
#include "config/config_check.h"
#include "config/section.h"
#include "harness.h"

#include <string>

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

// The settings written back as a section of their own; the paths as they
// were given (the settings hold them taken from the game directory).
HARNESS_UNCOUNTED
std::string sectionOf(const config::ConfigResult& r)
{
    const config::PlorgrafSettings& s = r.settings;
    constexpr const char* kBoards[] = {"none", "synchronet", "mystic", "enigma", "wwiv", "renegade"};
    std::string t = "[plorgraf]\n";
    auto path = [&](const char* name, config::SectionSetting setting) {
        const config::SettingLine& given = r.given[static_cast<int>(setting)];
        if (given.line > 0)
            t.append(name).append(" = ").append(given.text.view()).append("\n");
    };
    path("game-directory", config::SectionSetting::GameDirectory);
    path("web-page", config::SectionSetting::WebPage);
    path("json", config::SectionSetting::Json);
    t.append("screen-files = ").append(s.screenFiles ? "yes" : "no").append("\n");
    t.append("sauce = ").append(s.sauce ? "yes" : "no").append("\n");
    t.append("utf8 = ").append(s.utf8 ? "yes" : "no").append("\n");
    t.append("board = ").append(kBoards[static_cast<int>(s.board)]).append("\n");
    t.append("sauce-author = ").append(s.sauceAuthor.view()).append("\n");
    t.append("sauce-group = ").append(s.sauceGroup.view()).append("\n");
    return t;
}

HARNESS_UNCOUNTED
bool same(const config::PlorgrafSettings& a, const config::PlorgrafSettings& b)
{
    return a.gameDirectory == b.gameDirectory && a.webPage == b.webPage && a.json == b.json &&
           a.screenFiles == b.screenFiles && a.sauce == b.sauce && a.utf8 == b.utf8 && a.board == b.board &&
           a.sauceAuthor == b.sauceAuthor && a.sauceGroup == b.sauceGroup;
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
        const config::ConfigResult again = parse(kLines + sectionOf(r));
        check(again.status == config::ConfigStatus::Loaded && same(again.settings, s),
              "the settings do not read back", sectionOf(r));
    }
    LineReport report;
    config::checkSection(r, "F.CFG", report);
    return 0;
}
