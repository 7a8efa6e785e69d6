// The files a run makes from its bulletins when the configuration's
// [plorgraf] section asks for them, run for real: screen files, a board's
// pauses, SAUCE records and UTF-8 twins, all put in place with the
// bulletins or none at all. Expected bytes come from the run without the
// section, split here at the header lines.
#include "config/boards.h"
#include "fixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <iconv.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using fixtures::RunResult;
using fixtures::TempDir;

const std::string kHeader = "== Plorix ==";

std::string configWith(const std::string& section, const std::string& ansi = "SCORES.ANS",
                       const std::string& plain = "SCORES.TXT", const std::string& rip = "SCORES.RIP")
{
    return fixtures::configFile(ansi, plain, rip, kHeader, "-- more --") + "[plorgraf]\n" + section;
}

// The bulletins of a run without the section, and each one's screens,
// split at its header lines.
struct Plain {
    std::string whole[3];
    std::string screens[3][3];
};
const char* const kNames[3] = {"SCORES.ANS", "SCORES.TXT", "SCORES.RIP"};

Plain plainRun()
{
    TempDir dir;
    fixtures::writeSampleScores(dir);
    dir.write("PLORGRAF.CFG", fixtures::configFile("SCORES.ANS", "SCORES.TXT", "SCORES.RIP", kHeader, "-- more --"));
    EXPECT_EQ(fixtures::runPlorgraf(dir).status, 0);
    Plain p;
    for (int b = 0; b < 3; ++b) {
        p.whole[b] = dir.read(kNames[b]);
        const std::size_t s1 = p.whole[b].find(kHeader, 1);
        const std::size_t s2 = p.whole[b].find(kHeader, s1 + 1);
        EXPECT_NE(s2, std::string::npos);
        p.screens[b][0] = p.whole[b].substr(0, s1);
        p.screens[b][1] = p.whole[b].substr(s1, s2 - s1);
        p.screens[b][2] = p.whole[b].substr(s2);
    }
    return p;
}

TEST(MadeFilesRun, ScreenFilesAreTheScreensOfEachBulletinAndTheBulletinsStayAsToday)
{
    const Plain p = plainRun();
    TempDir dir;
    fixtures::writeSampleScores(dir);
    dir.write("PLORGRAF.CFG", configWith("screen-files = yes\n"));
    const RunResult r = fixtures::runPlorgraf(dir);
    ASSERT_EQ(r.status, 0) << r.err;
    const char* const screens[3][3] = {{"SCORES1.ANS", "SCORES2.ANS", "SCORES3.ANS"},
                                       {"SCORES1.TXT", "SCORES2.TXT", "SCORES3.TXT"},
                                       {"SCORES1.RIP", "SCORES2.RIP", "SCORES3.RIP"}};
    for (int b = 0; b < 3; ++b) {
        EXPECT_TRUE(fixtures::sameBytes(p.whole[b], dir.read(kNames[b])));
        for (int s = 0; s < 3; ++s)
            EXPECT_TRUE(fixtures::sameBytes(p.screens[b][s], dir.read(screens[b][s]))) << screens[b][s];
    }
    EXPECT_EQ(fixtures::listDirectory(dir),
              "PALLTIME.DAT PLORGRAF.CFG PLORIX.MB4 PLORIX.SCR SCORES.ANS SCORES.RIP SCORES.TXT SCORES1.ANS "
              "SCORES1.RIP SCORES1.TXT SCORES2.ANS SCORES2.RIP SCORES2.TXT SCORES3.ANS SCORES3.RIP SCORES3.TXT "
              "WORDHIGH.DAT");
}

TEST(MadeFilesRun, TheBoardsCodesGoAroundTheScreensOfTheTextFilesOnly)
{
    const Plain p = plainRun();
    TempDir dir;
    fixtures::writeSampleScores(dir);
    dir.write("PLORGRAF.CFG", configWith("board = synchronet\nscreen-files = yes\n"));
    ASSERT_EQ(fixtures::runPlorgraf(dir).status, 0);
    const char* const second[2] = {"SCORES2.ANS", "SCORES2.TXT"};
    for (int b = 0; b < 2; ++b) {
        const auto& s = p.screens[b];
        EXPECT_TRUE(fixtures::sameBytes("\x01L" + s[0] + "\x01P\x01L" + s[1] + "\x01P\x01L" + s[2], dir.read(kNames[b])));
        EXPECT_TRUE(fixtures::sameBytes("\x01L" + s[1], dir.read(second[b])));
    }
    // The RIPscrip bulletin is sent unpaged; its screens stand alone.
    EXPECT_TRUE(fixtures::sameBytes(p.whole[2], dir.read("SCORES.RIP")));
    EXPECT_TRUE(fixtures::sameBytes(p.screens[2][1], dir.read("SCORES2.RIP")));
}

