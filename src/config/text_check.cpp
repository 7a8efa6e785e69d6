#include "config/text_check.h"

#include "config/section.h"
#include "config/text_rules.h"

namespace config {

namespace {

using Problem = platform::Text<2048>;

// What the bulletin of each path setting is called, in kBulletinPaths'
// order.
constexpr const char* kBulletinNames[kBulletinCount] = {"the ANSI bulletin", "the plain-text bulletin",
                                                        "the RIPscrip bulletin"};

// Reads as NONE to a person but is not the sentinel: other capitals, or
// blanks around it.
bool looksLikeNone(std::string_view text)
{
    const std::string_view core = withoutBlanks(text);
    if (isNone(text) || core.size() != 4)
        return false;
    for (int i = 0; i < 4; ++i) {
        if ((core[i] & ~0x20) != kNone[i])
            return false;
    }
    return true;
}

// A setting of the [plorgraf] section where one of the 22 belongs: lines
// are missing above it, or the section's line is.
bool isSectionSettingLine(std::string_view text)
{
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos)
        return false;
    return sectionSettingIndex(withoutBlanks(std::string_view(text.data(), equals))) >= 0;
}

// What a bulletin's path holds that a person reads otherwise than the run
// (a comment, a ~, quotes, blanks around it) or that the system refuses or
// shortens, after "SETTING: "PATH""; false when there is nothing to tell.
// A note, for what the run does as meant.
bool describePath(std::string_view text, const char* bulletin, NameRules rules, Problem& p, bool& note)
{
    const bool leading = isBlank(text.front());
    const std::size_t dropped = rules == NameRules::Windows ? droppedByWindows(text) : 0;
    const bool trailing = isBlank(text.back()) && dropped == 0;
    const std::size_t refused = rules == NameRules::Windows ? refusedByWindows(text) : std::string_view::npos;
    note = false;
    if (holdsComment(text)) {
        p.append(" holds a comment after the path: the run writes ").append(bulletin);
        p.append(" to a file of the whole line's name, comment and blanks included; a comment goes on a line "
                 "of its own, starting with ';'");
    } else if (startsWithTilde(text)) {
        p.append(" starts with ~, which only a shell turns into a home directory: the run writes ");
        p.append(bulletin).append(" under a directory named ~; write the whole path");
    } else if (inQuotes(text)) {
        p.append(" is in quotes, which the run keeps: it writes ").append(bulletin);
        p.append(" to a file whose name begins and ends with a quote; write the path without them");
    } else if (refused != std::string_view::npos) {
        p.append(" holds ").append(quoted(std::string_view(text.data() + refused, 1)));
        p.append(", which no Windows file name may hold: the run cannot open it and stops");
    } else if (leading || trailing) {
        p.append(leading && trailing ? " starts and ends with a blank"
                 : leading           ? " starts with a blank"
                                     : " ends with a blank");
        p.append(": the run writes ").append(bulletin).append(" to a file of that name, blanks included");
    } else if (dropped > 0) {
        p.append(" ends with dots or blanks, which Windows drops: the run writes ").append(bulletin).append(" to ");
        p.append(quoted(std::string_view(text.data(), text.size() - dropped)));
        note = true;
    } else {
        return false;
    }
    return true;
}

// Paths and the header and footer lines that look like NONE or like a
// setting of the section; paths that are empty or that describePath tells.
}  // namespace

void checkText(const ConfigResult& loaded, int n, std::string_view path, CheckReport& report, NameRules rules)
{
    const SettingLine& s = loaded.lines[n - 1];
    const std::string_view text = s.text.view();
    const LineSetting& setting = settingOf(n);
    const bool isPath = setting.kind == SettingKind::Path;
    const char* const writes = isPath ? kBulletinNames[setting.index] : nullptr;
    Problem p(setting.name);
    if (text.empty()) {
        if (isPath)
            report.problem(path, s.line, p.append(": the line is empty: the run cannot open a file without a name "
                                                  "and stops; write NONE to turn this bulletin off").view());
        return;
    }
    // Most lines have nothing to tell, and are quoted only when they have.
    const bool none = looksLikeNone(text);
    const bool sectionLike = !none && isSectionSettingLine(text);
    Problem pathProblem;
    bool note = false;
    if (!none && !sectionLike && (!isPath || !describePath(text, writes, rules, pathProblem, note)))
        return;
    p.append(": ").append(quoted(text));
    const auto whatTheRunDoes = [&]() -> Problem& {
        if (!isPath)
            return p.append(setting.index == 0 ? "writes it before every screen" : "writes it after every screen");
        return p.append("writes ").append(writes).append(" to a file of that name");
    };
    if (none) {
        p.append(" is not NONE: the run ");
        whatTheRunDoes().append("; only NONE, in capitals and alone on its line, ");
        report.problem(path, s.line, p.append(isPath ? "turns it off" : "leaves the line out").view());
        return;
    }
    if (sectionLike) {
        p.append(" is a setting of the [plorgraf] section, but it is ").append(setting.name);
        p.append(", setting ").appendNumber(n).append(" of the 22: the run ");
        whatTheRunDoes().append(" (a line above it is missing?); the section's settings go after the 22, below "
                                "a line [plorgraf]");
        report.problem(path, s.line, p.view());
        return;
    }
    p.append(pathProblem);
    if (note)
        report.note(path, s.line, p.view());
    else
        report.problem(path, s.line, p.view());
}

}  // namespace config
