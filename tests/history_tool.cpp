// The history on its own, as a run will use it, for the tests that need a
// process of its own: runs at the same moment, a kill at every system
// call, another user, the library loaded only when it is used.
//
//   history_tool record DIR NAME LAST ALLTIME TIME [--wait-ms N] [--say-waiting]
//   history_tool count DIR NAME
//   history_tool loads DIR NAME
//   history_tool hold FILE SQL
//   history_tool try FILE SQL
//   history_tool stop-midway FILE
//   history_tool dump FILE
//
// LAST and ALLTIME are records as "name|games|points|month|day|year";
// TIME is the run's time, YYYY-MM-DDTHH:MM:SS in UTC, whose month is the
// run's month. With --say-waiting, "waiting" is written on standard
// output when the history is first found held, and the wait goes on as
// the default one would. count prints how many months the history holds
// (or "none" where there is no file), opened read-only; loads prints
// whether libsqlite3 is mapped before and after a read-only open. Exits
// 0, or 1 with the history's message on standard error.
//
// The other three are another SQLite program, through SQLite's own file
// access (the "unix" VFS, POSIX locks): hold runs SQL (BEGIN IMMEDIATE,
// say) and a read, writes "held" or why not, and holds what it took until
// its standard input ends; try runs SQL and exits with SQLite's result
// code; stop-midway begins a transaction, writes rows until SQLite has
// written some of its pages into the database, and ends without a commit,
// as a writer that was killed: its journal is left hot; dump opens FILE
// for writing (rolling back what a journal left, as any SQLite program
// that may write does) and prints PRAGMA integrity_check's rows, then every
// row of the months and the holders, as "table|column|...". (A process of
// its own rather than a fork of the test's, which qemu-user does not run.)
#include "history/sqlite_history.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::vector<std::string> fields(const std::string& text)
{
    std::vector<std::string> out;
    std::stringstream in(text);
    std::string field;
    while (std::getline(in, field, '|'))
        out.push_back(field);
    return out;
}

bool parseRecord(const std::string& text, scores::ScoreRecord& r)
{
    const std::vector<std::string> f = fields(text);
    if (f.size() != 6 || f[0].size() > scores::kMaxNameLength)
        return false;
    std::memcpy(r.playerName, f[0].data(), f[0].size());
    r.gamesPlayed = static_cast<std::uint32_t>(std::stoul(f[1]));
    r.totalPoints = static_cast<std::uint32_t>(std::stoul(f[2]));
    r.datePart1 = static_cast<std::int8_t>(std::stoi(f[3]));
    r.datePart2 = static_cast<std::int8_t>(std::stoi(f[4]));
    r.year = static_cast<std::int16_t>(std::stoi(f[5]));
    return true;
}

class SayingWait : public history::SqliteHistory::Wait {
public:
    explicit SayingWait(int limit) : limit_(limit) {}
    bool wait(int attempt, int) override
    {
        if (attempt == 0) {
            std::fputs("waiting\n", stdout);
            std::fflush(stdout);
        }
        if (waited_ >= limit_)
            return false;
        usleep(10000);
        waited_ += 10;
        return true;
    }

private:
    int limit_;
    int waited_ = 0;
};

bool sqliteMapped()
{
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        if (line.find("libsqlite3") != std::string::npos)
            return true;
    }
    return false;
}

int usage()
{
    std::fputs("usage: history_tool record DIR NAME LAST ALLTIME TIME [--wait-ms N] [--say-waiting]\n"
               "       history_tool count|loads DIR NAME\n"
               "       history_tool hold|try FILE SQL\n"
               "       history_tool stop-midway|dump FILE\n",
               stderr);
    return 2;
}

int fail(const history::SqliteHistory& h)
{
    std::fprintf(stderr, "%s\n", h.error().c_str());
    return 1;
}