// Code page 437 to UTF-8 by the C library's table; empty when it has none.
std::string libraryUtf8(std::string cp437)
{
    iconv_t cd = iconv_open("UTF-8", "CP437");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return {};
    std::string out(cp437.size() * 4, '\0');
    char* in = cp437.data();
    std::size_t inLeft = cp437.size(), outLeft = out.size();
    char* o = out.data();
    const bool ok = iconv(cd, &in, &inLeft, &o, &outLeft) != static_cast<std::size_t>(-1);
    iconv_close(cd);
    out.resize(ok ? out.size() - outLeft : 0);
    return out;
}

// Today's date as CCYYMMDD.
std::string today()
{
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    char d[16];
    std::strftime(d, sizeof d, "%Y%m%d", &t);
    return d;
}

TEST(MadeFilesRun, SauceRecordsAndUtf8TwinsArePutInPlaceWithTheBulletins)
{
    const Plain p = plainRun();
    TempDir dir;
    fixtures::writeSampleScores(dir);
    dir.write("PLORGRAF.CFG", configWith("sauce = yes\nsauce-author = The Sysop\nsauce-group = Plorix BBS\nutf8 = yes\n",
                                         "scores.ans", "NONE", "SCORES.RIP"));
    const std::string before = today();
    ASSERT_EQ(fixtures::runPlorgraf(dir).status, 0);
    const std::string after = today();
    const std::string ansi = dir.read("scores.ans");
    ASSERT_EQ(ansi.size(), p.whole[0].size() + 129);
    EXPECT_TRUE(fixtures::sameBytes(p.whole[0], ansi.substr(0, p.whole[0].size())));
    const std::string record = ansi.substr(ansi.size() - 128);
    EXPECT_EQ(ansi[p.whole[0].size()], '\x1A');
    EXPECT_EQ(record.substr(0, 42), "SAUCE00Plorix v1.10 Scores                ");
    EXPECT_EQ(record.substr(42, 40), "The Sysop           Plorix BBS          ");
    const std::string date = record.substr(82, 8);
    EXPECT_TRUE(date == before || date == after) << date;
    EXPECT_EQ(record[95], 1);  // ANSi
    // A RIPscrip client would draw the record as text: none there.
    EXPECT_TRUE(fixtures::sameBytes(p.whole[2], dir.read("SCORES.RIP")));
    // The twin: no record, every byte in UTF-8 (box drawing and all).
    const std::string twin = dir.read("scores.utf8ans");
    EXPECT_EQ(twin.find('\x1A'), std::string::npos);
    const std::string expected = libraryUtf8(p.whole[0]);
    if (!expected.empty()) {
        EXPECT_TRUE(fixtures::sameBytes(expected, twin));
    }
    EXPECT_FALSE(dir.exists("SCORES.UTF8RIP"));
    EXPECT_EQ(fixtures::listDirectory(dir),
              "PALLTIME.DAT PLORGRAF.CFG PLORIX.MB4 PLORIX.SCR SCORES.RIP WORDHIGH.DAT scores.ans scores.utf8ans");
}

