// The run with a history: a year and more of nights, each with the test's
// clock and score files, the database read back with the test's own SQL
// and the hall of fame bulletin's bytes; a history that fails fails the
// run and changes nothing; the same-file rule; a hall of fame without a
// history; the check, which changes nothing.
#include "expected.h"
#include "fixtures.h"
#include "history_database.h"
#include "history_scenario.h"
#include "run/run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iconv.h>
#include <sys/stat.h>

namespace {

using fixtures::RunResult;
using fixtures::TempDir;
using historytest::Database;

class SilentConsole : public platform::Console {
public:
    void clear() override {}
    void setColour(int) override {}
    void goTo(int, int) override {}
    void clearToEndOfLine() override {}
    void write(const char*) override {}
};

// A night at 21:00:05 UTC, the same date on the board's clock.
class NightClock : public platform::Clock {
public:
    int year = 2026, month = 1, day = 1;
    platform::UtcTime now() override { return {year, month, day, 21, 0, 5}; }
    bool today(int& y, int& m, int& d) override
    {
        y = year;
        m = month;
        d = day;
        return true;
    }
};

std::string recordBytes(const scores::ScoreRecord& r)
{
    return fixtures::scoreRecord({r.playerName, r.datePart1, r.datePart2, r.year, r.gamesPlayed, r.totalPoints});
}

std::string withSection(const std::string& config, const std::string& lines)
{
    return config + "[plorgraf]\n" + lines;
}

// A score row of the plain-text bulletin: the name centred in 35, the
// columns, the space after them.
std::string plainRow(const std::string& name, const std::string& games, const std::string& points,
                     const std::string& date)
{
    const std::size_t spare = 35 - name.size();
    char columns[64];
    std::snprintf(columns, sizeof columns, "  %10s       %10s    %s", games.c_str(), points.c_str(), date.c_str());
    return fixtures::sp(static_cast<int>(spare / 2)) + name + fixtures::sp(static_cast<int>(spare - spare / 2)) +
           columns + " \n";
}

std::vector<std::string> split(const std::string& row)
{
    std::vector<std::string> f;
    std::size_t at = 0;
    for (std::size_t bar; (bar = row.find('|', at)) != std::string::npos; at = bar + 1)
        f.push_back(row.substr(at, bar - at));
    f.push_back(row.substr(at));
    return f;
}

std::string shownDate(const std::string& m, const std::string& d, const std::string& y)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d-%02d-%04d", std::stoi(m), std::stoi(d), std::stoi(y));
    return text;
}

TEST(FameRun, AYearOfNightsKeepsEveryMonthAndShowsTheNewest)
{
    HISTORY_NEEDS_SQLITE();
    TempDir dir;
    dir.write("PLORGRAF.CFG", withSection(fixtures::configFile("NONE", "NONE", "NONE"),
                                          "history = " + dir.file("FAME.DB") + "\nfame-plain = " +
                                              dir.file("FAME.TXT") + "\n"));
    std::string config = dir.file("PLORGRAF.CFG");
    char* argv[] = {const_cast<char*>("plorgraf"), &config[0]};
    SilentConsole console;
    NightClock clock;
    for (const historytest::ScenarioRun& night : historytest::yearOfRuns()) {
        fixtures::GameFiles files;
        // The night neither file could be opened gives no file at all.
        if (night.seen.lastMonth.gamesPlayed != 0) {
            files.write("PLORIX.MB4", recordBytes(night.seen.lastMonth));
            files.write("PALLTIME.DAT", recordBytes(night.seen.allTime));
        }
        scores::MemoryMessages messages;
        clock.year = night.year;
        clock.month = night.month;
        clock.day = night.day;
        ASSERT_EQ(run::runPlorgraf(2, argv, console, files, messages, clock), 0)
            << night.year << "-" << night.month << "-" << night.day;
    }
    Database db(dir.file("FAME.DB"), true);
    const std::vector<std::string> months = historytest::expectedMonths();
    const std::vector<std::string> holders = historytest::expectedHolders();
    EXPECT_EQ(db.rows("SELECT * FROM months ORDER BY month"), months);
    EXPECT_EQ(db.rows("SELECT * FROM holders ORDER BY reign"), holders);
    EXPECT_EQ(db.rows("PRAGMA integrity_check"), std::vector<std::string>{"ok"});

    // The bulletin: the eight newest months, the present holder.
    expected::FameRows rows;
    for (int i = 0; i < 8; ++i) {
        const std::vector<std::string> f = split(months[months.size() - 1 - i]);
        std::string name = f[2];
        rows.months += plainRow(name, f[3], f[4], shownDate(f[5], f[6], f[7]));
    }
    const std::vector<std::string> h = split(holders.back());
    rows.holders = plainRow(h[1], h[2], h[3], shownDate(h[4], h[5], h[6]));
    EXPECT_TRUE(fixtures::sameBytes(expected::plainFame(fixtures::sampleConfig(), rows), dir.read("FAME.TXT")));
    EXPECT_EQ(fixtures::listDirectory(dir), "FAME.DB FAME.TXT PLORGRAF.CFG");
}

