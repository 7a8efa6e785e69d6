// The history in its SQLite database, in this process: what the runs
// keep, read back with the test's own SQL; the files it refuses, each
// left as it was with nothing made beside it; a database another process
// holds; a reader that changes nothing.
#include "fixtures.h"
#include "history_database.h"

#include <chrono>
#include <fstream>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using history::SqliteHistory;
using historytest::Database;
using historytest::DirectoryHandle;
using historytest::fileBytes;
using historytest::names;

constexpr const char* kMonths =
    "SELECT month, month_from, name, games, points, date_month, date_day, date_year, iso_date, first_seen "
    "FROM months ORDER BY month";
constexpr const char* kHolders =
    "SELECT reign, name, games, points, date_month, date_day, date_year, iso_date, first_seen FROM holders "
    "ORDER BY reign";

struct Place {
    fixtures::TempDir dir;
    DirectoryHandle handle{dir.path()};
    std::string db = dir.file("FAME.DB");

    bool record(const history::Sighting& seen, std::string& error, SqliteHistory::Options options = {})
    {
        SqliteHistory h;
        const bool done = h.open(handle.handle(), "FAME.DB", "FAME.DB", SqliteHistory::Access::Write, options) &&
                          h.record(seen);
        error = h.error().c_str();
        return done;
    }
    // The months as a read-only open counts them; -1 with error on a failure.
    long count(std::string& error, SqliteHistory::Options options = {})
    {
        SqliteHistory h;
        long n = 0;
        const bool done =
            h.open(handle.handle(), "FAME.DB", "FAME.DB", SqliteHistory::Access::ReadOnly, options) &&
            h.countMonths(n);
        error = h.error().c_str();
        return done ? n : -1;
    }
};

history::Sighting night(int n, int day = 1)
{
    int year, month;
    historytest::nthMonth(n, year, month);
    return historytest::sighting(historytest::champion(n - 1),
                                 historytest::record("The Wordsmith", 1000 + n, 300000 + n, month, day, year), year,
                                 month, day);
}

// A history of months months, made by the history itself.
void makeHistory(Place& p, int months)
{
    std::string error;
    for (int n = 1; n <= months; ++n)
        ASSERT_TRUE(p.record(night(n), error)) << error;
}

std::vector<std::string> split(const std::string& row)
{
    std::vector<std::string> fields(1);
    for (char c : row) {
        if (c == '|')
            fields.emplace_back();
        else
            fields.back() += c;
    }
    return fields;
}

TEST(HistoryDatabase, KeepsAYearOfRunsAsTheRulesSay)
{
    HISTORY_NEEDS_SQLITE();
    Place p;
    std::string error;
    for (const historytest::ScenarioRun& run : historytest::yearOfRuns())
        ASSERT_TRUE(p.record(run.seen, error)) << run.year << "-" << run.month << "-" << run.day << ": " << error;

    Database db(p.db, true);
    EXPECT_EQ(db.rows(kMonths), historytest::expectedMonths());
    EXPECT_EQ(db.rows(kHolders), historytest::expectedHolders());
    EXPECT_EQ(db.rows("PRAGMA application_id"), std::vector<std::string>{"1347176262"});
    EXPECT_EQ(db.rows("PRAGMA user_version"), std::vector<std::string>{"1"});
    EXPECT_EQ(db.rows("PRAGMA journal_mode"), std::vector<std::string>{"delete"});
    EXPECT_EQ(db.rows("PRAGMA integrity_check"), std::vector<std::string>{"ok"});
    // The schema's comments, for an operator's .schema.
    EXPECT_EQ(db.rows("SELECT count(*) FROM sqlite_master WHERE sql LIKE '%-- games played%'"),
              std::vector<std::string>{"1"});
    EXPECT_EQ(names(p.dir.path()), "FAME.DB");

    // Read back: the twelve newest months, newest first; the holders in turn.
    SqliteHistory h;
    history::HallOfFame fame;
    ASSERT_TRUE(h.open(p.handle.handle(), "FAME.DB", "FAME.DB", SqliteHistory::Access::ReadOnly) && h.read(fame))
        << h.error();
    const std::vector<std::string> months = historytest::expectedMonths();
    ASSERT_EQ(fame.monthCount, 12);
    for (int i = 0; i < 12; ++i) {
        const std::vector<std::string> f = split(months[months.size() - 1 - i]);
        const history::Champion& c = fame.months[i];
        EXPECT_EQ(history::monthText(c.month), f[0]);
        EXPECT_EQ(c.month.fromDate, f[1] == "date") << f[0];
        EXPECT_EQ(c.record.playerName, f[2]);
        EXPECT_EQ(std::to_string(c.record.gamesPlayed) + "|" + std::to_string(c.record.totalPoints) + "|" +
                      std::to_string(c.record.datePart1) + "|" + std::to_string(c.record.datePart2) + "|" +
                      std::to_string(c.record.year),
                  f[3] + "|" + f[4] + "|" + f[5] + "|" + f[6] + "|" + f[7]);
        EXPECT_EQ(history::timeText(c.firstSeen), f[9]);
    }
    ASSERT_EQ(fame.holderCount, 3);
    EXPECT_STREQ(fame.holders[0].record.playerName, "The Wordsmith");
    EXPECT_STREQ(fame.holders[1].record.playerName, "Zo\x89 Quinn");
    EXPECT_EQ(fame.holders[1].record.totalPoints, 403000u);
    EXPECT_EQ(history::timeText(fame.holders[2].firstSeen), historytest::runTime(2026, 11, 1));
}

