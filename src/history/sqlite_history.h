// The history in an SQLite database (history.h holds its schema), for an
// operator to read with the sqlite3 command and a bot to query. The
// database is never the weak part of a run:
//
//   - Each record() is one transaction (BEGIN IMMEDIATE ... COMMIT), so
//     a run killed at any point leaves the database as it was or with the
//     run's change whole, and of two runs at once the second finds the
//     first's month and does not add it again (the month is the table's
//     key besides).
//   - The journal is a rollback journal in DELETE mode, not WAL: a reader
//     (the sqlite3 command, a bot, the configuration check) opens the
//     database alone, read-only, and makes no file beside it, as a WAL
//     reader would (its -shm); the database file is the whole history
//     between runs, to copy or to back up; a kill leaves at most a
//     journal, which the next run rolls back; and the run makes no file
//     the rules of its directory do not cover (sqlite_vfs.h). A writer
//     holds readers off for the milliseconds of its commit only.
//   - synchronous = FULL, and the file access (sqlite_vfs.h) syncs the
//     directory when the journal is removed, so that a record() that
//     returned is on the disk before the bulletins are put in place.
//   - A database another program holds is waited for (5 s unless told),
//     then the run fails with the reason.
//   - A file that is not a PLORGRAF history (not SQLite, another
//     program's database, a newer schema, one SQLite finds damaged, one
//     in WAL mode) is refused before anything is written to it, and left
//     as it was: no journal is made.
//   - Opened read-only it changes nothing and makes no file.
//
// Only in a build with SQLite (history::unavailableReason() says why not).
#pragma once

#include "history/history.h"
#include "platform/sqlite_vfs.h"

#include <cstdint>

namespace history {

class SqliteHistory : public History {
public:
    enum class Access { Write, ReadOnly };

    // What is done while another program holds the database: wait(n,
    // waited) is asked before the n-th retry (from 0), after waited
    // milliseconds of waiting; true to retry, false to give up.
    class Wait {
    public:
        virtual bool wait(int attempt, int waited) = 0;

    protected:
        ~Wait() = default;
    };

    struct Options {
        int waitMilliseconds = 5000;  // the default wait: sleeps this long in all
        Wait* wait = nullptr;         // instead of the default
    };

    SqliteHistory() = default;
    SqliteHistory(const SqliteHistory&) = delete;
    SqliteHistory& operator=(const SqliteHistory&) = delete;
    ~SqliteHistory() { close(); }

    // Opens the database name in the directory whose handle is given (the
    // caller opened and judged it; it stays the caller's and open until
    // close()), shown as shownPath in messages. For writing, a database
    // that is not there is made, empty, and record() gives it the schema;
    // close() removes it again when nothing was ever committed to it.
    // Read-only, a database that is not there is no failure: exists() is
    // false and it holds nothing. False with error().
    bool open(std::intptr_t directory, const char* name, const char* shownPath, Access access,
              const Options& options);
    bool open(std::intptr_t directory, const char* name, const char* shownPath, Access access)
    {
        return open(directory, name, shownPath, access, Options());
    }
    bool exists() const { return exists_; }
    void close();

    bool record(const Sighting& seen) override;
    bool read(HallOfFame& fame) override;
    bool countMonths(long& months) override;
    const platform::Message& error() const override { return error_; }

private:
    struct Statement;
    static int onBusy(void* self, int attempt);
    bool fail(const char* what, int code);
    bool run(const char* sql);
    bool refuse(const char* why);
    bool start(const char* begin);
    // Commits when done, else rolls back; true when it committed.
    bool finish(bool done);
    bool identify(bool& empty);
    bool makeSchema();
    bool integer(const char* sql, long long& value);
    bool keepMonth(const Sighting& seen);
    bool keepHolder(const Sighting& seen);
    bool readMonths(HallOfFame& fame);
    bool readHolders(HallOfFame& fame);

    const platform::Sqlite* api_ = nullptr;
    platform::SqliteDirectory files_;
    sqlite3* db_ = nullptr;
    platform::Path shown_;
    platform::Path name_;
    Options options_;
    int waited_ = 0;  // milliseconds, in the default wait
    bool exists_ = false;
    bool missing_ = false;  // opened read-only, and there is no file
    platform::Message error_;
};

}  // namespace history
