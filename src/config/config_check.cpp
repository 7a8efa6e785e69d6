#include "config/config_check.h"

#include "config/text_check.h"

#include <cstring>

namespace config {

namespace {

using Problem = platform::Text<2048>;

constexpr const char* kColourNames[8] = {"black", "red", "green", "yellow", "blue", "magenta", "cyan", "white"};

bool startsWith(std::string_view text, std::string_view start)
{
    return text.size() >= start.size() && std::memcmp(text.data(), start.data(), start.size()) == 0;
}

// What a number line reads as, and whether the reader took all of it.
enum class NumberReading { Whole, Empty, NotANumber, TextAfter, TooLarge };

NumberReading readingOf(std::string_view line)
{
    std::size_t i = 0;
    while (i < line.size() && isBlank(line[i]))
        ++i;
    if (i == line.size())
        return NumberReading::Empty;
    bool negative = false;
    if (line[i] == '+' || line[i] == '-')
        negative = line[i++] == '-';
    const std::size_t digits = i;
    long long magnitude = 0;
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
        if (magnitude <= 32768)
            magnitude = magnitude * 10 + (line[i] - '0');
    }
    if (i == digits)
        return NumberReading::NotANumber;
    line.remove_prefix(i);
    if (!withoutBlanks(line).empty())
        return NumberReading::TextAfter;
    return magnitude > (negative ? 32768 : 32767) ? NumberReading::TooLarge : NumberReading::Whole;
}

// What a valid value means; null for a value the bulletins do not use.
// The first number of the eight colours on a line of this kind: 30 for a
// foreground, 40 for a background, 0 for an attribute.
int firstColour(SettingKind kind)
{
    return kind == SettingKind::Foreground ? 30 : kind == SettingKind::Background ? 40 : 0;
}

const char* meaningOf(SettingKind kind, int value)
{
    if (kind == SettingKind::Attribute)
        return value == 0 ? "normal" : value == 1 ? "bright" : value == 5 ? "blinking" : nullptr;
    const int first = firstColour(kind);
    return value >= first && value < first + 8 ? kColourNames[value - first] : nullptr;
}

const char* validValues(SettingKind kind)
{
    switch (kind) {
    case SettingKind::Attribute: return "an ANSI attribute the bulletins use (0 normal, 1 bright, 5 blinking)";
    case SettingKind::Foreground: return "an ANSI foreground colour (30 to 37)";
    default: return "an ANSI background colour (40 to 47)";
    }
}

// Number line n holds a value the bulletins use, written whole.
bool fits(const SettingLine& s, int n)
{
    return readingOf(s.text.view()) == NumberReading::Whole &&
           meaningOf(settingOf(n).kind, parseNumberLine(s.text.view())) != nullptr;
}

// The colour a text names ("blue", "Blue"), or -1.
int colourNamed(std::string_view text)
{
    text = withoutBlanks(text);
    for (int c = 0; c < 8; ++c) {
        const std::string_view name = kColourNames[c];
        if (text.size() != name.size())
            continue;
        bool same = true;
        for (std::size_t i = 0; i < name.size() && same; ++i)
            same = (text[i] | 0x20) == name[i];
        if (same)
            return c;
    }
    return -1;
}

// The colour switch the ANSI bulletin writes for a role, with its escape
// byte written as ESC.
Problem& appendSwitch(Problem& p, const BulletinConfig& c, ColourRole role)
{
    const platform::Text<32> colours = colourSwitch(c, role);
    // (no substr: its range check would bring the C++ runtime's strings in)
    return p.append("ESC").append(std::string_view(colours.data() + 1, colours.size() - 1));
}

void checkNumber(const ConfigResult& loaded, int n, std::string_view path, CheckReport& report)
{
    const SettingLine& s = loaded.lines[n - 1];
    const std::string_view text = s.text.view();
    const int value = parseNumberLine(text);
    const LineSetting& setting = settingOf(n);
    const char* meaning = meaningOf(setting.kind, value);
    const NumberReading reading = readingOf(text);
    if (reading == NumberReading::Whole && meaning != nullptr)
        return;

    Problem p(setting.name);
    p.append(": ");
    switch (reading) {
    case NumberReading::Whole: break;
    case NumberReading::Empty: p.append("the line is empty"); break;
    case NumberReading::NotANumber: p.append(quoted(text)).append(" is not a number"); break;
    case NumberReading::TextAfter: p.append(quoted(text)).append(" has more than a number on its line"); break;
    case NumberReading::TooLarge: p.append(quoted(text)).append(" is too large a number"); break;
    }
    if (reading != NumberReading::Whole) {
        p.append(": the run reads it as ").appendNumber(value);
        if (meaning != nullptr) {
            report.problem(path, s.line, p.append(" (").append(meaning).append(')').view());
            return;
        }
        p.append(", which");
    } else {
        p.appendNumber(value);
    }
    p.append(" is not ").append(validValues(setting.kind)).append(": the ANSI bulletin writes ");
    appendSwitch(p, loaded.config,
                 setting.kind == SettingKind::Background ? ColourRole::FrameTopLeft
                                                         : static_cast<ColourRole>(setting.index));
    const int named = colourNamed(text);
    if (named >= 0 && setting.kind != SettingKind::Attribute)
        p.append("; for ").append(kColourNames[named]).append(" write ").appendNumber(firstColour(setting.kind) + named);
    report.problem(path, s.line, p.view());
}

// Where the number lines start to hold, one after another, what fits the
// line after each (a line is missing above) or the line before (a line too
// many): the first line that does not fit its own place, and the shift,
// +1 or -1; 0 when the lines do not read so. Three lines in a row must
// read so before the settings are taken for moved.
struct Shift {
    int from = 0;
    int by = 0;
};

Shift shiftOf(const ConfigResult& loaded)
{
    int first = 0;
    for (int n = 1; n <= loaded.linesFound && first == 0; ++n) {
        if (isNumberSetting(n) && !fits(loaded.lines[n - 1], n))
            first = n;
    }
    // A line the reader split moves the settings after it, and is told
    // as that.
    for (int n = 1; n <= first && first != 0; ++n) {
        const SettingLine& s = loaded.lines[n - 1];
        if (s.offset > 0 || s.text.size() == kMaxLineLength)
            return {};
    }
    if (first == 0)
        return {};
    for (int by : {1, -1}) {
        int matched = 0;
        bool all = true;
        // A line too many does not fit anywhere: the ones after it tell.
        for (int n = by > 0 ? first : first + 1; n <= loaded.linesFound && all; ++n) {
            const int meant = n + by;
            if (!isNumberSetting(n) || meant < 1 || meant > kSignificantLines || !isNumberSetting(meant))
                continue;
            all = fits(loaded.lines[n - 1], meant);
            matched += all ? 1 : 0;
        }
        if (all && matched >= 3)
            return {first, by};
    }
    return {};
}

void reportShift(const ConfigResult& loaded, const Shift& shift, std::string_view path, CheckReport& report)
{
    Problem p(settingOf(shift.from).name);
    p.append(": from this line on, each colour line holds what the line ");
    if (shift.by > 0) {
        p.append("after it takes: a line is missing above this one, so every later setting is read one line "
                 "early");
    } else {
        p.append("before it takes: this line is one too many, so every later setting is read one line late");
    }
    p.append(" (the lines from here to creditColour foreground are not told one by one)");
    report.problem(path, loaded.lines[shift.from - 1].line, p.view());
}

// A line the reader took in pieces of 256 characters: which settings the
// pieces became, and how far that moves the settings after them. settings
// [first, last) are the ones on that line.
void reportSplitLine(const ConfigResult& loaded, int first, int last, std::string_view path,
                     CheckReport& report)
{
    const SettingLine* s = loaded.lines;
    Problem p("the line is longer than ");
    p.appendNumber(static_cast<long>(kMaxLineLength) - 1).append(" characters, and the run reads it ");
    p.appendNumber(static_cast<long>(kMaxLineLength)).append(" characters at a time, each piece as a line of its own: ");
    if (s[first].offset > 0)
        p.append("characters 1 to ").appendNumber(s[first].offset).append(" are skipped as a comment, ");
    for (int i = first; i < last; ++i) {
        const int from = s[i].offset + 1;
        const bool goesOn = i + 1 < last || s[i].text.size() == kMaxLineLength;
        if (i > first)
            p.append(i + 1 == last && !goesOn ? " and " : ", ");
        p.append("characters ").appendNumber(from);
        if (goesOn)
            p.append(" to ").appendNumber(from + static_cast<int>(kMaxLineLength) - 1);
        else
            p.append(" on");
        p.append(" are ").append(settingOf(i + 1).name);
    }
    if (s[last - 1].text.size() == kMaxLineLength) {
        if (last == kSignificantLines)
            p.append("; nothing after them is read");
        else
            p.append("; the rest starts with ';' and is skipped as a comment");
    }
    // Every piece but the line's own first one moves the later settings up.
    const int moved = last - first - (s[first].offset > 0 ? 0 : 1);
    if (moved > 0 && last < loaded.linesFound) {
        p.append(", so every later setting is read ").appendNumber(moved);
        p.append(moved == 1 ? " line early" : " lines early");
    }
    report.problem(path, s[first].line, p.view());
}

}  // namespace

