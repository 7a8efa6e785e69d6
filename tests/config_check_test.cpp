// The configuration check's findings on configurations read in memory: each
// typo an operator makes, with the exact line the check prints for it.
#include "config/config_check.h"
#include "fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class MemoryReport : public config::CheckReport {
public:
    std::vector<std::string> lines;

private:
    void writeLine(const char* line) override { lines.push_back(line); }
};

// The lines the check prints for a file of these bytes, its summary
// included, by the rules of a system's names.
std::vector<std::string> checked(const std::string& bytes, std::size_t chunk = 1 << 20,
                                 config::NameRules rules = config::NameRules::Posix)
{
    fixtures::ChunkedSource source(bytes, chunk);
    const config::ConfigResult loaded = config::readBulletinConfig(source);
    MemoryReport report;
    config::checkSettings(loaded, "C.CFG", report, rules);
    config::checkLength(loaded, "C.CFG", report);
    config::checkSection(loaded, "C.CFG", report, rules);
    report.summary();
    return report.lines;
}

// The sample configuration with one file line (counted from 1) replaced:
// line 1 is a comment, 2 to 4 the paths, 5 a comment, 6 the background,
// 7 to 22 the pairs, 23 and 24 the header and footer lines.
std::string withLine(int line, const std::string& text)
{
    return fixtures::withLine(fixtures::configFile("S.ANS", "S.TXT", "S.RIP", "", "NONE"), line, text);
}

const std::string kLong = "the line is longer than 255 characters, and the run reads it 256 characters at a "
                          "time, each piece as a line of its own: ";

TEST(ConfigCheck, SoundConfigurationsHaveNoProblem)
{
    const std::vector<std::string> none = {"no problems found"};
    EXPECT_EQ(checked(fixtures::configFile("S.ANS", "S.TXT", "S.RIP", "", "NONE")), none);
    // Every value the bulletins use, and the number forms the reader reads
    // whole: blanks around, a sign.
    for (int attribute : {0, 1, 5})
        EXPECT_EQ(checked(withLine(7, std::to_string(attribute))), none) << attribute;
    for (int colour = 0; colour < 8; ++colour) {
        EXPECT_EQ(checked(withLine(8, std::to_string(30 + colour))), none) << colour;
        EXPECT_EQ(checked(withLine(6, std::to_string(40 + colour))), none) << colour;
    }
    for (const char* text : {"  40", "+40", "\t40 ", "40\r"})
        EXPECT_EQ(checked(withLine(6, text)), none) << text;
    // Blanks are part of a header or footer line.
    EXPECT_EQ(checked(withLine(23, "  Scores  ")), none);
    // Line ends in CR LF count the same lines.
    EXPECT_EQ(checked(fixtures::crlf(fixtures::configFile("S.ANS", "S.TXT", "S.RIP"))), none);
}

