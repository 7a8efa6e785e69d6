#include "config/config_check.h"

#include <cstring>

namespace config {

namespace {

using Problem = platform::Text<2048>;

constexpr const char* kPairNames[kColourRoles] = {
    "frameTopLeft", "frameBottomRight", "creditFrameTopLeft", "creditFrameBottomRight",
    "titleColour",  "headingColour",    "rowColour",          "creditColour",
};
constexpr const char* kColourNames[8] = {"black", "red", "green", "yellow", "blue", "magenta", "cyan", "white"};
// What the bulletin of each path setting is called.
constexpr const char* kBulletinNames[3] = {"the ANSI bulletin", "the plain-text bulletin", "the RIPscrip bulletin"};

constexpr int kFirstNumber = 4;
constexpr int kLastNumber = 20;
constexpr int kHeaderLine = 21;

bool isBlank(char c)
{
    return c == ' ' || (c >= 0x09 && c <= 0x0D);
}

bool startsWithByteOrderMark(std::string_view text)
{
    return text.size() >= 3 && std::memcmp(text.data(), "\xEF\xBB\xBF", 3) == 0;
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

enum class NumberKind { Background, Attribute, Foreground };

NumberKind kindOf(int n)
{
    if (n == kFirstNumber)
        return NumberKind::Background;
    return (n - 5) % 2 == 0 ? NumberKind::Attribute : NumberKind::Foreground;
}

// What a valid value means; null for a value the bulletins do not use.
const char* meaningOf(NumberKind kind, int value)
{
    switch (kind) {
    case NumberKind::Attribute:
        return value == 0 ? "normal" : value == 1 ? "bright" : value == 5 ? "blinking" : nullptr;
    case NumberKind::Foreground:
        return value >= 30 && value <= 37 ? kColourNames[value - 30] : nullptr;
    case NumberKind::Background:
        return value >= 40 && value <= 47 ? kColourNames[value - 40] : nullptr;
    }
    return nullptr;
}

const char* validValues(NumberKind kind)
{
    switch (kind) {
    case NumberKind::Attribute: return "an ANSI attribute the bulletins use (0 normal, 1 bright, 5 blinking)";
    case NumberKind::Foreground: return "an ANSI foreground colour (30 to 37)";
    case NumberKind::Background: return "an ANSI background colour (40 to 47)";
    }
    return "";
}

// The colour switch the ANSI bulletin writes for a pair, as text.
Problem& appendSwitch(Problem& p, const BulletinConfig& c, const ColourPair& pair)
{
    p.append("ESC[0;").appendNumber(pair.attribute).append(';').appendNumber(pair.foreground);
    return p.append(';').appendNumber(c.backgroundColour).append('m');
}

void checkNumber(const ConfigResult& loaded, int n, std::string_view path, CheckReport& report)
{
    const SettingLine& s = loaded.settings[n - 1];
    const std::string_view text = s.text.view();
    const int value = parseNumberLine(text);
    const NumberKind kind = kindOf(n);
    const char* meaning = meaningOf(kind, value);
    const NumberReading reading = readingOf(text);
    if (reading == NumberReading::Whole && meaning != nullptr)
        return;

    Problem p(settingName(n).view());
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
    p.append(" is not ").append(validValues(kind)).append(": the ANSI bulletin writes ");
    const ColourPair& pair = loaded.config.*kColourPairs[kind == NumberKind::Background ? 0 : (n - 5) / 2];
    report.problem(path, s.line, appendSwitch(p, loaded.config, pair).view());
}

// Paths and the header and footer lines that look like NONE, and paths
// with blanks around them.
void checkText(const ConfigResult& loaded, int n, std::string_view path, CheckReport& report)
{
    const SettingLine& s = loaded.settings[n - 1];
    const std::string_view text = s.text.view();
    Problem p(settingName(n).view());
    p.append(": ").append(quoted(text));
    if (looksLikeNone(text)) {
        p.append(" is not NONE: the run ");
        if (n >= kHeaderLine)
            p.append(n == kHeaderLine ? "writes it before every screen" : "writes it after every screen");
        else
            p.append("writes ").append(kBulletinNames[n - 1]).append(" to a file of that name");
        p.append("; only NONE, in capitals and alone on its line, ");
        report.problem(path, s.line, p.append(n >= kHeaderLine ? "leaves the line out" : "turns it off").view());
        return;
    }
    if (n >= kHeaderLine || text.empty() || (!isBlank(text.front()) && !isBlank(text.back())))
        return;
    const bool leading = isBlank(text.front());
    const bool trailing = isBlank(text.back());
    p.append(leading && trailing ? " starts and ends with a blank"
             : leading           ? " starts with a blank"
                                 : " ends with a blank");
    p.append(": the run writes ").append(kBulletinNames[n - 1]);
    p.append(" to a file of that name, blanks included");
    report.problem(path, s.line, p.view());
}

// A line the reader took in pieces of 256 characters: which settings the
// pieces became, and how far that moves the settings after them. settings
// [first, last) are the ones on that line.
void reportSplitLine(const ConfigResult& loaded, int first, int last, std::string_view path,
                     CheckReport& report)
{
    const SettingLine* s = loaded.settings;
    Problem p("the line is longer than 255 characters, and the run reads it 256 characters at a time, "
              "each piece as a line of its own: ");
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
        p.append(" are ").append(settingName(i + 1));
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

}  // namespace

void CheckReport::problem(std::string_view file, int line, std::string_view what)
{
    Problem p;
    p.append(file).append(':');
    if (line > 0)
        p.appendNumber(line).append(':');
    p.append(' ').append(what);
    ++problems_;
    writeLine(shownLine(p).c_str());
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
    constexpr const char* kTexts[] = {"ansiPath", "plainPath", "ripPath"};
    if (n <= 3)
        return kTexts[n - 1];
    if (n == kFirstNumber)
        return "backgroundColour";
    if (n >= kHeaderLine)
        return n == kHeaderLine ? "headerLine" : "footerLine";
    platform::Text<40> name(kPairNames[(n - 5) / 2]);
    return name.append((n - 5) % 2 == 0 ? " attribute" : " foreground");
}

platform::Message quoted(std::string_view text)
{
    constexpr std::size_t kShown = 80;
    platform::Message q("\"");
    for (std::size_t i = 0; i < text.size() && i < kShown; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\')
            q.append('\\').append(static_cast<char>(c));
        else if (c >= 0x20 && c < 0x7F)
            q.append(static_cast<char>(c));
        else
            q.append("\\x").append("0123456789ABCDEF"[c >> 4]).append("0123456789ABCDEF"[c & 0xF]);
    }
    return q.append(text.size() > kShown ? "\"..." : "\"");
}

void checkSettings(const ConfigResult& loaded, std::string_view path, CheckReport& report)
{
    const int found = loaded.linesFound;
    const SettingLine* s = loaded.settings;
    if (found > 0 && s[0].line == 1 && s[0].offset == 0 && startsWithByteOrderMark(s[0].text.view())) {
        Problem p("the file starts with a UTF-8 byte order mark (as some Windows editors save it): ");
        if (s[0].text.size() > 3 && s[0].text.view()[3] == ';') {
            p.append("the run does not see this comment as one and takes it as ansiPath, so every setting "
                     "is read one line early");
            for (int n = 1; n <= 3 && n <= found; ++n) {
                p.append(n == 1 ? ": " : n == 3 ? " and " : ", ").append(settingName(n));
                p.append(" is ").append(quoted(s[n - 1].text.view()));
            }
        } else {
            p.append("the run takes the mark as the first three bytes of ansiPath, ");
            p.append(quoted(s[0].text.view()));
        }
        report.problem(path, 1, p.view());
    }
    for (int first = 0; first < found;) {
        int last = first + 1;
        while (last < found && s[last].line == s[first].line)
            ++last;
        if (s[first].offset > 0 || last > first + 1 || s[first].text.size() == kMaxLineLength)
            reportSplitLine(loaded, first, last, path, report);
        for (int n = first + 1; n <= last; ++n) {
            if (n >= kFirstNumber && n <= kLastNumber)
                checkNumber(loaded, n, path, report);
            else
                checkText(loaded, n, path, report);
        }
        first = last;
    }
    if (found < kSignificantLines) {
        Problem p("the file ends after ");
        p.appendNumber(found).append(" of its 22 settings");
        if (found > 0)
            p.append(" (the last, ").append(settingName(found)).append(", is on this line)");
        p.append(", without ").append(settingName(found + 1));
        if (found + 1 < kSignificantLines)
            p.append(found + 2 == kSignificantLines ? " and " : " to ").append(settingName(kSignificantLines));
        p.append(": the run refuses it and writes no bulletin");
        report.problem(path, found > 0 ? s[found - 1].line : 1, p.view());
    }
}

}  // namespace config
