#include "config/config_check.h"

#include <cstring>

namespace config {

namespace {

using Problem = platform::Text<2048>;

constexpr const char* kColourNames[8] = {"black", "red", "green", "yellow", "blue", "magenta", "cyan", "white"};
// What the bulletin of each path setting is called, in kBulletinPaths'
// order.
constexpr const char* kBulletinNames[kBulletinCount] = {"the ANSI bulletin", "the plain-text bulletin",
                                                        "the RIPscrip bulletin"};

bool startsWith(std::string_view text, std::string_view start)
{
    return text.size() >= start.size() && std::memcmp(text.data(), start.data(), start.size()) == 0;
}

// The text without the blanks around it.
std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Reads as NONE to a person but is not the sentinel: other capitals, or
// blanks around it.
bool looksLikeNone(std::string_view text)
{
    const std::string_view core = trimmed(text);
    if (isNone(text) || core.size() != 4)
        return false;
    for (int i = 0; i < 4; ++i) {
        if ((core[i] & ~0x20) != kNone[i])
            return false;
    }
    return true;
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
    if (!trimmed(line).empty())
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
    text = trimmed(text);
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

// Paths and the header and footer lines that look like NONE; paths that
// are empty, hold a comment, start with ~ or have blanks around them.
void checkText(const ConfigResult& loaded, int n, std::string_view path, CheckReport& report)
{
    const SettingLine& s = loaded.lines[n - 1];
    const std::string_view text = s.text.view();
    const LineSetting& setting = settingOf(n);
    const bool isPath = setting.kind == SettingKind::Path;
    const bool leading = !text.empty() && isBlank(text.front());
    const bool trailing = !text.empty() && isBlank(text.back());
    const std::size_t comment = text.find(';');
    const bool hasComment = comment != std::string_view::npos && comment > 0 && isBlank(text[comment - 1]);
    const bool tilde = startsWith(text, "~/") || text == "~";
    const bool none = looksLikeNone(text);
    if (!none && (!isPath || (!text.empty() && !leading && !trailing && !hasComment && !tilde)))
        return;

    Problem p(setting.name);
    if (text.empty()) {
        p.append(": the line is empty: the run cannot open a file without a name and stops; write NONE to "
                 "turn this bulletin off");
        report.problem(path, s.line, p.view());
        return;
    }
    p.append(": ").append(quoted(text));
    if (none) {
        p.append(" is not NONE: the run ");
        if (!isPath)
            p.append(setting.index == 0 ? "writes it before every screen" : "writes it after every screen");
        else
            p.append("writes ").append(kBulletinNames[setting.index]).append(" to a file of that name");
        p.append("; only NONE, in capitals and alone on its line, ");
        report.problem(path, s.line, p.append(isPath ? "turns it off" : "leaves the line out").view());
        return;
    }
    if (hasComment) {
        p.append(" holds a comment after the path: the run writes ").append(kBulletinNames[setting.index]);
        p.append(" to a file of the whole line's name, comment and blanks included; a comment goes on a line "
                 "of its own, starting with ';'");
    } else if (tilde) {
        p.append(" starts with ~, which only a shell turns into a home directory: the run writes ");
        p.append(kBulletinNames[setting.index]).append(" under a directory named ~; write the whole path");
    } else {
        p.append(leading && trailing ? " starts and ends with a blank"
                 : leading           ? " starts with a blank"
                                     : " ends with a blank");
        p.append(": the run writes ").append(kBulletinNames[setting.index]);
        p.append(" to a file of that name, blanks included");
    }
    report.problem(path, s.line, p.view());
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

// The control characters, which could steer the terminal if a line
// showed them as they are (NUL, which ends the set, is found as the end).
constexpr char kControlCharacters[] = "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F"
                                      "\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1A\x1B\x1C\x1D\x1E\x1F\x7F";

// The line with each control character written as \xNN. The printable
// spans are found by the C library and copied whole: the check writes a
// line for each of up to 22 settings, and byte-by-byte it cost more than
// the reading.
Problem shownLine(const Problem& line)
{
    Problem shown;
    const char* c = line.c_str();
    const char* const end = c + line.size();
    for (;;) {
        const std::size_t span = std::strcspn(c, kControlCharacters);
        shown.append(std::string_view(c, span));
        c += span;
        if (c == end)
            return shown;
        const unsigned char control = static_cast<unsigned char>(*c++);
        shown.append("\\x").append("0123456789ABCDEF"[control >> 4]).append("0123456789ABCDEF"[control & 0xF]);
    }
}

// "FILE:LINE: kind what", or "FILE: kind what" for the file as a whole.
Problem lineOf(std::string_view file, int line, std::string_view kind, std::string_view what)
{
    Problem p;
    p.append(file).append(':');
    if (line > 0)
        p.appendNumber(line).append(':');
    return p.append(' ').append(kind).append(what);
}

}  // namespace

void CheckReport::problem(std::string_view file, int line, std::string_view what)
{
    ++problems_;
    const Problem p = lineOf(file, line, "", what);
    // Most lines hold no control character and go as they are.
    if (std::strcspn(p.c_str(), kControlCharacters) == p.size())
        writeLine(p.c_str());
    else
        writeLine(shownLine(p).c_str());
}

void CheckReport::note(std::string_view file, int line, std::string_view what)
{
    writeNote(shownLine(lineOf(file, line, "note: ", what)).c_str());
}

void CheckReport::summary()
{
    if (problems_ == 0) {
        writeLine("no problems found");
        return;
    }
    platform::Text<40> line;
    line.appendNumber(problems_).append(problems_ == 1 ? " problem found" : " problems found");
    writeLine(line.c_str());
}

platform::Text<40> settingName(int n)
{
    return settingOf(n).name;
}

platform::Message quoted(std::string_view text)
{
    constexpr std::size_t kShown = 80;
    // The bytes written as they are: printable ASCII but " and \.
    // Found by the C library in a copy that ends in a NUL.
    static const char* const kEscaped = [] {
        static char set[256];
        std::size_t n = 0;
        for (int c = 1; c < 256; ++c) {
            if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\')
                set[n++] = static_cast<char>(c);
        }
        return set;
    }();
    char shown[kShown + 1];
    const std::size_t length = text.size() < kShown ? text.size() : kShown;
    std::memcpy(shown, text.data(), length);
    shown[length] = '\0';
    platform::Message q("\"");
    for (std::size_t i = 0; i < length;) {
        const std::size_t span = std::strcspn(shown + i, kEscaped);
        q.append(std::string_view(shown + i, span < length - i ? span : length - i));
        i += span;
        if (i >= length)
            break;
        const unsigned char c = static_cast<unsigned char>(shown[i++]);
        if (c == '"' || c == '\\')
            q.append('\\').append(static_cast<char>(c));
        else
            q.append("\\x").append("0123456789ABCDEF"[c >> 4]).append("0123456789ABCDEF"[c & 0xF]);
    }
    return q.append(text.size() > kShown ? "\"..." : "\"");
}

void checkSettings(const ConfigResult& loaded, std::string_view path, CheckReport& report)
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
                checkText(loaded, n, path, report);
            else if (shift.from == 0 || n < shift.from)
                checkNumber(loaded, n, path, report);
        }
        first = last;
    }
}

void checkLength(const ConfigResult& loaded, std::string_view path, CheckReport& report)
{
    const int found = loaded.linesFound;
    if (found >= kSignificantLines)
        return;
    Problem p("the file ends after ");
    p.appendNumber(found).append(" of its ").appendNumber(kSignificantLines).append(" settings");
    if (found > 0)
        p.append(" (the last, ").append(settingOf(found).name).append(", is on this line)");
    p.append(", without ").append(settingOf(found + 1).name);
    if (found + 1 < kSignificantLines)
        p.append(found + 2 == kSignificantLines ? " and " : " to ").append(settingOf(kSignificantLines).name);
    p.append(": the run refuses it and writes no bulletin");
    report.problem(path, found > 0 ? loaded.lines[found - 1].line : 1, p.view());
}

}  // namespace config