// The files of a directory, each with its bytes.
std::string snapshot(const TempDir& dir)
{
    std::string all;
    std::string names = fixtures::listDirectory(dir) + " ";
    for (std::size_t at = 0, blank; (blank = names.find(' ', at)) != std::string::npos; at = blank + 1) {
        const std::string name = names.substr(at, blank - at);
        if (!name.empty())
            all += name + "\n" + dir.read(name) + "\n";
    }
    return all;
}

// A directory after one good run with a history, its bulletins in place.
void goodRun(TempDir& dir, const std::string& section = "")
{
    fixtures::writeSampleScores(dir);
    dir.write("PLORGRAF.CFG", withSection(fixtures::configFile("SCORES.ANS", "SCORES.TXT", "NONE"),
                                          "history = FAME.DB\nfame-ansi = FAME.ANS\njson = S.JSON\n" + section));
    const RunResult r = fixtures::runPlorgraf(dir);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.err, "");
}

std::string historyFailure(const std::string& reason)
{
    return fixtures::fatalLine("Error Keeping the History in FAME.DB", reason);
}

// What another program made of FAME.DB, and the reason the run gives.
struct Refused {
    const char* what;
    void (*make)(const TempDir& dir);
    const char* reason;
};

TEST(FameRun, AHistoryThatIsNotOneFailsTheRunAndChangesNothing)
{
    HISTORY_NEEDS_SQLITE();
    const Refused cases[] = {
        {"corrupt", [](const TempDir& d) { d.write("FAME.DB", std::string(4096, 'x')); },
         "FAME.DB is not an SQLite database, so not a PLORGRAF history: it is left as it is"},
        {"foreign",
         [](const TempDir& d) {
             std::remove(d.file("FAME.DB").c_str());
             Database(d.file("FAME.DB")).exec("CREATE TABLE notes (t TEXT); INSERT INTO notes VALUES ('mine')");
         },
         "FAME.DB is another program's SQLite database, not a PLORGRAF history: it is left as it is"},
        {"newer",
         [](const TempDir& d) { Database(d.file("FAME.DB")).exec("PRAGMA user_version = 2"); },
         "FAME.DB is the history of a newer PLORGRAF (schema version 2; this one knows version 1): it is left as it is"},
        {"a link", [](const TempDir& d) { std::remove(d.file("FAME.DB").c_str()); symlink("OTHER.DB", d.file("FAME.DB").c_str()); },
         "FAME.DB is a symbolic link: name the file itself"},
    };
    for (const Refused& c : cases) {
        TempDir dir;
        goodRun(dir);
        c.make(dir);
        const std::string before = snapshot(dir);
        const RunResult r = fixtures::runPlorgraf(dir);
        EXPECT_EQ(r.status, 1) << c.what;
        EXPECT_EQ(r.err, historyFailure(c.reason)) << c.what;
        EXPECT_EQ(snapshot(dir), before) << c.what;
    }
}

TEST(FameRun, AHistoryHeldPastItsWaitFailsTheRunAndChangesNothing)
{
    HISTORY_NEEDS_SQLITE();
    TempDir dir;
    goodRun(dir);
    const std::string before = snapshot(dir);
    historytest::Holder holder(dir.file("FAME.DB"), "BEGIN EXCLUSIVE");
    ASSERT_TRUE(holder.holding());
    const RunResult r = fixtures::runPlorgraf(dir);
    holder.release();
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, historyFailure("another program holds it (the sqlite3 command, a bot, another run), and it was "
                                    "not let go within 5 s"));
    EXPECT_EQ(snapshot(dir), before);
}

TEST(FameRun, AReadOnlyHistoryFailsTheRunAndChangesNothing)
{
    HISTORY_NEEDS_SQLITE();
    if (!fixtures::canRunAsOrdinaryUser())
        GTEST_SKIP() << "setpriv is not installed (Debian: util-linux): a run as root may write anything";
    TempDir dir;
    goodRun(dir);
    ASSERT_EQ(chmod(dir.file("FAME.DB").c_str(), 0444), 0);
    const std::string before = snapshot(dir);
    const RunResult r = fixtures::runPlorgrafAsOrdinaryUser(dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, historyFailure("cannot open for writing FAME.DB: Permission denied"));
    EXPECT_EQ(snapshot(dir), before);
}

