// The [plorgraf] section after the 22 lines: what is read, what is left as
// free text, and every line the run refuses, told by its line.
#include "config/config.h"
#include "fixtures.h"

#include <gtest/gtest.h>

#include <string>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

using config::Board;
using config::ConfigResult;
using config::ConfigStatus;

// The sample configuration: 24 file lines, the 22 settings among them.
const std::string kLines = fixtures::configFile("S.ANS", "S.TXT", "S.RIP");
constexpr int kFirstFree = 25;

ConfigResult parse(const std::string& bytes)
{
    fixtures::ChunkedSource source(bytes);
    return config::readBulletinConfig(source);
}

// The 22 settings as read, to compare with and without a section.
std::string describe(const ConfigResult& r)
{
    std::string s;
    for (int i = 0; i < r.linesFound; ++i)
        s.append(std::to_string(r.lines[i].line)).append(":").append(r.lines[i].text.view()).append("|");
    for (std::int16_t n : r.config.colourNumbers())
        s += std::to_string(n) + ",";
    return s;
}

TEST(Section, EverySettingIsReadAndThe22LinesStayAsTheyWere)
{
    const std::string section =
        "free text after the 22 lines, as ever\n"
        "  [PlorGraf]  \n"
        "; PLORGRAF's own\n"
        "\n"
        "game-directory = /srv/plorix/data \n"
        "screen-files=YES\r\n"
        "  board =  Synchronet\n"
        "sauce = yes\n"
        "sauce-author = Sysop of 20 letters!\n"
        "sauce-group =\n"
        "utf8 = no\n"
        "   ; a comment after blanks\n"
        "web-page = /var/www/scores; today.html\n"
        "history = FAME.DB\n"
        "fame-ansi = /srv/bbs/FAME.ANS\n"
        "fame-plain = none\n"
        "fame-rip = out/FAME.RIP\n"
        "json = scores.json";
    const ConfigResult r = parse(kLines + section);
    ASSERT_EQ(r.status, ConfigStatus::Loaded) << r.sectionLine << ": " << r.sectionProblem;
    EXPECT_EQ(describe(r), describe(parse(kLines)));
    const config::PlorgrafSettings& s = r.settings;
    EXPECT_EQ(s.gameDirectory, "/srv/plorix/data");
    EXPECT_TRUE(s.screenFiles);
    EXPECT_EQ(s.board, Board::Synchronet);
    EXPECT_TRUE(s.sauce);
    EXPECT_EQ(s.sauceAuthor, "Sysop of 20 letters!");
    EXPECT_EQ(s.sauceGroup, "");
    EXPECT_FALSE(s.utf8);
    EXPECT_EQ(s.webPage, "/var/www/scores; today.html");
    // A relative path from the game directory, as if the run had gone there.
    EXPECT_EQ(s.json, "/srv/plorix/data/scores.json");
    EXPECT_EQ(r.config.ansiPath, "/srv/plorix/data/S.ANS");
    EXPECT_EQ(r.given[static_cast<int>(config::SectionSetting::Json)].text, "scores.json");
    EXPECT_EQ(r.given[static_cast<int>(config::SectionSetting::Json)].line, kFirstFree + 17);
    EXPECT_EQ(s.history, "/srv/plorix/data/FAME.DB");
    EXPECT_EQ(s.fameAnsi, "/srv/bbs/FAME.ANS");
    EXPECT_EQ(s.famePlain, "");
    EXPECT_EQ(s.fameRip, "/srv/plorix/data/out/FAME.RIP");
    EXPECT_EQ(r.given[static_cast<int>(config::SectionSetting::FameRip)].line, kFirstFree + 16);
    EXPECT_EQ(r.unreadSettingLine, 0);
}

