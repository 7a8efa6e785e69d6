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

// The columns stand in the order of expectedMonths, since whole rows are compared as text joined
// with '|'. A month reads like 2026-02, zero-padded, so ordering by it is ordering by time, across
// the end of a year too.
constexpr const char* kMonths =
    "SELECT month, month_from, name, games, points, date_month, date_day, date_year, iso_date, first_seen "
    "FROM months ORDER BY month";
constexpr const char* kHolders =
    "SELECT reign, name, games, points, date_month, date_day, date_year, iso_date, first_seen FROM holders "
    "ORDER BY reign";

// A directory of its own for one test or one case, with the database's name in it. The order of
// the fields matters: handle and db are both made from dir, so dir has to be declared first, and
// is destroyed last.
struct Place {
    fixtures::TempDir dir;
    DirectoryHandle handle{dir.path()};
    std::string db = dir.file("FAME.DB");

    // One whole run: a new SqliteHistory opens the file, records and goes away, so nothing but the
    // file carries over from one call to the next. A failed open skips the recording, and error
    // then holds the reason for the open's failure.
    bool record(const history::Sighting& seen, std::string& error, SqliteHistory::Options options = {})
    {
        SqliteHistory h;
        const bool done = h.open(handle.handle(), "FAME.DB", "FAME.DB", SqliteHistory::Access::Write, options) &&
                          h.record(seen);
        // Copied into the caller's string here, because h and its message end with this function.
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
        // -1 can be no count of months, so a refusal is told apart from an empty history, which
        // gives 0.
        return done ? n : -1;
    }
};

// The run of the n-th month after December 2025, which sees the champion of the month before:
// night(1) is 1 January 2026 and brings 2025-12, night(4) is 1 April and brings 2026-03. Each
// further n therefore adds one month, while the all-time holder keeps the name and only gains
// points, so there is one reign however many nights are run.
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
    // The nights run in order, one open and close each, so months = 3 leaves 2025-12, 2026-01 and
    // 2026-02. A failed ASSERT returns from this function only; the calling test goes on and fails
    // at its own checks.
    for (int n = 1; n <= months; ++n)
        ASSERT_TRUE(p.record(night(n), error)) << error;
}

std::vector<std::string> split(const std::string& row)
{
    // Starting with one empty field keeps back() valid from the first character on. Empty fields
    // are kept: "a||b" gives three, and an empty row gives one.
    std::vector<std::string> fields(1);
    for (char c : row) {
        if (c == '|')
            fields.emplace_back();
        else
            fields.back() += c;
    }
    return fields;
}