TEST(FameRun, TheHistoryIsNoOtherFileOfTheRun)
{
    HISTORY_NEEDS_SQLITE();
    struct Case {
        const char* history;
        const char* reason;
    } cases[] = {
        {"SCORES.ANS", "SCORES.ANS names the same file as SCORES.ANS"},
        {"scores.txt", "scores.txt names the same file as SCORES.TXT"},
        {"PLORIX.SCR", "PLORIX.SCR is one of the game's files"},
        {"PLORGRAF.CFG", "PLORGRAF.CFG is the configuration file"},
        {"SCORES", "SCORES-journal names the same file as SCORES-journal"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        fixtures::writeSampleScores(dir);
        const std::string cfg = withSection(fixtures::configFile("SCORES.ANS", "SCORES.TXT", "NONE"),
                                            std::string("history = ") + c.history +
                                                "\nfame-plain = SCORES-journal\n");
        dir.write("PLORGRAF.CFG", cfg);
        const std::string before = snapshot(dir);
        const RunResult r = fixtures::runPlorgraf(dir);
        EXPECT_EQ(r.status, 1) << c.history;
        EXPECT_EQ(r.err, fixtures::fatalLine(std::string("Error Keeping the History in ") + c.history, c.reason))
            << c.history;
        EXPECT_EQ(snapshot(dir), before) << c.history;
    }
}

TEST(FameRun, AHallOfFameWithoutAHistoryIsToldAndNotWritten)
{
    TempDir dir;
    fixtures::writeSampleScores(dir);
    dir.write("PLORGRAF.CFG",
              withSection(fixtures::configFile("SCORES.ANS", "NONE", "NONE"), "\nfame-rip = F.RIP\nfame-ansi = F.ANS\n"));
    const std::string line = "PLORGRAF.CFG:27: fame-rip: a hall of fame bulletin shows the history, but no history "
                             "is given (history = PATH): the run writes no hall of fame bulletin and leaves the file "
                             "as it is";
    const RunResult r = fixtures::runPlorgraf(dir);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, line + "\n");
    EXPECT_EQ(fixtures::listDirectory(dir), "PALLTIME.DAT PLORGRAF.CFG PLORIX.MB4 PLORIX.SCR SCORES.ANS WORDHIGH.DAT");
    const RunResult check = fixtures::runPlorgraf(dir, {"--check"});
    EXPECT_EQ(check.status, 1);
    EXPECT_NE(check.out.find(line + "\n1 problem found"), std::string::npos) << check.out;
}

TEST(FameRun, TheCheckReadsTheHistoryAndChangesNothing)
{
    HISTORY_NEEDS_SQLITE();
    TempDir dir;
    fixtures::writeSampleScores(dir);
    dir.write("PLORGRAF.CFG", withSection(fixtures::configFile("SCORES.ANS", "NONE", "NONE"), "history = FAME.DB\n"));
    RunResult check = fixtures::runPlorgraf(dir, {"--check"});
    EXPECT_EQ(check.status, 0);
    EXPECT_NE(check.out.find("PLORGRAF.CFG:26: note: history: FAME.DB is not there yet: the first run with a "
                             "champion makes it\n"),
              std::string::npos)
        << check.out;
    EXPECT_EQ(fixtures::listDirectory(dir), "PALLTIME.DAT PLORGRAF.CFG PLORIX.MB4 PLORIX.SCR WORDHIGH.DAT");
    ASSERT_EQ(fixtures::runPlorgraf(dir).status, 0);
    struct stat was;
    ASSERT_EQ(stat(dir.file("FAME.DB").c_str(), &was), 0);
    const std::string before = snapshot(dir);
    check = fixtures::runPlorgraf(dir, {"--check"});
    EXPECT_EQ(check.status, 0);
    EXPECT_NE(check.out.find("PLORGRAF.CFG:26: note: history: FAME.DB holds 1 month\n"), std::string::npos)
        << check.out;
    struct stat now;
    ASSERT_EQ(stat(dir.file("FAME.DB").c_str(), &now), 0);
    EXPECT_EQ(now.st_mtim.tv_nsec, was.st_mtim.tv_nsec);
    EXPECT_EQ(snapshot(dir), before);
    // A damaged one is a problem.
    dir.write("FAME.DB", "not a database at all, but long enough to have a header of a hundred bytes or so, "
                         "which this one is not.");
    check = fixtures::runPlorgraf(dir, {"--check"});
    EXPECT_EQ(check.status, 1);
    EXPECT_NE(check.out.find("PLORGRAF.CFG:26: history: FAME.DB cannot be read (FAME.DB is not an SQLite database"),
              std::string::npos)
        << check.out;
}

}  // namespace