TEST(ConfigCheck, EachTypoIsFoundOnItsLine)
{
    const struct {
        int line;
        std::string text;
        std::string found;
    } cases[] = {
        // A colour's name gets the number for its line.
        {6, "blue",
         "C.CFG:6: backgroundColour: \"blue\" is not a number: the run reads it as 0, which is not an ANSI "
         "background colour (40 to 47): the ANSI bulletin writes ESC[0;1;34;0m; for blue write 44"},
        {8, " Blue",
         "C.CFG:8: frameTopLeft foreground: \" Blue\" is not a number: the run reads it as 0, which is not an "
         "ANSI foreground colour (30 to 37): the ANSI bulletin writes ESC[0;1;0;40m; for blue write 34"},
        {6, "99",
         "C.CFG:6: backgroundColour: 99 is not an ANSI background colour (40 to 47): the ANSI bulletin writes "
         "ESC[0;1;34;99m"},
        {8, "99",
         "C.CFG:8: frameTopLeft foreground: 99 is not an ANSI foreground colour (30 to 37): the ANSI bulletin "
         "writes ESC[0;1;99;40m"},
        {7, "2",
         "C.CFG:7: frameTopLeft attribute: 2 is not an ANSI attribute the bulletins use (0 normal, 1 bright, "
         "5 blinking): the ANSI bulletin writes ESC[0;2;34;40m"},
        {22, "-37",
         "C.CFG:22: creditColour foreground: -37 is not an ANSI foreground colour (30 to 37): the ANSI bulletin "
         "writes ESC[0;0;-37;40m"},
        {21, "bright",
         "C.CFG:21: creditColour attribute: \"bright\" is not a number: the run reads it as 0 (normal)"},
        {20, "36x", "C.CFG:20: rowColour foreground: \"36x\" has more than a number on its line: the run reads it "
                    "as 36 (cyan)"},
        {6, "4 0",
         "C.CFG:6: backgroundColour: \"4 0\" has more than a number on its line: the run reads it as 4, which is "
         "not an ANSI background colour (40 to 47): the ANSI bulletin writes ESC[0;1;34;4m"},
        {6, "", "C.CFG:6: backgroundColour: the line is empty: the run reads it as 0, which is not an ANSI "
                "background colour (40 to 47): the ANSI bulletin writes ESC[0;1;34;0m"},
        {6, "65576", "C.CFG:6: backgroundColour: \"65576\" is too large a number: the run reads it as 40 (black)"},
        {6, "70000",
         "C.CFG:6: backgroundColour: \"70000\" is too large a number: the run reads it as 4464, which is not an "
         "ANSI background colour (40 to 47): the ANSI bulletin writes ESC[0;1;34;4464m"},
        {3, "NONE ",
         "C.CFG:3: plainPath: \"NONE \" is not NONE: the run writes the plain-text bulletin to a file of that "
         "name; only NONE, in capitals and alone on its line, turns it off"},
        {4, "None",
         "C.CFG:4: ripPath: \"None\" is not NONE: the run writes the RIPscrip bulletin to a file of that name; "
         "only NONE, in capitals and alone on its line, turns it off"},
        {2, " S.ANS",
         "C.CFG:2: ansiPath: \" S.ANS\" starts with a blank: the run writes the ANSI bulletin to a file of that "
         "name, blanks included"},
        {3, "S.TXT\t",
         "C.CFG:3: plainPath: \"S.TXT\\x09\" ends with a blank: the run writes the plain-text bulletin to a "
         "file of that name, blanks included"},
        {24, " NONE",
         "C.CFG:24: footerLine: \" NONE\" is not NONE: the run writes it after every screen; only NONE, in "
         "capitals and alone on its line, leaves the line out"},
        {23, "none",
         "C.CFG:23: headerLine: \"none\" is not NONE: the run writes it before every screen; only NONE, in "
         "capitals and alone on its line, leaves the line out"},
        {2, "\"S.ANS\"",
         "C.CFG:2: ansiPath: \"\\\"S.ANS\\\"\" is in quotes, which the run keeps: it writes the ANSI bulletin to a "
         "file whose name begins and ends with a quote; write the path without them"},
        {2, "S.ANS ; colour",
         "C.CFG:2: ansiPath: \"S.ANS ; colour\" holds a comment after the path: the run writes the ANSI bulletin "
         "to a file of the whole line's name, comment and blanks included; a comment goes on a line of its own, "
         "starting with ';'"},
        // A section's setting where one of the 22 belongs: a line is
        // missing, and the line [plorgraf] with it.
        {24, "board = mystic",
         "C.CFG:24: footerLine: \"board = mystic\" is a setting of the [plorgraf] section, but it is footerLine, "
         "setting 22 of the 22: the run writes it after every screen (a line above it is missing?); the "
         "section's settings go after the 22, below a line [plorgraf]"},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> expected = {c.found, "1 problem found"};
        EXPECT_EQ(checked(withLine(c.line, c.text)), expected) << c.text;
        // The same when the file comes a few bytes at a time.
        EXPECT_EQ(checked(withLine(c.line, c.text), 3), expected) << c.text;
    }
}