// Runs all 42 nights of the scenario through the history, then reads the file twice: with plain
// SQL, which shows what is stored, and through read(), which shows what the program makes of it.
TEST(HistoryDatabase, KeepsAYearOfRunsAsTheRulesSay)
{
    HISTORY_NEEDS_SQLITE();
    Place p;
    std::string error;
    // Stops at the first night that fails, as each later one builds on the rows the earlier ones
    // left.
    for (const historytest::ScenarioRun& run : historytest::yearOfRuns())
        ASSERT_TRUE(p.record(run.seen, error)) << run.year << "-" << run.month << "-" << run.day << ": " << error;

    Database db(p.db, true);
    EXPECT_EQ(db.rows(kMonths), historytest::expectedMonths());
    EXPECT_EQ(db.rows(kHolders), historytest::expectedHolders());
    // The same id and version that the refusal cases below write by hand to make a file pass for a
    // history. A change of either value has to be made in both places.
    EXPECT_EQ(db.rows("PRAGMA application_id"), std::vector<std::string>{"1347176262"});
    EXPECT_EQ(db.rows("PRAGMA user_version"), std::vector<std::string>{"1"});
    // In this mode SQLite deletes the rollback journal at each commit, which is why FAME.DB must
    // be the one name left in the directory.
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
    // The scenario has 14 months, 2025-12 to 2027-01, of which the two oldest fall out here.
    ASSERT_EQ(fame.monthCount, 12);
    for (int i = 0; i < 12; ++i) {
        // months has the oldest first and fame the newest, so the index runs backwards: i = 0 is
        // months[13], 2027-01, and i = 11 is months[2], 2026-02. The corrected April, the undated
        // July and the name with the escape sequence are thus all among the twelve.
        const std::vector<std::string> f = split(months[months.size() - 1 - i]);
        const history::Champion& c = fame.months[i];
        EXPECT_EQ(history::monthText(c.month), f[0]);
        // Only July 2026, whose record has no date, has "run" here and so must give false.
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
    // The game's own byte comes back, code page 437's 0x89, although the row in the database holds
    // the same letter as UTF-8 (0xC3 0xAB). The conversion has to work both ways.
    EXPECT_STREQ(fame.holders[1].record.playerName, "Zo\x89 Quinn");
    // Quinn's last night is night 30: 400000 + 100 * 30.
    EXPECT_EQ(fame.holders[1].record.totalPoints, 403000u);
    // The Wordsmith's second reign has its own first sighting, not the one of January: a name that
    // comes back starts a new row.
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
    // Only the time of the run differs from the night before; both records are the same. A run
    // that moved first_seen, or rewrote an equal row, would show in the bytes, as SQLite also
    // counts each change of the file in its header.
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
    // Puts the file in place. A plain function pointer is enough because the lambdas in the table
    // capture nothing.
    void (*make)(Place& p);
    // A part of the message that both the writing and the read-only open must give.
    const char* phrase;
};

void overwritePage(const std::string& path, int page)
{
    // Opening with in as well as out keeps the rest of the file; out alone would cut it to
    // nothing.
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    // SQLite counts pages from 1, so page 2 starts at byte 4096. This holds for a database with
    // pages of 4096 bytes.
    f.seekp((page - 1) * 4096);
    f << std::string(4096, '\xaa');
}

// The cases go from files that are no database, through sound databases that are not this
// program's or not in a form it takes, to real histories with damage. The 20 bytes of the short
// file are given with their length, since the text has zero bytes in it and would otherwise end at
// the first. A case must leave its file under the name FAME.DB.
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
         // The id is right here, so the version alone has to cause the refusal.
         Database(p.db).exec("PRAGMA application_id = 1347176262; PRAGMA user_version = 2; CREATE TABLE months (x)");
     },
     "the history of a newer PLORGRAF (schema version 2; this one knows version 1)"},
    {"one marked as a history with no schema",
     [](Place& p) { Database(p.db).exec("PRAGMA application_id = 1347176262; CREATE TABLE t (x)"); },
     "has no schema"},
    {"one in WAL mode",
     [](Place& p) {
         makeHistory(p, 2);
         // The mode is kept in the database's header, so it is still set when the history opens
         // the file later.
         Database(p.db).exec("PRAGMA journal_mode = WAL");
     },
     "FAME.DB is in WAL mode, which PLORGRAF does not use"},
    {"a damaged table",
     [](Place& p) {
         makeHistory(p, 2);
         // Page 1 with the header and the schema stays whole, so the file still passes for a
         // history and the damage shows only when the other pages are read.
         overwritePage(p.db, 2);
     },
     "FAME.DB is damaged"},
    {"a damaged index",
     [](Place& p) {
         makeHistory(p, 2);
         overwritePage(p.db, 3);
     },
     "FAME.DB is damaged"},
    {"a page no table uses (which only a check finds)",
     [](Place& p) {
         makeHistory(p, 2);
         std::string bytes = fileBytes(p.db);
         // The number of pages once one more is added: a history of two months has 4, so this is
         // 5, the page the expected message names.
         const std::size_t pages = bytes.size() / 4096 + 1;
         bytes += std::string(4096, '\0');
         // Bytes 28 to 31 of the header hold the size in pages, high byte first: 5 becomes 0, 0,
         // 0, 5. Without this the header would still say 4, and the added page would not count as
         // part of the database.
         for (int i = 0; i < 4; ++i)
             bytes[28 + i] = static_cast<char>(pages >> (24 - 8 * i));
         p.dir.write("FAME.DB", bytes);
     },
     "FAME.DB is damaged (SQLite's check: Page 5 is never used)"},
    {"a history cut short",
     [](Place& p) {
         makeHistory(p, 2);
         // Leaves two whole pages and 100 bytes of the third, while the header still tells of
         // four.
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
        // Taken after make, so that what the case itself left there, such as a file beside the
        // database, is not blamed on the history.
        const std::string bytes = fileBytes(p.db);
        const std::string there = names(p.dir.path());
        std::string error;
        // Night 5 brings April 2026, which no case holds, so a run that wrongly accepted the file
        // would have something to write.
        EXPECT_FALSE(p.record(night(5), error)) << r.what;
        EXPECT_NE(error.find(r.phrase), std::string::npos) << r.what << ": " << error;
        EXPECT_EQ(p.count(error), -1) << r.what;
        EXPECT_NE(error.find(r.phrase), std::string::npos) << r.what << ", read-only: " << error;
        // Checked once, after both the writing and the read-only attempt: neither may change the
        // file.
        EXPECT_EQ(fileBytes(p.db), bytes) << r.what;
        EXPECT_EQ(names(p.dir.path()), there) << r.what;
    }
}