namespace {

// The board's word on the hall of fame's RIPscrip bulletin, as on the
// bulletin's; none where it is not written.
TEST(FameRun, TheCheckTellsARipscripHallOfFameABoardDoesNotShow)
{
    TempDir dir;
    fixtures::writeSampleScores(dir);
    const std::string note = "PLORGRAF.CFG:28: note: [plorgraf] section: fame-rip: WWIV shows no RIPscrip file: the "
                             "RIPscrip hall of fame reaches no caller there (set fame-rip to NONE)\n";
    for (bool history : {true, false}) {
        dir.write("PLORGRAF.CFG", withSection(fixtures::configFile("SCORES.ANS", "NONE", "NONE"),
                                              "board = wwiv\n" + std::string(history ? "history = FAME.DB" : "") +
                                                  "\nfame-rip = FAME.RIP\n"));
        const RunResult check = fixtures::runPlorgraf(dir, {"--check"});
        EXPECT_EQ(check.out.find(note) != std::string::npos, history) << check.out;
    }
}

}  // namespace

namespace {

// The hall of fame bulletin for a board is the one for none with the
// board's codes before its one screen (no pause: it has one screen), a
// SAUCE record after it by the same settings, and its twin; no screen
// files of it.
TEST(FameRun, ABoardsFilesOfTheHallOfFameAreTheScreenWithTheBoardsCodes)
{
    HISTORY_NEEDS_SQLITE();
    struct Case {
        const char* board;
        const char* section;
        std::string start;
        bool sauce;
    } cases[] = {
        {"none", "", "", false},
        {"synchronet", "board = synchronet\nsauce = yes\nscreen-files = yes\n", "\x01L", true},
        {"wwiv", "board = wwiv\nsauce = yes\nutf8 = yes\n", "|[2J", false},
        {"mystic", "board = mystic\n", "|PO|CL", false},
    };
    std::string none;
    bool noCp437Table = false;
    for (const Case& c : cases) {
        TempDir dir;
        fixtures::writeSampleScores(dir);
        dir.write("PLORGRAF.CFG", withSection(fixtures::configFile("NONE", "NONE", "NONE"),
                                              std::string("history = FAME.DB\nfame-plain = FAME.TXT\n") + c.section));
        const RunResult r = fixtures::runPlorgraf(dir);
        ASSERT_EQ(r.status, 0) << c.board << ": " << r.err;
        const std::string made = dir.read("FAME.TXT");
        if (none.empty()) {
            none = made;
            continue;
        }
        const std::string want = c.start + none;
        // The record: 0x1A, then SAUCE00 and the hall of fame's title.
        const std::size_t sauce = c.sauce ? 129 : 0;
        ASSERT_EQ(made.size(), want.size() + sauce) << c.board;
        EXPECT_TRUE(fixtures::sameBytes(want, made.substr(0, want.size()))) << c.board;
        if (c.sauce) {
            EXPECT_EQ(made.substr(want.size(), 8), std::string("\x1aSAUCE00", 8)) << c.board;
            EXPECT_EQ(made.substr(want.size() + 8, 35), "Plorix v1.10 Hall of Fame" + fixtures::sp(10)) << c.board;
        }
        EXPECT_FALSE(dir.exists("FAME1.TXT")) << c.board << ": a screen file of a one-screen bulletin";
        if (std::string(c.board) == "wwiv") {
            // The twin: each code page 437 byte as its character, as the C
            // library's own table has it.
            std::string cp437 = c.start + none;
            std::string twin(3 * cp437.size(), '\0');
            iconv_t convert = iconv_open("UTF-8", "CP437");
            if (convert == reinterpret_cast<iconv_t>(-1)) {
                noCp437Table = true;
                continue;
            }
            char* in = &cp437[0];
            char* out = &twin[0];
            std::size_t inLeft = cp437.size(), outLeft = twin.size();
            ASSERT_NE(iconv(convert, &in, &inLeft, &out, &outLeft), static_cast<std::size_t>(-1));
            iconv_close(convert);
            twin.resize(twin.size() - outLeft);
            EXPECT_TRUE(fixtures::sameBytes(twin, dir.read("FAME.UTF8TXT")));
        }
    }
    if (noCp437Table)
        GTEST_SKIP() << "the twin not checked: the C library has no CP437 table (iconv)";
}

}  // namespace
