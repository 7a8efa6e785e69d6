// The check's rules for the [plorgraf] section.
#include "config/boards.h"
#include "config/config_check.h"
#include "config/section.h"
#include "config/text_rules.h"

namespace config {

namespace {

using Problem = platform::Text<2048>;

// The settings whose value is free text, and what the run takes it as.
struct TextSetting {
    SectionSetting setting;
    // True for values that name a file: only these get the ~ test and the Windows name tests, so
    // an author such as "~sysop" passes.
    bool path;
    // The words that name the value inside a message, put after phrases such as "as part of".
    const char* what;
};
// The order here does not set the order of the reports: checkSection picks the entries by their
// line in the file.
constexpr TextSetting kTextSettings[] = {
    {SectionSetting::GameDirectory, true, "the game directory's path"},
    {SectionSetting::SauceAuthor, false, "the SAUCE records' author"},
    {SectionSetting::SauceGroup, false, "the SAUCE records' group"},
    {SectionSetting::WebPage, true, "the web page's path"},
    {SectionSetting::Json, true, "the JSON document's path"},
    {SectionSetting::History, true, "the history's path"},
    {SectionSetting::FameAnsi, true, "the ANSI hall of fame's path"},
    {SectionSetting::FamePlain, true, "the plain-text hall of fame's path"},
    {SectionSetting::FameRip, true, "the RIPscrip hall of fame's path"},
};

// A comment, quotes or a ~ in a value that the run took as it stands, and
// a path the system refuses or shortens.
void checkValue(const TextSetting& t, const SettingLine& given, std::string_view path, CheckReport& report,
                NameRules rules)
{
    // The value as written on its line, kept before NONE became an empty path and before the game
    // directory was put in front, so the message quotes what the user typed.
    const std::string_view value = given.text.view();
    Problem p(sectionSettingName(t.setting));
    p.append(": ");
    // The first test that matches is the only one told, so a quoted value with a comment after it
    // is told as a comment.
    if (holdsComment(value)) {
        p.append(quoted(value)).append(" holds a comment: the run takes the whole value, comment included, as ");
        p.append(t.what).append("; a comment goes on a line of its own, starting with ';'");
    } else if (inQuotes(value)) {
        p.append("the value is in quotes, which the run keeps as part of ").append(t.what);
        p.append("; write it without them");
    } else if (t.path && startsWithTilde(value)) {
        p.append(quoted(value)).append(" starts with ~, which only a shell turns into a home directory: the run ");
        p.append("takes it as part of ").append(t.what).append("; write the whole path");
    } else if (t.path && rules == NameRules::Windows && refusedByWindows(value) != std::string_view::npos) {
        const std::size_t at = refusedByWindows(value);
        p.append(quoted(value)).append(" holds ").append(quoted(std::string_view(value.data() + at, 1)));
        p.append(", which no Windows file name may hold: the run cannot open it and stops");
    } else if (t.path && rules == NameRules::Windows && droppedByWindows(value) > 0 && !isNone(value)) {
        // For "page.htm.." two characters are dropped and "page.htm" is left to show.
        const std::string_view kept(value.data(), value.size() - droppedByWindows(value));
        p.append(quoted(value)).append(" ends with dots or blanks, which Windows drops: the run uses ");
        // A note, since the run still opens a file; the return keeps it from being reported again
        // as a problem below.
        report.note(path, given.line, p.append(quoted(kept)).view());
        return;
    } else {
        return;
    }
    report.problem(path, given.line, p.view());
}

// Where a line that reads as a setting of the section, before the line
// [plorgraf], belongs.
void checkUnread(const ConfigResult& loaded, std::string_view path, CheckReport& report)
{
    // 0 means no such line was met. With a refused section, one that lies after the refused line
    // is not told either.
    if (loaded.unreadSettingLine == 0 ||
        (loaded.status == ConfigStatus::BadSection && loaded.unreadSettingLine > loaded.sectionLine))
        return;
    Problem p("a setting of the [plorgraf] section, but before ");
    if (loaded.sectionHeaderLine > 0) {
        p.append("the line [plorgraf]: the run does not read it (move it below line ");
        p.appendNumber(loaded.sectionHeaderLine).append(", the line [plorgraf], where the section begins)");
    } else {
        p.append("any line [plorgraf]: the run does not read it (put the line [plorgraf] before it)");
    }
    report.problem(path, loaded.unreadSettingLine, p.view());
}

// A hall of fame bulletin shows what the history holds: without one there
// is nothing to show. Told at the first such setting's line.
void checkFameWithoutHistory(const ConfigResult& loaded, std::string_view path, CheckReport& report)
{
    const PlorgrafSettings& s = loaded.settings;
    // NONE is stored as an empty path, so "history = NONE" counts as no history and "fame-ansi =
    // NONE" names no bulletin.
    if (!s.history.empty() || !namesFameBulletin(s))
        return;
    int first = 0;
    SectionSetting named = SectionSetting::FameAnsi;
    for (int f = 0; f < 3; ++f) {
        const int line = loaded.given[static_cast<int>(kFameSettings[f])].line;
        if (!(s.*kFamePaths[f]).empty() && (first == 0 || line < first)) {
            first = line;
            named = kFameSettings[f];
        }
    }
    Problem p(sectionSettingName(named));
    p.append(": a hall of fame bulletin shows the history, but no history is given (history = PATH): the run "
             "writes no hall of fame bulletin and leaves the file as it is");
    report.problem(path, first, p.view());
}

}  // namespace

void checkSection(const ConfigResult& loaded, std::string_view path, CheckReport& report, NameRules rules)
{
    checkUnread(loaded, path, report);
    // The values in the order of their lines; one the run refused is told
    // as that.
    for (int after = 0;;) {
        const TextSetting* next = nullptr;
        for (const TextSetting& t : kTextSettings) {
            const int line = loaded.given[static_cast<int>(t.setting)].line;
            if (line > after && (next == nullptr || line < loaded.given[static_cast<int>(next->setting)].line))
                next = &t;
        }
        if (next == nullptr)
            break;
        const SettingLine& given = loaded.given[static_cast<int>(next->setting)];
        after = given.line;
        // The reader records a value before it tests it, so a refused one is found here too; its
        // line is left to the report at the end.
        if (!(loaded.status == ConfigStatus::BadSection && given.line == loaded.sectionLine))
            checkValue(*next, given, path, report, rules);
    }
    // The problem's text is tested, not the status, because a refusal can leave another status in
    // place. The rules below need the whole section: after a refusal reading stops, and a history
    // given further down would seem to be missing.
    if (loaded.sectionProblem.empty()) {
        checkFameWithoutHistory(loaded, path, report);
        // What the settings do not do on the board they name.
        config::BoardLine lines[config::kMostBoardLines];
        // Fills the first n entries of lines; each names the setting it is about, which gives the
        // line to report it at.
        const int n = config::boardLines(loaded.settings, loaded.config, lines);
        for (int i = 0; i < n; ++i) {
            const int line = loaded.given[static_cast<int>(lines[i].setting)].line;
            if (lines[i].problem)
                report.problem(path, line, lines[i].text.view());
            else
                report.note(path, line, lines[i].text.view());
        }
        return;
    }
    Problem p("[plorgraf] section: ");
    p.append(loaded.sectionProblem).append(": the run refuses the configuration and writes no bulletin");
    report.problem(path, loaded.sectionLine, p.view());
}

}  // namespace config