platform::Text<40> settingName(int n)
{
    return settingOf(n).name;
}

void checkSettings(const ConfigResult& loaded, std::string_view path, CheckReport& report, NameRules rules)
{
    const int found = loaded.linesFound;
    const SettingLine* s = loaded.lines;
    if (loaded.byteOrderMark)
        report.note(path, 1, "the file starts with a UTF-8 byte order mark (as some Windows editors save it): "
                             "the run skips it");
    if (found > 0 && s[0].line == 1 && s[0].offset == 0 &&
        (startsWith(s[0].text.view(), "\xFF\xFE") || startsWith(s[0].text.view(), "\xFE\xFF"))) {
        report.problem(path, 1, "the file is saved as UTF-16 (\"Unicode\"), two bytes a character: the run "
                                "reads one byte a character and finds no setting it can use; save it as plain "
                                "text (ANSI, or code page 437)");
        return;
    }
    if (loaded.carriageReturns && !loaded.lineFeeds) {
        report.problem(path, 1, "the lines end in a carriage return alone (as old Macintosh editors end them): "
                                "the run drops every carriage return and reads the file as one line; save it "
                                "with CR LF or LF line ends");
        return;
    }
    const Shift shift = shiftOf(loaded);
    for (int first = 0; first < found;) {
        int last = first + 1;
        while (last < found && s[last].line == s[first].line)
            ++last;
        if (s[first].offset > 0 || last > first + 1 || s[first].text.size() == kMaxLineLength)
            reportSplitLine(loaded, first, last, path, report);
        for (int n = first + 1; n <= last; ++n) {
            if (n == shift.from)
                reportShift(loaded, shift, path, report);
            if (!isNumberSetting(n))
                checkText(loaded, n, path, report, rules);
            else if (shift.from == 0 || n < shift.from)
                checkNumber(loaded, n, path, report);
        }
        first = last;
    }
}