// On Windows a name loses its trailing blanks and dots (a note: the run
// writes what was meant), and some bytes are no name at all.
TEST(ConfigCheck, PathsAreToldAsTheSystemReadsThem)
{
    const auto windows = [](int line, const std::string& text) {
        return checked(withLine(line, text), 1 << 20, config::NameRules::Windows);
    };
    EXPECT_EQ(windows(2, "S.ANS "),
              (std::vector<std::string>{"C.CFG:2: note: ansiPath: \"S.ANS \" ends with dots or blanks, which "
                                        "Windows drops: the run writes the ANSI bulletin to \"S.ANS\"",
                                        "no problems found"}));
    EXPECT_EQ(windows(3, "BBS\\S.TXT."),
              (std::vector<std::string>{"C.CFG:3: note: plainPath: \"BBS\\\\S.TXT.\" ends with dots or blanks, "
                                        "which Windows drops: the run writes the plain-text bulletin to "
                                        "\"BBS\\\\S.TXT\"",
                                        "no problems found"}));
    for (const std::string& bad : {std::string("S\tTXT"), std::string("S?.TXT"), std::string("C:\\a:b")}) {
        const std::vector<std::string> lines = windows(3, bad);
        ASSERT_EQ(lines.size(), 2u) << bad;
        EXPECT_NE(lines[0].find(", which no Windows file name may hold: the run cannot open it and stops"),
                  std::string::npos)
            << lines[0];
    }
    EXPECT_EQ(windows(3, "S\tTXT")[0], "C.CFG:3: plainPath: \"S\\x09TXT\" holds \"\\x09\", which no Windows file "
                                      "name may hold: the run cannot open it and stops");
    // Leading blanks stay on Windows; a drive's colon, "." and ".." are names.
    EXPECT_EQ(windows(2, " S.ANS").size(), 2u);
    for (const char* good : {"C:\\BBS\\S.ANS", "..\\S.ANS", "C:S.ANS"})
        EXPECT_EQ(windows(2, good), std::vector<std::string>{"no problems found"}) << good;
    // On Linux a blank at the end is part of the name, and a tab a byte of it.
    EXPECT_EQ(checked(withLine(2, "S.ANS ")).size(), 2u);
    EXPECT_EQ(checked(withLine(3, "S\tTXT")), std::vector<std::string>{"no problems found"});
}

// A line [plorgraf] where one of the 22 belongs (a line above it deleted):
// refused, named as the setting it stands for and the ones missing; the
// section after it is read and told all the same.
TEST(ConfigCheck, TheSectionLineAmongThe22SettingsIsToldAsTheSettingItTakes)
{
    const std::string sample = fixtures::configFile("S.ANS", "S.TXT", "S.RIP", "", "NONE");
    std::string deleted = sample;
    deleted.erase(deleted.rfind("\n\nNONE\n") + 1, 1);  // the empty header line
    std::vector<std::string> expected = {
        "C.CFG:24: the line [plorgraf] stands where footerLine, setting 22 of 22, belongs: only 21 settings "
        "come before it, without footerLine; a line above it is missing (an empty line counts as a setting): "
        "the run refuses it and writes no bulletin",
        "C.CFG:26: [plorgraf] section: sauce: \"maybe\" is neither yes nor no: the run refuses the "
        "configuration and writes no bulletin",
        "2 problems found"};
    EXPECT_EQ(checked(deleted + "  [PLORGRAF]\nboard = mystic\nsauce = maybe\n"),
              expected);
    // The run refuses the file for its 22 lines, whatever its section holds.
    fixtures::ChunkedSource source(deleted + "[plorgraf]\nsauce = maybe\n");
    const config::ConfigResult r = config::readBulletinConfig(source);
    EXPECT_EQ(r.status, config::ConfigStatus::TooShort);
    EXPECT_EQ(r.sectionHeaderLine, 24);
    EXPECT_EQ(r.linesFound, 21);
    // Two settings missing; the footer's NONE after it is a line of the
    // section.
    expected = {"C.CFG:23: the line [plorgraf] stands where headerLine, setting 21 of 22, belongs: only 20 "
                "settings come before it, without headerLine and footerLine; a line above it is missing (an "
                "empty line counts as a setting): the run refuses it and writes no bulletin",
                "C.CFG:24: [plorgraf] section: \"NONE\" is not a setting (name = value): the run refuses the "
                "configuration and writes no bulletin",
                "2 problems found"};
    EXPECT_EQ(checked(withLine(23, "[plorgraf]")), expected);
}

