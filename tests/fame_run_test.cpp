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

// The name centred in 35, the odd space on the right.
std::string cell(const std::string& name)
{
    const std::size_t spare = 35 - name.size();
    return fixtures::sp(static_cast<int>(spare / 2)) + name + fixtures::sp(static_cast<int>(spare - spare / 2));
}

// A score row of the plain-text bulletin: the cell, the columns, the space
// after them.
std::string plainRow(const std::string& name, const std::string& games, const std::string& points,
                     const std::string& date)
{
    char columns[64];
    std::snprintf(columns, sizeof columns, "  %10s       %10s    %s", games.c_str(), points.c_str(), date.c_str());
    return cell(name) + columns + " \n";
}

// A month row: the month ("YYYY-MM") as "Mon YYYY", a blank, the cell,
// " %10s %10s  " and the date, the space after it.
std::string monthRow(const std::string& month, const std::string& name, const std::string& games,
                     const std::string& points, const std::string& date)
{
    const char* names[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char columns[64];
    std::snprintf(columns, sizeof columns, " %10s %10s  %s", games.c_str(), points.c_str(), date.c_str());
    return std::string(names[std::stoi(month.substr(5)) - 1]) + " " + month.substr(0, 4) + " " + cell(name) +
           columns + " \n";
}

// A name the history keeps in UTF-8 as the bulletins show it: this
// test's one character beyond ASCII back in code page 437.
std::string cp437(std::string name)
{
    const std::size_t at = name.find("\xc3\xab");
    return at == std::string::npos ? name : name.replace(at, 2, "\x89");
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
    fixtures::SilentConsole console;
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

    // The bulletin: the twelve newest months of the fourteen, newest first
    // (July's record, which has no date, as July's), then the holders,
    // the present one first.
    expected::FameRows rows;
    for (int i = 0; i < 12; ++i) {
        const std::vector<std::string> f = split(months[months.size() - 1 - i]);
        rows.months += monthRow(f[0], f[2], f[3], f[4], shownDate(f[5], f[6], f[7]));
    }
    for (auto h = holders.rbegin(); h != holders.rend(); ++h) {
        const std::vector<std::string> f = split(*h);
        rows.holders += plainRow(cp437(f[1]), f[2], f[3], shownDate(f[4], f[5], f[6]));
    }
    std::size_t second;
    EXPECT_TRUE(fixtures::sameBytes(expected::plainFame(fixtures::sampleConfig(), rows, second), dir.read("FAME.TXT")));
    EXPECT_NE(rows.months.find("Jul 2026 " + cell("Champ no date") + "        107       5070  00-00-0000 \n"),
              std::string::npos);
    EXPECT_EQ(fixtures::listDirectory(dir), "FAME.DB FAME.TXT PLORGRAF.CFG");
}

// Twelve holders in turn, one a night, and one month: the bulletin's
// second screen holds the ten newest, the present one first.
TEST(FameRun, MoreThanTenHoldersShowTheTenNewest)
{
    HISTORY_NEEDS_SQLITE();
    TempDir dir;
    dir.write("PLORGRAF.CFG", withSection(fixtures::configFile("NONE", "NONE", "NONE"),
                                          "history = FAME.DB\nfame-plain = FAME.TXT\n"));
    const scores::ScoreRecord month = historytest::record("Only Champion", 12, 3456, 5, 20, 2026);
    for (int h = 1; h <= 12; ++h) {
        fixtures::writeSampleScores(dir);
        dir.write("PLORIX.MB4", recordBytes(month));
        dir.write("PALLTIME.DAT",
                  recordBytes(historytest::record("Holder " + std::to_string(h), 100 * h, 10000 * h, 6, h, 2026)));
        const RunResult r = fixtures::runPlorgraf(dir);
        ASSERT_EQ(r.status, 0) << r.err;
    }
    expected::FameRows rows;
    rows.months = monthRow("2026-05", "Only Champion", "12", "3456", "05-20-2026");
    for (int h = 12; h >= 3; --h)
        rows.holders += plainRow("Holder " + std::to_string(h), std::to_string(100 * h), std::to_string(10000 * h),
                                 shownDate("6", std::to_string(h), "2026"));
    std::size_t second;
    EXPECT_TRUE(fixtures::sameBytes(expected::plainFame(fixtures::sampleConfig(), rows, second), dir.read("FAME.TXT")));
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

// The twin of a file, each code page 437 byte as its character, as the C
// library's own table has it; false where the C library has no such table.
bool twinOf(std::string cp437, std::string& twin)
{
    twin.assign(3 * cp437.size(), '\0');
    iconv_t convert = iconv_open("UTF-8", "CP437");
    if (convert == reinterpret_cast<iconv_t>(-1))
        return false;
    char* in = &cp437[0];
    char* out = &twin[0];
    std::size_t inLeft = cp437.size(), outLeft = twin.size();
    EXPECT_NE(iconv(convert, &in, &inLeft, &out, &outLeft), static_cast<std::size_t>(-1));
    iconv_close(convert);
    twin.resize(twin.size() - outLeft);
    return true;
}

// The hall of fame bulletin for a board is the one for none with the
// board's codes around its two screens (its clear before each, its pause
// between them), as the bulletins have them; with screen-files its two
// screen files FAME1 and FAME2, each the screen of the bulletin after the
// board's clear; a SAUCE record after each by the same settings, with the
// file's own title; the twins of all three.
TEST(FameRun, ABoardsFilesOfTheHallOfFameAreItsScreensWithTheBoardsCodes)
{
    HISTORY_NEEDS_SQLITE();
    struct Case {
        const char* board;
        const char* section;
        std::string fileStart, screenStart, between;
        bool sauce, twins;
    } cases[] = {
        {"none", "", "", "", "", false, false},
        {"synchronet", "board = synchronet\nsauce = yes\nscreen-files = yes\n", "", "\x01L", "\x01P", true, false},
        {"wwiv", "board = wwiv\nsauce = yes\nutf8 = yes\nscreen-files = yes\n", "", "|[2J", "|@!", false, true},
        {"mystic", "board = mystic\nscreen-files = yes\n", "|PO", "|CL", "|PA", false, false},
    };
    const char* titles[3] = {"Plorix v1.10 Hall of Fame", "Plorix v1.10 Monthly Champions",
                             "Plorix v1.10 Alltime Record Holders"};
    std::string screens[2];
    bool noCp437Table = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.board);
        TempDir dir;
        fixtures::writeSampleScores(dir);
        dir.write("PLORGRAF.CFG", withSection(fixtures::configFile("NONE", "NONE", "NONE", "Hall", "Bye"),
                                              std::string("history = FAME.DB\nfame-plain = FAME.TXT\n") + c.section));
        const RunResult r = fixtures::runPlorgraf(dir);
        ASSERT_EQ(r.status, 0) << r.err;
        if (std::string(c.board) == "none") {
            // Each screen from its header line; the plain text's last
            // footer has no line end.
            const std::string made = dir.read("FAME.TXT");
            const std::size_t second = made.find("Hall\r\n", 1);
            ASSERT_NE(second, std::string::npos);
            screens[0] = made.substr(0, second);
            screens[1] = made.substr(second);
            EXPECT_EQ(screens[0].substr(screens[0].size() - 5), "Bye\r\n");
            EXPECT_EQ(screens[1].substr(screens[1].size() - 5), "\r\nBye");
            EXPECT_EQ(fixtures::listDirectory(dir),
                      "FAME.DB FAME.TXT PALLTIME.DAT PLORGRAF.CFG PLORIX.MB4 PLORIX.SCR WORDHIGH.DAT");
            continue;
        }
        const std::string files[3] = {"FAME.TXT", "FAME1.TXT", "FAME2.TXT"};
        const std::string want[3] = {c.fileStart + c.screenStart + screens[0] + c.between + c.screenStart + screens[1],
                                     c.screenStart + screens[0], c.screenStart + screens[1]};
        for (int f = 0; f < 3; ++f) {
            const std::string made = dir.read(files[f]);
            // The record: 0x1A, then SAUCE00 and the file's title.
            const std::size_t sauce = c.sauce ? 129 : 0;
            ASSERT_EQ(made.size(), want[f].size() + sauce) << files[f];
            EXPECT_TRUE(fixtures::sameBytes(want[f], made.substr(0, want[f].size()))) << files[f];
            if (c.sauce) {
                EXPECT_EQ(made.substr(want[f].size(), 8), std::string("\x1aSAUCE00", 8)) << files[f];
                const std::string title = titles[f];
                EXPECT_EQ(made.substr(want[f].size() + 8, 35), title + fixtures::sp(35 - static_cast<int>(title.size())))
                    << files[f];
            }
            if (c.twins) {
                const std::string twin = files[f].substr(0, files[f].size() - 3) + "UTF8TXT";
                std::string expected;
                if (twinOf(want[f], expected))
                    EXPECT_TRUE(fixtures::sameBytes(expected, dir.read(twin))) << twin;
                else
                    noCp437Table = true;
            }
        }
        EXPECT_FALSE(dir.exists("FAME3.TXT"));
    }
    if (noCp437Table)
        GTEST_SKIP() << "the twin not checked: the C library has no CP437 table (iconv)";
}

}  // namespace