TEST(MadeFilesRun, AFileThatCannotBeWrittenLeavesEveryFileAsItWas)
{
    TempDir dir;
    fixtures::writeSampleScores(dir);
    dir.write("SCORES.ANS", "yesterday");
    // A screen file's name that is a directory, and one that is another
    // bulletin: the run ends before anything is written.
    ASSERT_EQ(mkdir(dir.file("SCORES2.ANS").c_str(), 0755), 0);
    dir.write("PLORGRAF.CFG", configWith("screen-files = yes\nutf8 = yes\n"));
    RunResult r = fixtures::runPlorgraf(dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Error Opening SCORES2.ANS file for Output"), std::string::npos) << r.err;
    EXPECT_EQ(dir.read("SCORES.ANS"), "yesterday");
    EXPECT_FALSE(dir.exists("SCORES1.ANS"));
    EXPECT_FALSE(dir.exists("SCORES.UTF8ANS"));

    dir.write("PLORGRAF.CFG", configWith("screen-files = yes\n", "S.ANS", "S1.ANS", "NONE"));
    r = fixtures::runPlorgraf(dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, fixtures::fatalLine("Error Opening S1.ANS file for Output", "S1.ANS names the same file as S1.ANS"));
    EXPECT_FALSE(dir.exists("S.ANS"));

    // A made name longer than a path may be refuses the run before
    // anything is opened.
    const std::string longest = std::string(252, 'L') + ".ANS";
    dir.write("PLORGRAF.CFG", configWith("screen-files = yes\n", "NEW.ANS", longest, "NONE"));
    r = fixtures::runPlorgraf(dir);
    EXPECT_EQ(r.status, 1);
    const std::string refused =
        fixtures::fatalLine(longest + ": the name of its screen files would be longer than 256 characters");
    EXPECT_EQ(r.err.substr(0, refused.size()), refused);
    // (A line of 256 characters is read as two settings, which the run
    // tells after the refusal, as the check would.)
    EXPECT_NE(r.err.find("\nPLORGRAF.CFG:3: the line is longer than 255 characters"), std::string::npos) << r.err;
    EXPECT_FALSE(dir.exists("NEW.ANS"));

    // A screen file may not be a game file either.
    dir.write("PLORGRAF.CFG", configWith("screen-files = yes\n", "NONE", "PLORIX.SCR", "NONE"));
    dir.write("PLORIX.SCR", "");
    r = fixtures::runPlorgraf(dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("PLORIX.SCR"), std::string::npos) << r.err;
}

// Ten words of 11 to 16 letters, names up to 35 characters and games of
// five digits: the word screen of every board's files.
void writeLongWords(const TempDir& dir)
{
    fixtures::writeSampleScores(dir);
    const char* const words[10] = {"EXTRAORDINARY", "INCOMPREHENSIBLE", "ELECTROMAGNETISM", "UNCHARACTERISTIC",
                                   "INTERCHANGEABLES", "MISINTERPRETINGS", "OVERCOMPENSATION", "TELECOMMUNICATOR",
                                   "CONSTITUTIONALLY", "QUIXOTICALLY"};
    const char* const names[2] = {"Quinn Q. Zyzzyva", "A Name Of Thirty-Five Characters!!!"};
    std::vector<fixtures::Score> entries;
    for (int i = 0; i < 10; ++i)
        entries.push_back({names[i % 2], 10, 9, 2031, i % 3 == 0 ? 99999u : 455u, 1910u - i, words[i]});
    dir.write("WORDHIGH.DAT", fixtures::wordFile(entries));
}

// The columns a line of a file fills on the caller's screen: code page 437
// bytes one each; ANSI colour switches and the board's own codes none.
std::size_t columnsOf(std::string line)
{
    for (const config::BoardRow& row : config::kBoardRows) {
        for (std::string_view code : {row.fileStart, row.screenStart, row.between}) {
            for (std::size_t at; !code.empty() && (at = line.find(code)) != std::string::npos;)
                line.erase(at, code.size());
        }
    }
    std::size_t columns = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\x1b') {
            while (i < line.size() && line[i] != 'm')
                ++i;
        } else {
            ++columns;
        }
    }
    return columns;
}

std::vector<std::string> linesOf(const std::string& file)
{
    std::vector<std::string> lines;
    for (std::size_t at = 0; at <= file.size();) {
        const std::size_t end = file.find("\r\n", at);
        lines.push_back(file.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos)
            break;
        at = end + 2;
    }
    return lines;
}