// A comment, quotes or a ~ in a section's value: told on its line, as in
// the 22 lines; on Windows, what its names drop or refuse.
TEST(ConfigCheck, SectionValuesAreToldAsThe22LinesAre)
{
    const std::string sample = fixtures::configFile("S.ANS", "S.TXT", "S.RIP", "", "NONE") + "[plorgraf]\n";
    const struct {
        std::string line;  // line 26
        std::string found;
        config::NameRules rules = config::NameRules::Posix;
    } cases[] = {
        {"web-page = index.html  ; for the web site",
         "C.CFG:26: web-page: \"index.html  ; for the web site\" holds a comment: the run takes the whole value, "
         "comment included, as the web page's path; a comment goes on a line of its own, starting with ';'"},
        {"json = \"/var/www/s.json\"",
         "C.CFG:26: json: the value is in quotes, which the run keeps as part of the JSON document's path; write "
         "it without them"},
        {"sauce-author = 'Sysop'",
         "C.CFG:26: sauce-author: the value is in quotes, which the run keeps as part of the SAUCE records' "
         "author; write it without them"},
        {"game-directory = ~/plorix",
         "C.CFG:26: game-directory: \"~/plorix\" starts with ~, which only a shell turns into a home directory: "
         "the run takes it as part of the game directory's path; write the whole path"},
        {"web-page = s|1.html",
         "C.CFG:26: web-page: \"s|1.html\" holds \"|\", which no Windows file name may hold: the run cannot open "
         "it and stops",
         config::NameRules::Windows},
        {"json = s.json.",
         "C.CFG:26: note: json: \"s.json.\" ends with dots or blanks, which Windows drops: the run uses "
         "\"s.json\"",
         config::NameRules::Windows},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> lines = checked(sample + c.line + "\n", 1 << 20, c.rules);
        ASSERT_EQ(lines.size(), 2u) << c.line;
        EXPECT_EQ(lines[0], c.found);
    }
    // Values told in the order of their lines; NONE, in any case, is none.
    const std::vector<std::string> lines =
        checked(sample + "json = 'j'\nweb-page = NONE\ngame-directory = none\nsauce-group = g ; x\n");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].rfind("C.CFG:26: json:", 0), 0u);
    EXPECT_EQ(lines[1].rfind("C.CFG:29: sauce-group:", 0), 0u);
}

TEST(ConfigCheck, ByteOrderMarkIsSkippedAndNoted)
{
    // Before a comment and before a path alike: a note, no problem.
    const std::string config = fixtures::configFile("S.ANS", "S.TXT", "S.RIP", "", "NONE");
    const std::vector<std::string> expected = {
        "C.CFG:1: note: the file starts with a UTF-8 byte order mark (as some Windows editors save it): the run "
        "skips it",
        "no problems found"};
    EXPECT_EQ(checked("\xEF\xBB\xBF" + config), expected);
    EXPECT_EQ(checked("\xEF\xBB\xBF" + config.substr(config.find('\n') + 1)), expected);
    EXPECT_EQ(checked("\xEF\xBB\xBF" + config, 1), expected);
}

TEST(ConfigCheck, SettingsMovedByAMissingLineAreToldOnce)
{
    // The background line gone: every colour line holds the next one's
    // value. One line says so, then the end of the file.
    const std::string config = fixtures::configFile("S.ANS", "S.TXT", "S.RIP", "", "NONE");
    std::string missing = config;
    missing.erase(missing.find("\n40\n") + 1, 3);
    const std::vector<std::string> expected = {
        "C.CFG:6: backgroundColour: from this line on, each colour line holds what the line after it takes: a "
        "line is missing above this one, so every later setting is read one line early (the lines from here to "
        "creditColour foreground are not told one by one)",
        "C.CFG:23: the file ends after 21 of its 22 settings (the last, headerLine, is on this line), without "
        "footerLine: the run refuses it and writes no bulletin",
        "2 problems found"};
    EXPECT_EQ(checked(missing), expected);
    // One wrong value is not a shift.
    EXPECT_EQ(checked(withLine(7, "34")).size(), 2u);
}

