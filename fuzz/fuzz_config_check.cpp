// The configuration check, on whatever the reader made of any bytes at
// all: its settings' rules and messages, which a run tells on standard
// error too. The reader's own properties are fuzz_config's.
//
// The check is told a file name the input chooses: the text of its first
// comment line, without the ';' (a path may hold any byte). Every line it
// writes is checked against the file as this target reads it itself
// (oracle::ConfigText):
//   - no control character, in the name or anywhere else;
//   - the name first, each control byte of it as \xNN, then a line that is
//     one of the file's, and for a setting named there, its line;
//   - a text quoted after a setting's name is printable ASCII and reads
//     back (\xNN, \" and \\ undone) as that setting's text, its first 80
//     characters, with "..." after it when the text goes on;
//   - the last line counts the problems above it (notes not counted).
#include "config/config.h"
#include "config/config_check.h"
#include "harness.h"
#include "oracle.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using harness::check;

class LineReport : public config::CheckReport {
public:
    std::vector<std::string> lines;

private:
    void writeLine(const char* line) override { lines.emplace_back(line); }
};

HARNESS_UNCOUNTED
bool isControl(unsigned char c)
{
    return c < 0x20 || c == 0x7F;
}

// The name as a line shows it: each control byte written as \xNN.
HARNESS_UNCOUNTED
std::string shownName(std::string_view name)
{
    std::string s;
    for (char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (!isControl(u)) {
            s += c;
            continue;
        }
        s += "\\x";
        s += "0123456789ABCDEF"[u >> 4];
        s += "0123456789ABCDEF"[u & 0xF];
    }
    return s;
}

HARNESS_UNCOUNTED
int hexDigit(char c)
{
    return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

// A quoted text at the start of rest, read back: false when it is not one
// the check writes (an unknown escape, a byte not printable ASCII, no
// closing quote). cut: "..." follows the closing quote.
HARNESS_UNCOUNTED
bool unquoted(std::string_view rest, std::string& text, bool& cut)
{
    text.clear();
    for (std::size_t i = 1; i < rest.size(); ++i) {
        const char c = rest[i];
        if (c < 0x20 || c > 0x7E)
            return false;
        if (c == '"') {
            cut = rest.compare(i + 1, 3, "...") == 0;
            return true;
        }
        if (c != '\\') {
            text += c;
            continue;
        }
        if (i + 1 < rest.size() && (rest[i + 1] == '"' || rest[i + 1] == '\\')) {
            text += rest[++i];
            continue;
        }
        if (i + 3 >= rest.size() || rest[i + 1] != 'x' || hexDigit(rest[i + 2]) < 0 || hexDigit(rest[i + 3]) < 0)
            return false;
        text += static_cast<char>(hexDigit(rest[i + 2]) * 16 + hexDigit(rest[i + 3]));
        i += 3;
    }
    return false;
}

// What a problem or note line says of the setting it names, if it names
// one: its line is the setting's, and a text it quotes is the setting's.
HARNESS_UNCOUNTED
void checkSettingNamed(int line, std::string_view what, const oracle::ConfigText& file, const std::string& whole)
{
    const std::vector<oracle::ConfigText::Piece>& settings = file.settings();
    for (std::size_t i = 0; i < settings.size(); ++i) {
        const platform::Text<40> name = config::settingName(static_cast<int>(i) + 1);
        if (what.compare(0, name.size(), name.view()) != 0 || what.compare(name.size(), 2, ": ") != 0)
            continue;
        check(settings[i].line == line, "a setting told on a line not its own", whole);
        const std::string_view rest = what.substr(name.size() + 2);
        if (rest.empty() || rest[0] != '"')
            return;
        std::string text;
        bool cut = false;
        check(unquoted(rest, text, cut), "a quoted text the check does not write", whole);
        const std::string_view setting = file.textOf(settings[i]);
        check(text == setting.substr(0, 80) && cut == (setting.size() > 80), "a quoted text is not the setting's",
              whole);
        return;
    }
    // No setting's name first: a line of its own (a split line, UTF-16,
    // a file cut short).
}

HARNESS_UNCOUNTED
void checkLines(const std::vector<std::string>& lines, std::string_view name, const oracle::ConfigText& file)
{
    check(!lines.empty(), "no line at all");
    const std::string start = shownName(name) + ":";
    int problems = 0;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        const std::string& l = lines[i];
        for (char c : l)
            check(!isControl(static_cast<unsigned char>(c)), "control character in", l);
        check(l.compare(0, start.size(), start) == 0, "a line does not start with the file's name", l);
        std::size_t at = start.size();
        int line = 0;
        for (; at < l.size() && l[at] >= '0' && l[at] <= '9' && line < 1000000; ++at)
            line = line * 10 + (l[at] - '0');
        check(at > start.size() && at < l.size() && l[at] == ':' && line >= 1 && (line <= file.lineCount() || line == 1),
              "a line's file line is none of the file's", l);
        check(l.compare(at, 2, ": ") == 0, "no blank after the file line", l);
        std::string_view what = std::string_view(l).substr(at + 2);
        const bool note = what.compare(0, 6, "note: ") == 0;
        problems += !note;
        checkSettingNamed(line, note ? what.substr(6) : what, file, l);
    }
    const std::string& summary = lines.back();
    const std::string counted = problems == 0   ? "no problems found"
                                : problems == 1 ? "1 problem found"
                                                : std::to_string(problems) + " problems found";
    check(summary == counted, "the last line does not count the problems", summary);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    harness::MemorySource source(data, size);
    const config::ConfigResult r = config::readBulletinConfig(source);
    static oracle::ConfigText file;
    file.read(data, size);
    const oracle::ConfigText::Piece* comment = file.firstComment();
    const std::string name =
        comment != nullptr ? std::string(file.textOf(*comment).substr(1, 64)) : std::string("F.CFG");
    LineReport report;
    config::checkSettings(r, name, report);
    // The lines --check adds: a file cut short, and the count.
    config::checkLength(r, name, report);
    report.summary();
    checkLines(report.lines, name, file);
    return 0;
}