// With a board named or screen files made, no line of any file is wider
// than 79 columns, the word rows keep every value whole and in order, and
// each RIPscrip label keeps within 80 characters (640 pixels); without the
// section the same score files give the word rows as printf lays them out.
TEST(MadeFilesRun, LongWordsKeepEveryLineOfEveryBoardsFilesWithin79Columns)
{
    for (const char* board : {"none", "synchronet", "mystic", "enigma", "wwiv", "renegade"}) {
        TempDir dir;
        writeLongWords(dir);
        const std::string section = std::string("board = ") + board + (board[0] == 'n' ? "\nscreen-files = yes\n" : "\n");
        dir.write("PLORGRAF.CFG", configWith(section));
        ASSERT_EQ(fixtures::runPlorgraf(dir).status, 0) << board;
        std::vector<std::string> files = {"SCORES.ANS", "SCORES.TXT"};
        if (board[0] == 'n')
            files.insert(files.end(), {"SCORES3.ANS", "SCORES3.TXT"});
        for (const std::string& name : files) {
            const std::string bytes = dir.read(name);
            int rows = 0;
            for (const std::string& line : linesOf(bytes)) {
                EXPECT_LE(columnsOf(line), 79u) << board << " " << name << ": " << line;
                rows += line.find("10-09-2031") != std::string::npos;
                for (const char* word : {"INCOMPREHENSIBLE", "QUIXOTICALLY", "EXTRAORDINARY"}) {
                    const std::size_t at = line.find(word);
                    if (at == std::string::npos)
                        continue;
                    // The word whole, a blank, then the games, the points, the date.
                    EXPECT_EQ(line[at - 1], ' ') << line;
                    EXPECT_NE(line.find(std::string(word) + " ", at), std::string::npos) << line;
                    EXPECT_NE(line.find("10-09-2031", at), std::string::npos) << line;
                }
            }
            EXPECT_EQ(rows, 10) << board << " " << name;
        }
        for (const std::string& line : linesOf(dir.read("SCORES.RIP"))) {
            const std::size_t open = line.find("<>");
            if (open == std::string::npos || line.find("10-09-2031") == std::string::npos)
                continue;
            std::string label = line.substr(open + 2, line.rfind("<>") - open - 2);
            for (std::size_t at; (at = label.find('\\')) != std::string::npos;)
                label.erase(at, 1);
            EXPECT_LE(label.size(), 80u) << board << ": " << line;
        }
    }
    // Without the section: the rows of ever, a 16-letter word's row 84
    // characters before its line end.
    TempDir plain;
    writeLongWords(plain);
    plain.write("PLORGRAF.CFG", fixtures::configFile("SCORES.ANS", "SCORES.TXT", "SCORES.RIP", kHeader, "-- more --"));
    ASSERT_EQ(fixtures::runPlorgraf(plain).status, 0);
    char row[128];
    std::snprintf(row, sizeof row, "%s%s%s  %10s  %5lu  %10lu  %02d-%02d-%04d\r\n", fixtures::sp(0).c_str(),
                  "A Name Of Thirty-Five Characters!!!", "", "INCOMPREHENSIBLE", 455ul, 1909ul, 10, 9, 2031);
    EXPECT_NE(plain.read("SCORES.TXT").find(row), std::string::npos) << row;
}

// Each board's facts in the check (and on every run's standard error): a
// setting that does nothing on that board is a problem, and its files are
// not made; a file that reaches no caller there is a note.
TEST(MadeFilesRun, TheCheckSaysWhatASettingDoesNotDoOnTheBoardItNames)
{
    const std::string section = "[plorgraf] section: ";
    const struct {
        std::string settings;
        std::vector<std::string> lines;
        bool twins;
    } cases[] = {
        {"board = synchronet\nutf8 = yes\n",
         {"27: " + section + "utf8: Synchronet converts code page 437 for UTF-8 callers itself and shows them no UTF-8 "
                    "twin: the run writes none (leave utf8 off)"},
         false},
        {"board = wwiv\nutf8 = yes\nsauce = yes\n",
         {"28: " + section + "sauce: WWIV shows a SAUCE record to callers as text: the run writes none (leave sauce off)",
          "26: note: " + section + "board: WWIV shows no RIPscrip file: the RIPscrip bulletin reaches no caller there "
                               "(set its line to NONE)"},
         true},
        {"board = enigma\nsauce = yes\nutf8 = yes\n",
         {"27: note: " + section + "sauce: a RIPscrip client draws a SAUCE record as a line of text: the RIPscrip "
                               "bulletin and its screen files get none",
          "26: note: " + section + "board: ENiGMA shows no RIPscrip file: the RIPscrip bulletin reaches no caller "
                               "there (set its line to NONE)"},
         true},
        {"utf8 = yes\n", {}, true},
    };
    for (const auto& k : cases) {
        TempDir dir;
        fixtures::writeSampleScores(dir);
        dir.write("PLORGRAF.CFG", configWith(k.settings));
        std::string expected;
        int problems = 0;
        for (const std::string& line : k.lines) {
            expected += "PLORGRAF.CFG:" + line + "\n";
            problems += line.find(": note:") == std::string::npos;
        }
        expected += problems == 0 ? "no problems found\n" : std::to_string(problems) + " problem found\n";
        const RunResult check = fixtures::runPlorgraf(dir, {"--check"});
        EXPECT_EQ(check.out, expected) << k.settings;
        const RunResult run = fixtures::runPlorgraf(dir);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(dir.exists("SCORES.UTF8ANS"), k.twins) << k.settings;
        EXPECT_FALSE(dir.exists("SCORES.ANS.UTF8"));
    }
}

}  // namespace