TEST(ConfigCheck, LongLinesAreToldAsTheRunSplitsThem)
{
    // A path of 300 characters: its last 44 are the next path, and every
    // setting after it moves up a line.
    std::vector<std::string> lines = checked(withLine(3, std::string(300, 'p')));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "C.CFG:3: " + kLong +
                            "characters 1 to 256 are plainPath and characters 257 on are ripPath, so every "
                            "later setting is read 1 line early");
    EXPECT_EQ(lines[1], "C.CFG:4: backgroundColour: \"S.RIP\" is not a number: the run reads it as 0, which "
                        "is not an ANSI background colour (40 to 47): the ANSI bulletin writes ESC[0;40;1;0m");

    // A comment of 600 characters: its second and third pieces are
    // settings.
    lines = checked(withLine(1, ";" + std::string(599, 'c')));
    ASSERT_GE(lines.size(), 1u);
    EXPECT_EQ(lines[0], "C.CFG:1: " + kLong +
                            "characters 1 to 256 are skipped as a comment, characters 257 to 512 are ansiPath "
                            "and characters 513 on are plainPath, so every later setting is read 2 lines early");

    // A header of exactly 256 characters: its empty rest is the footer,
    // and the footer line is never read.
    lines = checked(withLine(23, std::string(256, 'h')));
    std::vector<std::string> expected = {
        "C.CFG:23: " + kLong + "characters 1 to 256 are headerLine and characters 257 on are footerLine",
        "1 problem found"};
    EXPECT_EQ(lines, expected);

    // A footer of 300: only its first 256 characters are read. One of 255
    // is no problem.
    expected = {"C.CFG:24: " + kLong + "characters 1 to 256 are footerLine; nothing after them is read",
                "1 problem found"};
    EXPECT_EQ(checked(withLine(24, std::string(300, 'f'))), expected);
    EXPECT_EQ(checked(withLine(24, std::string(255, 'f'))), std::vector<std::string>{"no problems found"});

    // A path of 256 whose rest is a comment.
    lines = checked(withLine(2, std::string(256, 'a') + ";rest"));
    ASSERT_GE(lines.size(), 1u);
    EXPECT_EQ(lines[0], "C.CFG:2: " + kLong +
                            "characters 1 to 256 are ansiPath; the rest starts with ';' and is skipped as a "
                            "comment");
}

TEST(ConfigCheck, LineNumbersCountEveryLineBeforeTheSetting)
{
    // Many comments, CR LF ends and carriage returns inside lines, across
    // the reader's buffer: the background is still told on its line.
    std::string comments;
    for (int i = 0; i < 3000; ++i)
        comments += "; comment " + std::to_string(i) + "\r\n";
    const std::string config = comments + fixtures::crlf(withLine(6, "b\rlue"));
    const std::vector<std::string> expected = {
        "C.CFG:3006: backgroundColour: \"blue\" is not a number: the run reads it as 0, which is not an ANSI "
        "background colour (40 to 47): the ANSI bulletin writes ESC[0;1;34;0m; for blue write 44",
        "1 problem found"};
    EXPECT_EQ(checked(config), expected);
    EXPECT_EQ(checked(config, 5), expected);
}

TEST(ConfigCheck, ShortFileIsToldWhereItEnds)
{
    const std::string config = withLine(24, "");
    std::vector<std::string> expected = {
        "C.CFG:23: the file ends after 21 of its 22 settings (the last, headerLine, is on this line), without "
        "footerLine: the run refuses it and writes no bulletin",
        "1 problem found"};
    EXPECT_EQ(checked(config.substr(0, config.size() - 1)), expected);
    expected = {"C.CFG:1: the file ends after 0 of its 22 settings, without ansiPath to footerLine: the run "
                "refuses it and writes no bulletin",
                "1 problem found"};
    EXPECT_EQ(checked("; only\n; comments\n"), expected);
    expected = {"C.CFG:22: the file ends after 20 of its 22 settings (the last, creditColour foreground, is "
                "on this line), without headerLine and footerLine: the run refuses it and writes no bulletin",
                "1 problem found"};
    // An end-of-file byte ends it too.
    const std::string sample = fixtures::configFile("S.ANS", "S.TXT", "S.RIP");
    std::size_t end = 0;
    for (int line = 0; line < 22; ++line)
        end = sample.find('\n', end) + 1;
    EXPECT_EQ(checked(sample.substr(0, end) + "\x1A\nNONE\nNONE\n"), expected);
}

}  // namespace