int record(int directory, const char* name, int argc, char** argv)
{
    history::Sighting seen;
    if (argc < 6 || !parseRecord(argv[3], seen.lastMonth) || !parseRecord(argv[4], seen.allTime) ||
        std::sscanf(argv[5], "%d-%d-%dT%d:%d:%d", &seen.at.year, &seen.at.month, &seen.at.day, &seen.at.hour,
                    &seen.at.minute, &seen.at.second) != 6)
        return usage();
    seen.year = seen.at.year;
    seen.month = seen.at.month;
    history::SqliteHistory::Options options;
    bool say = false;
    for (int i = 6; i < argc; ++i) {
        if (std::strcmp(argv[i], "--wait-ms") == 0 && i + 1 < argc)
            options.waitMilliseconds = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--say-waiting") == 0)
            say = true;
        else
            return usage();
    }
    SayingWait saying(options.waitMilliseconds);
    if (say)
        options.wait = &saying;
    history::SqliteHistory h;
    if (!h.open(directory, name, name, history::SqliteHistory::Access::Write, options) || !h.record(seen))
        return fail(h);
    return 0;
}

// The roles of another SQLite program; -1 for a command that is none.
int otherProgram(const std::string& command, int argc, char** argv)
{
    if (command != "hold" && command != "try" && command != "stop-midway" && command != "dump")
        return -1;
    platform::Message why;
    const platform::Sqlite* api = platform::sqlite(why);
    sqlite3* db = nullptr;
    if (api == nullptr || api->open_v2(argv[2], &db, SQLITE_OPEN_READWRITE, "unix") != SQLITE_OK) {
        std::printf("cannot open %s: %s\n", argv[2], api != nullptr ? api->errmsg(db) : why.c_str());
        return 1;
    }
    if (command == "try") {
        const int code = api->exec(db, argc > 3 ? argv[3] : "", nullptr, nullptr, nullptr);
        api->close(db);
        return code & 0xFF;
    }
    if (command == "dump") {
        const auto print = [](void* table, int n, char** values, char**) {
            std::printf("%s", static_cast<const char*>(table));
            for (int i = 0; i < n; ++i)
                std::printf("|%s", values[i] != nullptr ? values[i] : "NULL");
            std::printf("\n");
            return 0;
        };
        int code = api->exec(db, "PRAGMA integrity_check", print, const_cast<char*>("check"), nullptr);
        if (code == SQLITE_OK)
            code = api->exec(db, "SELECT * FROM months ORDER BY month", print, const_cast<char*>("months"), nullptr);
        if (code == SQLITE_OK)
            code = api->exec(db, "SELECT * FROM holders ORDER BY reign", print, const_cast<char*>("holders"), nullptr);
        if (code != SQLITE_OK)
            std::printf("error: %s\n", api->errmsg(db));
        api->close(db);
        return code == SQLITE_OK ? 0 : 1;
    }
    if (command == "stop-midway") {
        api->exec(db, "PRAGMA cache_size = 1; BEGIN", nullptr, nullptr, nullptr);
        const std::string insert = "INSERT INTO holders (name, games, points, date_month, date_day, date_year, "
                                   "first_seen) VALUES ('" + std::string(900, 'x') + "', 1, 1, 1, 1, 2026, 'now')";
        for (int i = 0; i < 200; ++i)
            api->exec(db, insert.c_str(), nullptr, nullptr, nullptr);
        _exit(0);
    }
    const bool held = argc > 3 && api->exec(db, argv[3], nullptr, nullptr, nullptr) == SQLITE_OK &&
                      api->exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK;
    std::printf("%s\n", held ? "held" : api->errmsg(db));
    std::fflush(stdout);
    char c;
    while (read(0, &c, 1) > 0) {
    }
    api->exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    api->close(db);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return usage();
    const std::string command = argv[1];
    const int other = otherProgram(command, argc, argv);
    if (other >= 0)
        return other;
    if (argc < 4)
        return usage();
    const int directory = open(argv[2], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0) {
        std::perror(argv[2]);
        return 1;
    }
    if (command == "record")
        return record(directory, argv[3], argc - 1, argv + 1);
    if (command != "count" && command != "loads")
        return usage();
    const bool before = sqliteMapped();
    history::SqliteHistory h;
    long months = 0;
    if (!h.open(directory, argv[3], argv[3], history::SqliteHistory::Access::ReadOnly) || !h.countMonths(months))
        return fail(h);
    if (command == "loads")
        std::printf("before: %s\nafter: %s\n", before ? "yes" : "no", sqliteMapped() ? "yes" : "no");
    else if (!h.exists())
        std::printf("none\n");
    else
        std::printf("%ld\n", months);
    return 0;
}
