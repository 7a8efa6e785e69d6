/*
 * Keeps the history in an SQLite database, whose functions are called through the table in api_.
 * open() sets up the file access and the connection. After that record, read and countMonths each
 * run one transaction: start() begins it, identify() makes sure the database is a history, the
 * helpers do the work, and finish() commits or rolls back. A failure leaves its text in error_ and
 * travels up as false, which stops the && chains. A database that is missing when opened for
 * reading is no failure: missing_ makes it read as an empty history.
 */
#include "history/sqlite_history.h"

namespace history {

namespace {

// How a connection is set up: the durability and the files of
// sqlite_history.h; a schema's triggers and views are not run on trust.
constexpr const char* kWriteSettings =
    "PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL; PRAGMA temp_store = MEMORY; "
    "PRAGMA trusted_schema = OFF;";
// No journal mode and no synchronous here: both matter to a connection that writes.
constexpr const char* kReadSettings = "PRAGMA temp_store = MEMORY; PRAGMA trusted_schema = OFF;";

// The same six fields as sameRecord compares, looked for in all months. In these statements ?1 to
// ?6 are the record, in the order Statement::bind(const Kept&) sets them.
constexpr const char* kSameRecord =
    "SELECT 1 FROM months WHERE name = ?1 AND games = ?2 AND points = ?3 AND date_month = ?4 AND "
    "date_day = ?5 AND date_year = ?6 LIMIT 1";
// month is the primary key, so REPLACE drops the row the month had, its first_seen included. ?7 is
// the month, ?8 where it came from, ?9 the ISO date and ?10 the run's time.
constexpr const char* kPutMonth =
    "INSERT OR REPLACE INTO months (month, month_from, name, games, points, date_month, date_day, "
    "date_year, iso_date, first_seen) VALUES (?7, ?8, ?1, ?2, ?3, ?4, ?5, ?6, ?9, ?10)";
constexpr const char* kNewestHolder =
    "SELECT reign, name, games, points, date_month, date_day, date_year FROM holders ORDER BY reign DESC "
    "LIMIT 1";
// name and first_seen stay as they are. ?1 is bound all the same, which SQLite accepts because ?9
// makes it count nine parameters.
constexpr const char* kUpdateHolder =
    "UPDATE holders SET games = ?2, points = ?3, date_month = ?4, date_day = ?5, date_year = ?6, "
    "iso_date = ?9 WHERE reign = ?7";
// reign is left out: as the INTEGER PRIMARY KEY it becomes one more than the largest, or 1 in an
// empty table.
constexpr const char* kNextHolder =
    "INSERT INTO holders (name, games, points, date_month, date_day, date_year, iso_date, first_seen) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?9, ?10)";
// YYYY-MM sorts as text in the order of time.
constexpr const char* kNewestMonths =
    "SELECT month, name, games, points, date_month, date_day, date_year, first_seen, month_from FROM months "
    "ORDER BY month DESC LIMIT 12";
// The inner query picks the newest ten, the outer one turns them round so that the newest comes
// last.
constexpr const char* kNewestHolders =
    "SELECT name, games, points, date_month, date_day, date_year, first_seen FROM (SELECT * FROM holders "
    "ORDER BY reign DESC LIMIT 10) ORDER BY reign";

static_assert(kFameMonths == 12 && kFameHolders == 10, "the limits of kNewestMonths and kNewestHolders");

// The default wait's sleeps, in milliseconds, then its last one again.
constexpr int kDelays[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
constexpr int kDelayCount = sizeof kDelays / sizeof kDelays[0];

bool isDamage(int code)
{
    // An extended code carries its primary code in the low byte: 267 & 0xFF is 11, SQLITE_CORRUPT.
    return (code & 0xFF) == SQLITE_CORRUPT || (code & 0xFF) == SQLITE_NOTADB;
}

}  // namespace

// One prepared statement, finalized at its end; the first failure of
// preparing or binding stays in code and is what step() gives.
struct SqliteHistory::Statement {
    Statement(SqliteHistory& history, const char* sql) : api(*history.api_)
    {
        code = api.prepare_v2(history.db_, sql, -1, &statement, nullptr);
    }
    // After a failed prepare the statement is null, which finalize takes as nothing to do.
    ~Statement() { api.finalize(statement); }
    // A copy would finalize the same statement twice.
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void bind(int at, long long value)
    {
        if (code == SQLITE_OK)
            code = api.bind_int64(statement, at, value);
    }
    void bind(int at, std::string_view text)
    {
        // SQLITE_STATIC means that SQLite makes no copy: the text must stay alive and unchanged
        // until the last step().
        if (code == SQLITE_OK)
            code = api.bind_text(statement, at, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    }
    void bindOrNull(int at, std::string_view text)
    {
        if (code == SQLITE_OK && text.empty())
            code = api.bind_null(statement, at);
        else
            bind(at, text);
    }
    // A record as ?1 to ?6.
    void bind(const Kept& kept)
    {
        bind(1, kept.name.view());
        bind(2, static_cast<long long>(kept.games));
        bind(3, static_cast<long long>(kept.points));
        bind(4, static_cast<long long>(kept.datePart1));
        bind(5, static_cast<long long>(kept.datePart2));
        bind(6, static_cast<long long>(kept.year));
    }
    // An earlier failure comes out here, so callers can bind without checks and test one code.
    int step() { return code == SQLITE_OK ? api.step(statement) : code; }
    long long integer(int column) { return api.column_int64(statement, column); }
    std::string_view text(int column)
    {
        // A NULL column gives an empty view. The view points into SQLite's row and is good only
        // until the next step() or the statement's end.
        const unsigned char* t = api.column_text(statement, column);
        return t == nullptr ? std::string_view() : std::string_view(reinterpret_cast<const char*>(t));
    }
    // Columns from first on: name, games, points and the date's numbers.
    Kept kept(int first)
    {
        Kept k;
        k.name = text(first);
        k.games = static_cast<std::uint32_t>(integer(first + 1));
        k.points = static_cast<std::uint32_t>(integer(first + 2));
        k.datePart1 = static_cast<int>(integer(first + 3));
        k.datePart2 = static_cast<int>(integer(first + 4));
        k.year = static_cast<int>(integer(first + 5));
        return k;
    }

    const platform::Sqlite& api;
    sqlite3_stmt* statement = nullptr;
    int code = SQLITE_OK;
};

// True means that read() and countMonths() can be called, also where a reader found no file. A
// second call closes the first connection before anything else changes, as close() still needs the
// old api_.
bool SqliteHistory::open(std::intptr_t directory, const char* name, const char* shownPath, Access access,
                         const Options& options)
{
    close();
    error_.clear();
    missing_ = false;
    shown_ = shownPath;
    name_ = name;
    options_ = options;
    platform::Message why;
    api_ = platform::sqlite(why);
    // The file access must be started before the connection is opened, because files_.name() is
    // the VFS that open_v2 is given. historyHeader goes along as the judge of the file's first
    // bytes.
    if (api_ == nullptr || !files_.start(*api_, directory, historyHeader, why)) {
        error_ = platform::Message("history ").append(shown_).append(": ").append(why);
        return false;
    }
    const bool writing = access == Access::Write;
    // Only a writer may create the file; a reader must not leave an empty one behind.
    const int flags = writing ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY;
    const int code = api_->open_v2(name, &db_, flags, files_.name());
    if (code != SQLITE_OK) {
        // Asked before close() stops the file access. fail() too must come before close(), since
        // it takes SQLite's message from db_, which open_v2 can set even when it fails.
        const bool missing = !writing && files_.missing();
        if (!missing)
            fail("cannot open it", code);
        close();
        missing_ = missing;
        return missing;
    }
    exists_ = true;
    // Without extended codes fail() could not tell SQLITE_READONLY_ROLLBACK from other read-only
    // failures.
    api_->extended_result_codes(db_, 1);
    // Set before the settings are run, since those may already meet another program's lock.
    api_->busy_handler(db_, onBusy, this);
    if (!run(writing ? kWriteSettings : kReadSettings)) {
        close();
        return false;
    }
    return true;
}

// May be called at any time, also twice. The connection goes first, because it works through the
// file access that is stopped after it. error_ is kept, so a failed open() can still be explained.
void SqliteHistory::close()
{
    if (api_ == nullptr)
        return;
    if (db_ != nullptr)
        api_->close(db_);
    db_ = nullptr;
    files_.removeIfNewAndEmpty();
    files_.stop();
    exists_ = false;
}

int SqliteHistory::onBusy(void* self, int attempt)
{
    // SQLite calls this when it meets a lock: 1 tries again, 0 gives up with SQLITE_BUSY. A wait
    // given in the options takes the place of the default one.
    SqliteHistory& history = *static_cast<SqliteHistory*>(self);
    if (history.options_.wait != nullptr)
        return history.options_.wait->wait(attempt, history.waited_) ? 1 : 0;
    // The last sleep is cut to what is left. With 100 ms allowed, the sleeps 1, 2, 5, 10, 15, 20
    // and 25 make 78, the next is 22 instead of 25, and the call after that gives up.
    const int left = history.options_.waitMilliseconds - history.waited_;
    if (left <= 0)
        return 0;
    const int delay = attempt < kDelayCount ? kDelays[attempt] : kDelays[kDelayCount - 1];
    const int sleep = delay < left ? delay : left;
    history.api_->sleep(sleep);
    history.waited_ += sleep;
    return 1;
}

// Puts the failure into error_ and returns false in every case, so that callers can write "||
// fail(...)". It must run before another SQLite call replaces the connection's message.
bool SqliteHistory::fail(const char* what, int code)
{
    error_ = platform::Message("history ").append(shown_).append(": ");
    // (What the file access noted before a lock was refused may have been
    // no failure at all: a stale journal it did not remove for SQLite.)
    if ((code & 0xFF) != SQLITE_BUSY && !files_.problem().empty()) {
        error_.append(files_.problem());
    } else if ((code & 0xFF) == SQLITE_BUSY) {
        error_.append("another program holds it (the sqlite3 command, a bot, another run), and it was ");
        const int ms = options_.waitMilliseconds;
        // Whole seconds are shown as such: 5000 gives "5 s", 1500 gives "1500 ms".
        const bool seconds = ms % 1000 == 0;
        error_.append("not let go within ").appendNumber(seconds ? ms / 1000 : ms).append(seconds ? " s" : " ms");
    } else if (code == SQLITE_READONLY_ROLLBACK) {
        error_.append("a run that was stopped left a change half made, which only a run that may write ");
        error_.append(name_).append(" undoes (the next one)");
    } else if (isDamage(code)) {
        error_.append(name_).append(" is damaged (SQLite: ").append(api_->errmsg(db_));
        error_.append("): it is left as it is");
    } else {
        // With no connection there is no message to ask for, only the code's general text.
        error_.append(what).append(": ").append(db_ != nullptr ? api_->errmsg(db_) : api_->errstr(code));
    }
    return false;
}

bool SqliteHistory::run(const char* sql)
{
    // exec runs the statements of the string in turn and stops at the first that fails.
    const int code = api_->exec(db_, sql, nullptr, nullptr, nullptr);
    return code == SQLITE_OK || fail("SQLite failed", code);
}

bool SqliteHistory::start(const char* begin)
{
    // The time waited is counted per transaction: all locks met in one share a single allowance,
    // and the next starts afresh.
    waited_ = 0;
    files_.clear();
    if (db_ == nullptr) {
        error_ = platform::Message("history ").append(shown_).append(": it is not open");
        return false;
    }
    return run(begin);
}

bool SqliteHistory::finish(bool done)
{
    // A COMMIT that fails can leave the transaction open, so it is rolled back like work that
    // failed. The helpers' statements are finalized by now, as each lives only as long as its
    // helper's call.
    if (done && run("COMMIT"))
        return true;
    // What failed is said already; the rollback's own word adds nothing.
    api_->exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

bool SqliteHistory::integer(const char* sql, long long& value)
{
    Statement s(*this, sql);
    const int code = s.step();
    // No row at all counts as a failure too; value is then left untouched.
    if (code != SQLITE_ROW)
        return fail("cannot read it", code);
    value = s.integer(0);
    return true;
}

// For a database turned down for what it holds, where there is no SQLite code to report as in
// fail().
bool SqliteHistory::refuse(const char* why)
{
    error_ = platform::Message("history ").append(shown_).append(": ").append(name_).append(' ').append(why);
    return false;
}

// Whether the database is a history of this schema, or empty (made for
// the history, or by a run that did not get as far as its first commit).
bool SqliteHistory::identify(bool& empty)
{
    long long application = 0;
    long long version = 0;
    long long objects = 0;
    // Read inside the caller's transaction, so the three numbers belong to one state of the file.
    if (!integer("PRAGMA application_id", application) || !integer("PRAGMA user_version", version) ||
        !integer("SELECT count(*) FROM sqlite_master", objects))
        return false;
    // All three must be 0. A database with tables but no id is not empty, and historyHeader
    // refuses it below as another program's.
    empty = application == 0 && version == 0 && objects == 0;
    if (empty)
        return true;
    // The header was looked at when the file was opened, but another
    // program may have written the file since.
    unsigned char header[100] = "SQLite format 3";
    // Puts both numbers back where historyHeader reads them, high byte first: version 1 becomes 0,
    // 0, 0, 1 at 60 to 63. The other bytes stay 0, so its WAL test does not apply here.
    for (int i = 0; i < 4; ++i) {
        header[60 + i] = static_cast<unsigned char>(version >> (24 - 8 * i));
        header[68 + i] = static_cast<unsigned char>(application >> (24 - 8 * i));
    }
    platform::Message why;
    if (!historyHeader(header, sizeof header, why))
        return refuse(why.c_str());
    // historyHeader has refused newer versions, so what is caught here is 0.
    if (version != kSchemaVersion)
        return refuse("has no schema (user_version 0) though it is marked as a history: it is left as it is");
    // Runs in each transaction on a database that is not empty, before anything is read from or
    // written to its tables. The 1 stops it at the first problem.
    Statement check(*this, "PRAGMA quick_check(1)");
    const int code = check.step();
    if (code != SQLITE_ROW)
        return fail("cannot check it", code);
    std::string_view found = check.text(0);
    if (found == "ok")
        return true;
    // The first problem, on the line after the database's name.
    constexpr std::string_view kHeading = "*** in database main ***\n";
    if (found.substr(0, kHeading.size()) == kHeading)
        found.remove_prefix(kHeading.size());
    // Without a line break find gives npos, and substr keeps the whole text.
    found = found.substr(0, found.find('\n'));
    platform::Message damage("is damaged (SQLite's check: ");
    return refuse(damage.append(found).append("): it is left as it is").c_str());
}

// Runs inside record()'s transaction, so the tables and the two marks appear together or not at
// all; a run stopped halfway leaves a database that identify() still finds empty.
bool SqliteHistory::makeSchema()
{
    platform::Message mark("PRAGMA application_id = ");
    mark.appendNumber(static_cast<long>(kApplicationId)).append("; PRAGMA user_version = ");
    mark.appendNumber(kSchemaVersion).append(';');
    return run(kSchema) && run(mark.c_str());
}

bool SqliteHistory::record(const Sighting& seen)
{
    bool empty = false;
    // IMMEDIATE takes the write lock at once. No other writer can then change what the helpers
    // looked up before they write.
    if (!start("BEGIN IMMEDIATE"))
        return false;
    const bool done = identify(empty) && (!empty || makeSchema()) && keepMonth(seen) && keepHolder(seen);
    return finish(done);
}

bool SqliteHistory::keepMonth(const Sighting& seen)
{
    if (!isChampion(seen.lastMonth))
        return true;
    const Kept kept = keptFormOf(seen.lastMonth);
    Statement same(*this, kSameRecord);
    same.bind(kept);
    const int found = same.step();
    // Kept already, perhaps for another month: a record without a calendar date, kept for February
    // by a run in March, is not kept again for March by a run in April.
    if (found == SQLITE_ROW)
        return true;
    if (found != SQLITE_DONE)
        return fail("cannot read it", found);
    const Month month = monthOf(seen.lastMonth, seen.year, seen.month);
    Statement put(*this, kPutMonth);
    put.bind(kept);
    const platform::Text<16> isoDate = isoDateOf(kept);
    put.bindOrNull(9, isoDate.view());
    const platform::Text<8> monthName = monthText(month);  // bound in place: it must outlive the step
    put.bind(7, monthName.view());
    put.bind(8, month.fromDate ? "date" : "run");
    const platform::Text<24> at = timeText(seen.at);
    put.bind(10, at.view());
    const int code = put.step();
    return code == SQLITE_DONE || fail("cannot write it", code);
}

bool SqliteHistory::keepHolder(const Sighting& seen)
{
    if (!isChampion(seen.allTime))
        return true;
    const Kept kept = keptFormOf(seen.allTime);
    Statement newest(*this, kNewestHolder);
    const int found = newest.step();
    if (found != SQLITE_ROW && found != SQLITE_DONE)
        return fail("cannot read it", found);
    // Without a row, held is a placeholder and holderChange gets null, which makes this record the
    // first holder.
    const Kept held = found == SQLITE_ROW ? newest.kept(1) : Kept();
    const HolderChange change = holderChange(kept, found == SQLITE_ROW ? &held : nullptr);
    if (change == HolderChange::None)
        return true;
    // Both statements share ?1 to ?6 and ?9. The other numbers are bound below for the one that
    // uses them.
    Statement put(*this, change == HolderChange::Update ? kUpdateHolder : kNextHolder);
    const platform::Text<16> isoDate = isoDateOf(kept);
    put.bind(kept);
    put.bindOrNull(9, isoDate.view());
    // newest has not been stepped again, so it still stands on the holder's row and can give its
    // reign. Update comes only where a row was found.
    if (change == HolderChange::Update)
        put.bind(7, found == SQLITE_ROW ? newest.integer(0) : 0);
    const platform::Text<24> at = timeText(seen.at);
    // The update has no ?10, and binding it would fail with a range error that step() would then
    // return.
    if (change == HolderChange::Next)
        put.bind(10, at.view());
    const int code = put.step();
    return code == SQLITE_DONE || fail("cannot write it", code);
}

bool SqliteHistory::read(HallOfFame& fame)
{
    fame = HallOfFame();
    bool empty = false;
    // Must come before start(), which would fail because db_ is null here.
    if (missing_)
        return true;
    // A plain BEGIN takes no write lock, yet both queries see the same state of the file.
    if (!start("BEGIN"))
        return false;
    // An empty database has no tables to query, so the hall of fame stays empty.
    const bool done = identify(empty) && (empty || (readMonths(fame) && readHolders(fame)));
    return finish(done);
}

bool SqliteHistory::readMonths(HallOfFame& fame)
{
    Statement s(*this, kNewestMonths);
    int code;
    while ((code = s.step()) == SQLITE_ROW && fame.monthCount < kFameMonths) {
        Champion& c = fame.months[fame.monthCount++];
        parseMonth(s.text(0), c.month);
        // Set after parseMonth, which clears it.
        c.month.fromDate = s.text(8) == "date";
        c.record = scoreRecordOf(s.kept(1));
        parseTime(s.text(7), c.firstSeen);
    }
    // SQLITE_ROW is a good end too: the loop stops with a row in hand if the array is full.
    return code == SQLITE_DONE || code == SQLITE_ROW || fail("cannot read it", code);
}

bool SqliteHistory::readHolders(HallOfFame& fame)
{
    Statement s(*this, kNewestHolders);
    int code;
    // The rows come oldest first, so filling from the front puts the newest holder last.
    while ((code = s.step()) == SQLITE_ROW && fame.holderCount < kFameHolders) {
        Holder& h = fame.holders[fame.holderCount++];
        h.record = scoreRecordOf(s.kept(0));
        parseTime(s.text(6), h.firstSeen);
    }
    return code == SQLITE_DONE || code == SQLITE_ROW || fail("cannot read it", code);
}

bool SqliteHistory::countMonths(long& months)
{
    months = 0;
    bool empty = false;
    long long n = 0;
    if (missing_)
        return true;
    if (!start("BEGIN"))
        return false;
    const bool done = identify(empty) && (empty || integer("SELECT count(*) FROM months", n));
    // n stays 0 unless the count was read, so a failed read gives 0 along with false.
    months = static_cast<long>(n);
    return finish(done);
}

}  // namespace history