namespace {

// "without footerLine", "without headerLine and footerLine", "without
// rowColour foreground to footerLine": the settings after the first found.
void appendMissing(Problem& p, int found)
{
    p.append("without ").append(settingOf(found + 1).name);
    if (found + 1 < kSignificantLines)
        p.append(found + 2 == kSignificantLines ? " and " : " to ").append(settingOf(kSignificantLines).name);
}

}  // namespace

platform::Message earlySectionProblem(const ConfigResult& loaded)
{
    const int found = loaded.linesFound;
    Problem p("the line [plorgraf] stands where ");
    p.append(settingOf(found + 1).name).append(", setting ").appendNumber(found + 1).append(" of 22, belongs: ");
    p.append("only ").appendNumber(found).append(" settings come before it, ");
    appendMissing(p, found);
    p.append("; a line above it is missing (an empty line counts as a setting)");
    return platform::Message(p.view());
}

void checkLength(const ConfigResult& loaded, std::string_view path, CheckReport& report)
{
    const int found = loaded.linesFound;
    if (found >= kSignificantLines)
        return;
    if (loaded.sectionHeaderLine > 0) {
        Problem p(earlySectionProblem(loaded).view());
        report.problem(path, loaded.sectionHeaderLine, p.append(": the run refuses it and writes no bulletin").view());
        return;
    }
    Problem p("the file ends after ");
    p.appendNumber(found).append(" of its ").appendNumber(kSignificantLines).append(" settings");
    if (found > 0)
        p.append(" (the last, ").append(settingOf(found).name).append(", is on this line)");
    appendMissing(p.append(", "), found);
    p.append(": the run refuses it and writes no bulletin");
    report.problem(path, found > 0 ? loaded.lines[found - 1].line : 1, p.view());
}

}  // namespace config