// What stands in the place of the database or of its journal.
struct Planted {
    const char* what;
    const char* name;    // FAME.DB or FAME.DB-journal
    bool history;        // a history is there (beside a planted journal)
    // Gets the full path of name in the Place's directory as at.
    void (*plant)(Place& p, const std::string& at);
    const char* phrase;
};

// Each case puts something other than a plain file with a single name where the database or its
// journal belongs. The phrases name the file at fault, so a journal case does not pass on a
// complaint about the database.
const Planted kPlanted[] = {
    {"a link to a history", "FAME.DB", false,
     [](Place& p, const std::string& at) {
         mkdir(p.dir.file("elsewhere").c_str(), 0755);
         // The link leads to a sound history, made in another directory and moved here, so the
         // link itself is all there is to refuse. Its target is relative to the directory the link
         // stands in.
         Place other;
         makeHistory(other, 2);
         std::rename(other.db.c_str(), p.dir.file("elsewhere/FAME.DB").c_str());
         symlink("elsewhere/FAME.DB", at.c_str());
     },
     "FAME.DB is a symbolic link: name the file itself"},
    {"a link to nowhere", "FAME.DB", false, [](Place&, const std::string& at) { symlink("nowhere", at.c_str()); },
     "FAME.DB is a symbolic link"},
    {"a FIFO", "FAME.DB", false, [](Place&, const std::string& at) { mkfifo(at.c_str(), 0644); },
     "FAME.DB is a FIFO, not a regular file"},
    {"a directory", "FAME.DB", false, [](Place&, const std::string& at) { mkdir(at.c_str(), 0755); },
     "FAME.DB is a directory"},
    {"a history with another name", "FAME.DB", true,
     [](Place& p, const std::string& at) { link(at.c_str(), p.dir.file("COPY.DB").c_str()); },
     "FAME.DB has other names (hard links)"},
    {"a journal that is a link", "FAME.DB-journal", true,
     [](Place&, const std::string& at) { symlink("nowhere", at.c_str()); },
     "FAME.DB-journal is a symbolic link"},
    {"a journal that is a FIFO", "FAME.DB-journal", true,
     [](Place&, const std::string& at) { mkfifo(at.c_str(), 0644); }, "FAME.DB-journal is a FIFO"},
    {"a journal that is a directory", "FAME.DB-journal", true,
     [](Place&, const std::string& at) { mkdir(at.c_str(), 0755); }, "FAME.DB-journal is a directory"},
};