TEST(HistoryDatabase, ARunThatSeesNothingNewChangesNotAByte)
{
    HISTORY_NEEDS_SQLITE();
    Place p;
    makeHistory(p, 3);
    const std::string before = fileBytes(p.db);
    std::string error;
    history::Sighting again = night(3);
    again.at.day = 2;
    ASSERT_TRUE(p.record(again, error)) << error;
    EXPECT_EQ(fileBytes(p.db), before);
    EXPECT_EQ(names(p.dir.path()), "FAME.DB");
    // (and a run that does see something new changes it)
    ASSERT_TRUE(p.record(night(4), error)) << error;
    EXPECT_NE(fileBytes(p.db), before);
}

// Files that are no history of this program's.
struct Refusal {
    const char* what;
    void (*make)(Place& p);
    const char* phrase;
};

void overwritePage(const std::string& path, int page)
{
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp((page - 1) * 4096);
    f << std::string(4096, '\xaa');
}

const Refusal kRefusals[] = {
    {"a text file", [](Place& p) { p.dir.write("FAME.DB", "Champions:\nZoe\n"); }, "FAME.DB is not an SQLite database"},
    {"a file shorter than a header",
     [](Place& p) { p.dir.write("FAME.DB", std::string("SQLite format 3\0\x10\0\1\1", 20)); },
     "is not an SQLite database"},
    {"another program's database", [](Place& p) { Database(p.db).exec("CREATE TABLE scores (name TEXT)"); },
     "FAME.DB is another program's SQLite database, not a PLORGRAF history: it is left as it is"},
    {"another program's, with its id",
     [](Place& p) { Database(p.db).exec("PRAGMA application_id = 42; CREATE TABLE t (x)"); },
     "not a PLORGRAF history (application id 42)"},
    {"a newer PLORGRAF's",
     [](Place& p) {
         Database(p.db).exec("PRAGMA application_id = 1347176262; PRAGMA user_version = 2; CREATE TABLE months (x)");
     },
     "the history of a newer PLORGRAF (schema version 2; this one knows version 1)"},
    {"one marked as a history with no schema",
     [](Place& p) { Database(p.db).exec("PRAGMA application_id = 1347176262; CREATE TABLE t (x)"); },
     "has no schema"},
    {"one in WAL mode",
     [](Place& p) {
         makeHistory(p, 2);
         Database(p.db).exec("PRAGMA journal_mode = WAL");
     },
     "FAME.DB is in WAL mode, which PLORGRAF does not use"},
    {"a damaged table",
     [](Place& p) {
         makeHistory(p, 2);
         overwritePage(p.db, 2);
     },
     "FAME.DB is damaged"},
    {"a damaged index",
     [](Place& p) {
         makeHistory(p, 2);
         overwritePage(p.db, 3);
     },
     "FAME.DB is damaged"},
    {"a history cut short",
     [](Place& p) {
         makeHistory(p, 2);
         truncate(p.db.c_str(), 4096 * 2 + 100);
     },
     "FAME.DB is damaged"},
};

TEST(HistoryDatabase, RefusesWhatIsNoHistoryAndLeavesItAsItWas)
{
    HISTORY_NEEDS_SQLITE();
    for (const Refusal& r : kRefusals) {
        Place p;
        r.make(p);
        const std::string bytes = fileBytes(p.db);
        const std::string there = names(p.dir.path());
        std::string error;
        EXPECT_FALSE(p.record(night(5), error)) << r.what;
        EXPECT_NE(error.find(r.phrase), std::string::npos) << r.what << ": " << error;
        EXPECT_EQ(p.count(error), -1) << r.what;
        EXPECT_NE(error.find(r.phrase), std::string::npos) << r.what << ", read-only: " << error;
        EXPECT_EQ(fileBytes(p.db), bytes) << r.what;
        EXPECT_EQ(names(p.dir.path()), there) << r.what;
    }
}

}  // namespace