// NONE, in any case, turns a path of the section off, as it does a
// bulletin; the value as given is kept for the check.
TEST(Section, NoneTurnsAPathOff)
{
    const ConfigResult r =
        parse(kLines + "[plorgraf]\nweb-page = NONE\njson =  none \ngame-directory = None\nboard = none\n");
    ASSERT_EQ(r.status, ConfigStatus::Loaded) << r.sectionProblem;
    EXPECT_TRUE(r.settings.webPage.empty() && r.settings.json.empty() && r.settings.gameDirectory.empty());
    EXPECT_EQ(r.config.ansiPath, "S.ANS");
    EXPECT_EQ(r.given[static_cast<int>(config::SectionSetting::Json)].text, "none");
}

// Without the line [plorgraf], whatever follows the 22 lines is free text,
// settings-like lines too (the check tells the first of them); every
// setting keeps its default.
TEST(Section, WithoutTheHeaderEverythingAfterThe22LinesIsFreeText)
{
    struct Case {
        std::string after;
        int unreadSettingLine;
    };
    for (const auto& [after, unread] :
         {Case{"", 0}, Case{"notes\n[other]\nboard = junk\nweb-page = x\n", kFirstFree + 2},
          Case{"plorgraf\n[plorgraf\n\x1a[plorgraf]\nboard = junk\n", 0}}) {
        const ConfigResult r = parse(kLines + after);
        ASSERT_EQ(r.status, ConfigStatus::Loaded) << after;
        EXPECT_EQ(describe(r), describe(parse(kLines)));
        const config::PlorgrafSettings& s = r.settings;
        EXPECT_TRUE(s.gameDirectory.empty() && s.webPage.empty() && s.json.empty());
        EXPECT_TRUE(!s.screenFiles && !s.sauce && !s.utf8 && s.board == Board::None);
        EXPECT_EQ(r.unreadSettingLine, unread) << after;
    }
    // A 22nd line longer than a piece: its rest is no line of its own.
    std::string longFooter = kLines;
    longFooter.replace(longFooter.rfind("NONE\n"), 4, std::string(256, 'x') + "[plorgraf]");
    const ConfigResult r = parse(longFooter + "board = junk\n");
    EXPECT_EQ(r.status, ConfigStatus::Loaded);
    EXPECT_EQ(r.unreadSettingLine, kFirstFree);
}