TEST(HistoryDatabase, OpensNoLinkAndNoSpecialFileAndMakesNothingBesideThem)
{
    HISTORY_NEEDS_SQLITE();
    for (const Planted& c : kPlanted) {
        Place p;
        // The history comes before the planting: the hard link needs a file to link to, and a
        // journal case needs a database that is sound by itself.
        if (c.history)
            makeHistory(p, 2);
        c.plant(p, p.dir.file(c.name));
        const std::string there = names(p.dir.path());
        // The file behind the link is read as well as the name itself, so a write that followed
        // the link would show.
        const std::string bytes = fileBytes(p.dir.file("elsewhere/FAME.DB")) + fileBytes(p.db);
        std::string error;
        EXPECT_FALSE(p.record(night(5), error)) << c.what;
        EXPECT_NE(error.find(c.phrase), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(p.count(error), -1) << c.what;
        EXPECT_NE(error.find(c.phrase), std::string::npos) << c.what << ", read-only: " << error;
        EXPECT_EQ(names(p.dir.path()), there) << c.what;
        EXPECT_EQ(fileBytes(p.dir.file("elsewhere/FAME.DB")) + fileBytes(p.db), bytes) << c.what;
    }
}

TEST(HistoryDatabase, AnotherUsersDatabaseIsNotWritten)
{
    HISTORY_NEEDS_SQLITE();
    // Only root can give a file away. Root is also not held back by the file's permissions, so the
    // refusal has to come from comparing the owner.
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root, to give the database to another user";
    Place p;
    makeHistory(p, 2);
    ASSERT_EQ(chown(p.db.c_str(), 65534, 65534), 0);
    const std::string bytes = fileBytes(p.db);
    std::string error;
    EXPECT_FALSE(p.record(night(3), error));
    EXPECT_NE(error.find("FAME.DB belongs to another user, not to the run's: it is left as it is"), std::string::npos)
        << error;
    EXPECT_EQ(fileBytes(p.db), bytes);
    EXPECT_EQ(names(p.dir.path()), "FAME.DB");

    // Nor is a journal another user left beside an empty one removed, or
    // rolled back into it.
    Place q;
    // An empty database counts as a new one, and this one is the run's own, so only the owner of
    // the journal stands in the way.
    q.dir.write("FAME.DB", "");
    q.dir.write("FAME.DB-journal", std::string(512, 'j'));
    ASSERT_EQ(chown(q.dir.file("FAME.DB-journal").c_str(), 65534, 65534), 0);
    EXPECT_FALSE(q.record(night(1), error));
    EXPECT_NE(error.find("FAME.DB-journal belongs to another user"), std::string::npos) << error;
    EXPECT_EQ(fileBytes(q.dir.file("FAME.DB-journal")), std::string(512, 'j'));
    EXPECT_EQ(fileBytes(q.db), "");
}

TEST(HistoryDatabase, ANewDatabaseThatWasNeverWrittenIsRemoved)
{
    HISTORY_NEEDS_SQLITE();
    Place p;
    mkdir(p.dir.file("FAME.DB-journal").c_str(), 0755);  // no journal can be made
    std::string error;
    EXPECT_FALSE(p.record(night(1), error));
    EXPECT_NE(error.find("FAME.DB-journal is a directory"), std::string::npos) << error;
    // The failed run leaves no FAME.DB behind, not even an empty one.
    EXPECT_EQ(names(p.dir.path()), "FAME.DB-journal");
    // An empty database (a run killed before its first commit) is a new one.
    p.dir.write("FAME.DB", "");
    // With the directory gone a journal can be made, and the same night that failed above now
    // succeeds.
    rmdir(p.dir.file("FAME.DB-journal").c_str());
    ASSERT_TRUE(p.record(night(1), error)) << error;
    EXPECT_EQ(Database(p.db, true).rows("SELECT month FROM months"), std::vector<std::string>{"2025-12"});
}

// Removed, or replaced by a rename, while a run has it open (another run
// removed the empty database it made, an operator put a copy back): the
// run does not write into a file that no longer has the name.
TEST(HistoryDatabase, AHistoryGoneFromItsNameWhileOpenIsNotWrittenInto)
{
    HISTORY_NEEDS_SQLITE();
    for (bool replaced : {false, true}) {
        Place p, other;
        makeHistory(p, 1);
        // Three months against one: the replacement is a valid history too, but with other bytes,
        // so neither its soundness nor its content can hide a wrong write.
        makeHistory(other, 3);
        SqliteHistory h;
        // Opened before the name changes. The open file stays usable after an unlink or a rename
        // over it, so writing would succeed without an error and be lost; the history has to
        // compare the name with what it holds.
        ASSERT_TRUE(h.open(p.handle.handle(), "FAME.DB", "FAME.DB", SqliteHistory::Access::Write)) << h.error();
        if (replaced)
            ASSERT_EQ(std::rename(other.db.c_str(), p.db.c_str()), 0);
        else
            ASSERT_EQ(unlink(p.db.c_str()), 0);
        const std::string bytes = fileBytes(p.db);
        EXPECT_FALSE(h.record(night(2)));
        EXPECT_NE(std::string(h.error().c_str()).find("FAME.DB was removed or replaced while the run had it open"),
                  std::string::npos)
            << h.error();
        // Closed before the last checks, since closing must not bring the name back, or remove the
        // file that now has it, either.
        h.close();
        EXPECT_EQ(fileBytes(p.db), bytes) << replaced;
        EXPECT_EQ(names(p.dir.path()), replaced ? "FAME.DB" : "") << replaced;
    }
}

// A writer stopped in the middle of its transaction, after SQLite wrote
// some of its pages into the database: the journal it leaves is hot.
void stopWriterMidway(const std::string& path)
{
    // Done in a process of its own, because its locks go when it ends while the journal stays. A
    // journal with no living writer is what makes it hot.
    ASSERT_EQ(std::system((historytest::toolCommand({"stop-midway", path}) + " >/dev/null").c_str()), 0);
}

TEST(HistoryDatabase, AReadOnlyOpenCountsTheMonthsAndChangesNothing)
{
    HISTORY_NEEDS_SQLITE();
    Place p;
    std::string error;
    // Nothing there: nothing is made.
    {
        SqliteHistory h;
        // Starts at -1 so that the 0 expected below must have been set by countMonths.
        long n = -1;
        ASSERT_TRUE(h.open(p.handle.handle(), "FAME.DB", "FAME.DB", SqliteHistory::Access::ReadOnly) &&
                    h.countMonths(n))
            << h.error();
        // A missing file is no error for a reader: the open succeeds, exists() tells the
        // difference, and the count and the hall of fame are empty.
        EXPECT_FALSE(h.exists());
        EXPECT_EQ(n, 0);
        history::HallOfFame fame;
        EXPECT_TRUE(h.read(fame));
        EXPECT_EQ(fame.monthCount + fame.holderCount, 0);
    }
    EXPECT_EQ(names(p.dir.path()), "");
    makeHistory(p, 3);
    const std::string bytes = fileBytes(p.db);
    chmod(p.db.c_str(), 0444);
    EXPECT_EQ(p.count(error), 3) << error;
    EXPECT_EQ(fileBytes(p.db), bytes);
    EXPECT_EQ(names(p.dir.path()), "FAME.DB");

    // A change half made: the reader does not undo it, the next run does.
    chmod(p.db.c_str(), 0644);
    stopWriterMidway(p.db);
    // Makes sure the journal is really there; without it the reader would have nothing to refuse.
    ASSERT_EQ(names(p.dir.path()), "FAME.DB FAME.DB-journal");
    const std::string halfMade = fileBytes(p.db) + fileBytes(p.dir.file("FAME.DB-journal"));
    // The months cannot be counted before the half-made change is undone, and undoing it means
    // writing, which a read-only open must not do.
    EXPECT_EQ(p.count(error), -1);
    EXPECT_NE(error.find("a run that was stopped left a change half made"), std::string::npos) << error;
    EXPECT_EQ(fileBytes(p.db) + fileBytes(p.dir.file("FAME.DB-journal")), halfMade);
    // The writing open first rolls the journal back to the three months, then adds night 4's,
    // which gives the four counted below.
    ASSERT_TRUE(p.record(night(4), error)) << error;
    EXPECT_EQ(names(p.dir.path()), "FAME.DB");
    Database db(p.db, true);
    EXPECT_EQ(db.rows("PRAGMA integrity_check"), std::vector<std::string>{"ok"});
    EXPECT_EQ(db.rows("SELECT count(*) FROM holders"), std::vector<std::string>{"1"});
    EXPECT_EQ(db.rows("SELECT count(*) FROM months"), std::vector<std::string>{"4"});
}

using Clock = std::chrono::steady_clock;

long millisecondsSince(Clock::time_point start)
{
    // The cast cuts off the fraction, so 299.9 ms counts as 299 and a wait has to last the full
    // time to pass.
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

TEST(HistoryDatabase, ADatabaseAnotherProgramHoldsIsWaitedForThenRefused)
{
    HISTORY_NEEDS_SQLITE();
    Place p;
    makeHistory(p, 2);
    const std::string bytes = fileBytes(p.db);
    SqliteHistory::Options briefly;
    // The limit appears twice below: as the least time a refusal may take, and in the text of the
    // message.
    briefly.waitMilliseconds = 300;
    std::string error;
    {
        // BEGIN IMMEDIATE takes SQLite's reserved lock: no second writer can start, but readers
        // still can, as the count at the end of this block shows.
        historytest::Holder writer(p.db, "BEGIN IMMEDIATE");
        ASSERT_TRUE(writer.holding());
        const Clock::time_point start = Clock::now();
        EXPECT_FALSE(p.record(night(3), error, briefly));
        EXPECT_GE(millisecondsSince(start), 300);
        EXPECT_NE(error.find("FAME.DB: another program holds it (the sqlite3 command, a bot, another run), and it "
                             "was not let go within 300 ms"),
                  std::string::npos)
            << error;
        // A writer lets readers read.
        EXPECT_EQ(p.count(error, briefly), 2) << error;
    }
    {
        // A reader in the middle of its reading (a bot): no commit under it.
        historytest::Holder reader(p.db, "BEGIN");
        ASSERT_TRUE(reader.holding());
        const Clock::time_point start = Clock::now();
        // A writer may start beside a reader, but its commit needs the file to itself, so this run
        // fails later than the one above, with its transaction already begun.
        EXPECT_FALSE(p.record(night(3), error, briefly));
        EXPECT_GE(millisecondsSince(start), 300);
        EXPECT_NE(error.find("another program holds it"), std::string::npos) << error;
    }
    {
        historytest::Holder exclusive(p.db, "BEGIN EXCLUSIVE");
        ASSERT_TRUE(exclusive.holding());
        const Clock::time_point start = Clock::now();
        // An exclusive lock shuts out readers too, so here even the read-only open waits and gives
        // up.
        EXPECT_EQ(p.count(error, briefly), -1);
        EXPECT_GE(millisecondsSince(start), 300);
        EXPECT_NE(error.find("another program holds it"), std::string::npos) << error;
    }
    // Covers all three holders: a run refused at its commit must also have taken back its change
    // and its journal.
    EXPECT_EQ(fileBytes(p.db), bytes);
    EXPECT_EQ(names(p.dir.path()), "FAME.DB");
}

// Lets the holder go at the first wait, and counts the waits.
class LetGo : public SqliteHistory::Wait {
public:
    explicit LetGo(historytest::Holder& holder) : holder_(holder) {}
    bool wait(int attempt, int) override
    {
        ++waits;
        if (attempt == 0)
            holder_.release();
        // True asks for another try. The limit makes the test fail, not hang, if the lock is never
        // let go.
        return attempt < 100;
    }
    int waits = 0;

private:
    // Not owned: the holder must outlive this object.
    historytest::Holder& holder_;
};

TEST(HistoryDatabase, ARunGoesOnOnceTheHolderLetsGo)
{
    HISTORY_NEEDS_SQLITE();
    Place p;
    makeHistory(p, 2);
    historytest::Holder writer(p.db, "BEGIN IMMEDIATE");
    ASSERT_TRUE(writer.holding());
    LetGo letGo(writer);
    SqliteHistory::Options options;
    options.wait = &letGo;
    std::string error;
    ASSERT_TRUE(p.record(night(3), error, options)) << error;
    // Without a wait the run would never have met the lock, and its success would prove nothing.
    EXPECT_GE(letGo.waits, 1);
    EXPECT_EQ(Database(p.db, true).rows("SELECT count(*) FROM months"), std::vector<std::string>{"3"});
}

// The file access's locks against SQLite's own (the "unix" VFS, POSIX
// locks) in another process: what a connection through it holds keeps
// the other from exactly what SQLite's locking keeps it from.
int otherProcessTries(const std::string& path, const char* sql)
{
    const int status = std::system((historytest::toolCommand({"try", path, sql}) + " >/dev/null").c_str());
    // The tool's exit status is the SQLite result code. -1, for a process that did not exit by
    // itself, equals none of the expected codes.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(HistoryDatabase, ItsLocksMeetSqlitesOwn)
{
    HISTORY_NEEDS_SQLITE();
    Place p;
    makeHistory(p, 1);
    constexpr const char* kRead = "SELECT count(*) FROM months";
    constexpr const char* kStart = "BEGIN IMMEDIATE";
    // Goes as far as the commit and so needs the exclusive lock, where kStart stops at the
    // reserved one. In the last case it really deletes the months; that does no harm, as only
    // result codes are compared.
    constexpr const char* kWrite = "BEGIN IMMEDIATE; DELETE FROM months; COMMIT";
    struct Case {
        const char* held;  // through the history's file access
        const char* tried;  // by the other process
        int expected;
    } cases[] = {
        {"BEGIN; SELECT count(*) FROM months", kRead, SQLITE_OK},
        {"BEGIN; SELECT count(*) FROM months", kStart, SQLITE_OK},
        {"BEGIN; SELECT count(*) FROM months", kWrite, SQLITE_BUSY},  // no commit under a reader
        {"BEGIN IMMEDIATE", kRead, SQLITE_OK},
        {"BEGIN IMMEDIATE", kStart, SQLITE_BUSY},
        {"BEGIN EXCLUSIVE", kRead, SQLITE_BUSY},
        {"", kWrite, SQLITE_OK},  // and nothing held after the end of a transaction
    };
    for (const Case& c : cases) {
        // The connection below works through this object, so it has to be closed before the object
        // goes at the end of each round.
        platform::SqliteDirectory files;
        platform::Message why;
        ASSERT_TRUE(files.start(historytest::api(), p.handle.handle(), history::historyHeader, why)) << why;
        sqlite3* db = nullptr;
        // files.name() picks the history's own file access in place of SQLite's default one;
        // FAME.DB is then looked up in the directory of the handle.
        ASSERT_EQ(historytest::api().open_v2("FAME.DB", &db, SQLITE_OPEN_READWRITE, files.name()), SQLITE_OK);
        EXPECT_EQ(historytest::api().exec(db, c.held, nullptr, nullptr, nullptr), SQLITE_OK) << c.held;
        EXPECT_EQ(otherProcessTries(p.db, c.tried), c.expected) << c.held << ", then " << c.tried;
        // The result is not checked, because in the case with nothing held there is no transaction
        // and ROLLBACK gives an error.
        historytest::api().exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        EXPECT_EQ(otherProcessTries(p.db, kRead), SQLITE_OK) << "after " << c.held;
        historytest::api().close(db);
    }
}

// The schema is written down once: the database holds the statements the
// code runs, and the manual shows the same text (its roff escapes read as
// the characters they stand for).
TEST(HistoryDatabase, TheSchemaShownIsTheOneMade)
{
    HISTORY_NEEDS_SQLITE();
    Place p;
    makeHistory(p, 1);
    std::string made;
    Database db(p.db, true);
    // SQLite keeps each statement's text with its comments but without the closing semicolon,
    // which is put back here. The order by root page has to match the order of the tables in
    // kSchema.
    for (const std::string& sql : db.rows("SELECT sql FROM sqlite_master WHERE type = 'table' ORDER BY rootpage"))
        made += sql + ";\n";
    EXPECT_EQ(made, history::kSchema);
    const std::string manual = fileBytes(std::string(PLORGRAF_SOURCE_DIR) + "/docs/plorgraf.1");
    const std::size_t start = manual.find(".ft CR\n");
    const std::size_t end = manual.find(".ft\n", start);
    // One check covers both marks: if the first is not found, start is npos and the search from
    // there finds nothing either.
    ASSERT_NE(end, std::string::npos) << "the manual shows no schema";
    // 7 is the length of ".ft CR" and its line end, so the text starts on the line after the mark.
    std::string shown = manual.substr(start + 7, end - start - 7);
    for (const auto& [escape, character] : {std::pair<std::string, std::string>{"\\-", "-"}, {"\\(aq", "'"}}) {
        // Searches from the start again after each replacement. It ends because each one makes the
        // text shorter.
        for (std::size_t at; (at = shown.find(escape)) != std::string::npos;)
            shown.replace(at, escape.size(), character);
    }
    EXPECT_EQ(shown, history::kSchema) << "the manual does not show the schema the code makes";
}

}  // namespace