TEST(Section, LinesTheRunCannotReadAreRefusedByTheirLine)
{
    struct Case {
        std::string lines;  // after "[plorgraf]"
        int line;           // counted from the header's line
        std::string problem;
    };
    const std::string list =
        " (the settings are game-directory, screen-files, board, sauce, sauce-author, sauce-group, utf8, "
        "web-page, json, history, fame-ansi, fame-plain, fame-rip)";
    const Case cases[] = {
        {"colour = red\n", 1, "unknown setting \"colour\"" + list},
        {"; fine\n\nBoard = mystic\n", 3, "unknown setting \"Board\"" + list},
        {"board mystic\n", 1, "\"board mystic\" is not a setting (name = value)"},
        {"= yes\n", 1, "unknown setting \"\"" + list},
        {"board = mystic\nsauce = no\nboard = wwiv\n", 3, "board is given a second time (first on line " +
                                                              std::to_string(kFirstFree + 1) + ")"},
        {"board = pcboard\n", 1, "board: \"pcboard\" is not none, synchronet, mystic, enigma, wwiv or renegade"},
        {"sauce = on\n", 1, "sauce: \"on\" is neither yes nor no"},
        {"utf8 =\n", 1, "utf8: \"\" is neither yes nor no"},
        {"screen-files = yes please\n", 1, "screen-files: \"yes please\" is neither yes nor no"},
        {"sauce-author = 123456789012345678901\n", 1,
         "sauce-author: \"123456789012345678901\" is longer than 20 characters"},
        {"sauce-group = The Group Of 21 Letters\n", 1,
         "sauce-group: \"The Group Of 21 Letters\" is longer than 20 characters"},
        {"sauce-author = A\x01" "B\n", 1,
         "sauce-author: \"A\\x01B\" holds a byte that is not a printable character (\"\\x01\")"},
        {"json = a\tb\n", 1, "json: \"a\\x09b\" holds a byte that is not a printable character (\"\\x09\")"},
        {"web-page = x\x7f\n", 1, "web-page: \"x\\x7F\" holds a byte that is not a printable character (\"\\x7F\")"},
        {"game-directory =   \n", 1, "game-directory needs a path, or NONE for the current directory"},
        {"json =\n", 1, "json needs a path, or NONE for no JSON document"},
        {"board = \"mystic\"\n", 1, "board: \"\\\"mystic\\\"\" is not none, synchronet, mystic, enigma, wwiv or "
                                    "renegade (write it without the quotes)"},
        {"sauce = yes ; on\n", 1, "sauce: \"yes ; on\" is neither yes nor no (a comment goes on a line of its own, "
                                 "starting with ';')"},
        {"game-directory = " + std::string(251, 'g') + "\n", 1,
         "game-directory: ansiPath (line 2), taken from this directory, would be longer than 256 characters; "
         "give it as a shorter or absolute path"},
        {"web-page = " + std::string(257, 'p') + "\n", 1, "web-page: the path is longer than 256 characters"},
        {"[plorgraf]\n", 1, "[plorgraf] a second time: the section begins once and goes on to the end of the file"},
        {"board = none\n[web]\n", 2,
         "\"[web]\" begins another section, but the [plorgraf] section goes on to the end of the file"},
        {"; " + std::string(1100, 'c') + "\njson = " + std::string(1100, 'j') + "\n", 2,
         "the line is longer than 1024 characters"},
        {"board = mystic", 1, ""},  // the last line without its line feed: read
        {"json = a.json\x1a" "board = junk\n", 1, ""},  // nothing after 0x1A is read
    };
    for (const Case& c : cases) {
        const ConfigResult r = parse(kLines + "[plorgraf]\n" + c.lines);
        if (c.problem.empty()) {
            EXPECT_EQ(r.status, ConfigStatus::Loaded) << c.lines << r.sectionProblem;
            continue;
        }
        EXPECT_EQ(r.status, ConfigStatus::BadSection) << c.lines;
        EXPECT_EQ(r.sectionLine, kFirstFree + c.line) << c.lines;
        EXPECT_EQ(r.sectionProblem, c.problem) << c.lines;
        EXPECT_EQ(describe(r), describe(parse(kLines))) << c.lines;
    }
}

// A file that goes on and on after its 22 lines is not read to its end.
TEST(Section, AFileThatGoesOnIsNotReadToItsEnd)
{
    const std::string endless(1100000, '\n');
    EXPECT_EQ(parse(kLines + endless + "[plorgraf]\nboard = mystic\n").settings.board, Board::None);
    const ConfigResult r = parse(kLines + "[plorgraf]\n" + endless);
    EXPECT_EQ(r.status, ConfigStatus::BadSection);
    EXPECT_EQ(r.sectionProblem, "the file goes on for more than 1048576 characters after its 22 lines");
}

#ifndef _WIN32
// The real program: a section it cannot read stops the run before any
// bulletin is opened, and the check tells the same line.
TEST(Section, TheRunRefusesASectionItCannotReadAndTheCheckTellsIt)
{
    fixtures::TempDir dir;
    fixtures::writeSampleScores(dir);
    dir.write("PLORGRAF.CFG", kLines + "board = mystic\n[plorgraf]\n\nsauce = maybe\n");
    const std::string before = fixtures::listDirectory(dir);
    const fixtures::RunResult run = fixtures::runPlorgraf(dir);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, fixtures::fatalLine("Configuration file PLORGRAF.CFG line 28: sauce: \"maybe\" is "
                                           "neither yes nor no"));
    EXPECT_EQ(fixtures::listDirectory(dir), before);
    const fixtures::RunResult check = fixtures::runPlorgraf(dir, {"--check"});
    EXPECT_EQ(check.status, 1);
    EXPECT_EQ(check.out,
              "PLORGRAF.CFG:25: a setting of the [plorgraf] section, but before the line [plorgraf]: the run "
              "does not read it (move it below line 26, the line [plorgraf], where the section begins)\n"
              "PLORGRAF.CFG:28: [plorgraf] section: sauce: \"maybe\" is neither yes nor no: the run refuses "
              "the configuration and writes no bulletin\n"
              "2 problems found\n");
}
#endif

}  // namespace

#ifndef _WIN32
namespace {

// game-directory: the score files are read there (a relative one from the
// current directory, wherever the configuration is), every relative path
// of the configuration is taken from there as if the run had changed to
// it, a bulletin may not be a score file there, and a directory that is
// not there stops the run.
TEST(GameDirectory, TheRunBehavesAsIfItHadChangedThere)
{
    fixtures::TempDir here;
    fixtures::writeSampleScores(here);
    here.write("PLORGRAF.CFG", kLines);
    ASSERT_EQ(fixtures::runPlorgraf(here).status, 0);

    fixtures::TempDir dir;
    ASSERT_EQ(::mkdir(dir.file("data").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(dir.file("conf").c_str(), 0755), 0);
    for (const fixtures::NamedFile& f : fixtures::sampleScoreFiles())
        dir.write(std::string("data/") + f.name, f.bytes);
    const std::string section = "[plorgraf]\ngame-directory = data\n";
    dir.write("conf/P.CFG", kLines + section + "json = S.JSON\nscreen-files = yes\n");
    fixtures::RunResult r = fixtures::runPlorgraf(dir, {"conf/P.CFG"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    for (const char* name : {"S.ANS", "S.TXT", "S.RIP"})
        EXPECT_TRUE(fixtures::sameBytes(here.read(name), dir.read(std::string("data/") + name))) << name;
    EXPECT_EQ(fixtures::listDirectory(dir), "conf data");
    EXPECT_TRUE(dir.exists("data/S.JSON") && dir.exists("data/S1.ANS") && dir.exists("data/S3.RIP"));
    fixtures::RunResult check = fixtures::runPlorgraf(dir, {"--check", "conf/P.CFG"});
    EXPECT_EQ(check.out, "no problems found\n");

    // A trailing '/' and an absolute path name the same files; an absolute
    // bulletin path stays as it is.
    dir.write("conf/P.CFG", fixtures::configFile(dir.file("A.ANS"), "S.TXT", "NONE") + "[plorgraf]\ngame-directory = " +
                                dir.file("data/") + "\n");
    EXPECT_EQ(fixtures::runPlorgraf(dir, {"conf/P.CFG"}).status, 0);
    EXPECT_TRUE(fixtures::sameBytes(here.read("S.ANS"), dir.read("A.ANS")));
    EXPECT_TRUE(fixtures::sameBytes(here.read("S.TXT"), dir.read("data/S.TXT")));

    // A bulletin may not be a score file of the game's directory, named as
    // the run takes it there.
    dir.write("conf/P.CFG", fixtures::configFile("NONE", "PLORIX.SCR", "NONE") + section);
    const std::string before = dir.read("data/PLORIX.SCR");
    r = fixtures::runPlorgraf(dir, {"conf/P.CFG"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, fixtures::fatalLine("Error Opening data/PLORIX.SCR file for Output",
                                         "data/PLORIX.SCR is one of the game's files"));
    EXPECT_EQ(dir.read("data/PLORIX.SCR"), before);

    // A game directory that is not there: the bulletins of the last run stay.
    dir.write("conf/P.CFG", kLines + "[plorgraf]\ngame-directory = gone\n");
    const std::string lastGood = dir.read("data/S.TXT");
    r = fixtures::runPlorgraf(dir, {"conf/P.CFG"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, fixtures::fatalLine("Error Opening Game Directory gone", "No such file or directory"));
    EXPECT_EQ(dir.read("data/S.TXT"), lastGood);
    check = fixtures::runPlorgraf(dir, {"--check", "conf/P.CFG"});
    EXPECT_EQ(check.status, 1);
    EXPECT_EQ(check.out, "conf/P.CFG:26: game-directory: gone cannot be opened (No such file or directory): "
                         "the run stops with \"Error Opening Game Directory gone ...... Aborting!\"\n"
                         "1 problem found\n");
}

}  // namespace
#endif
