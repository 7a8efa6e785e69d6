// The history in processes of its own (tests/history_tool.cpp): two runs at
// the same moment, a kill and a failure at every system call of a run,
// a database and a directory the run may not write, and the library
// loaded only when a history is opened.
#include "fixtures.h"
#include "history_database.h"

#include <chrono>
#include <fcntl.h>
#include <csignal>
#include <map>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using historytest::Database;
using historytest::fileBytes;
using historytest::names;
using historytest::quote;

std::string recordArgument(const scores::ScoreRecord& r)
{
    return std::string(r.playerName) + "|" + std::to_string(r.gamesPlayed) + "|" + std::to_string(r.totalPoints) +
           "|" + std::to_string(r.datePart1) + "|" + std::to_string(r.datePart2) + "|" + std::to_string(r.year);
}

// The tool's arguments for a run in directory that sees the two records.
std::vector<std::string> recordArguments(const std::string& directory, const scores::ScoreRecord& last,
                                         const scores::ScoreRecord& allTime, const std::string& time)
{
    return {"record", directory, "FAME.DB", recordArgument(last), recordArgument(allTime), time};
}

struct ToolRun {
    int status = -1;  // the exit status, 128 + the signal that ended it
    std::string out;
    std::string err;
};

// The tool with these arguments, after prefix (strace, setpriv).
ToolRun runTool(const std::vector<std::string>& args, const std::string& prefix = "",
                const std::string& tool = HISTORY_TOOL)
{
    static fixtures::TempDir io;
    std::string command = prefix + " " + historytest::toolCommand(args, tool);
    command += " </dev/null >" + quote(io.file("out")) + " 2>" + quote(io.file("err"));
    const int raw = std::system(command.c_str());
    ToolRun r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    r.out = io.read("out");
    r.err = io.read("err");
    return r;
}

// What a history holds, as the test's own SQL reads it; empty for none.
// A copy of a killed run's files is opened for writing, as any SQLite
// program that may write would: it rolls back what a journal says.
std::string contents(const std::string& path, bool readOnly = true)
{
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || st.st_size == 0)
        return "";
    Database db(path, readOnly);
    // (a journal rolled back may leave it empty)
    if (db.rows("SELECT count(*) FROM sqlite_master") == std::vector<std::string>{"0"})
        return "";
    std::string all;
    for (const char* sql : {"SELECT * FROM months ORDER BY month", "SELECT * FROM holders ORDER BY reign"}) {
        for (const std::string& row : db.rows(sql))
            all += row + "\n";
    }
    return all;
}

history::Sighting nightOf(int n)
{
    int year, month;
    historytest::nthMonth(n, year, month);
    return historytest::sighting(historytest::champion(n - 1),
                                 historytest::record("The Wordsmith", 1000 + n, 300000 + n, month, 1, year), year,
                                 month, 1);
}

std::vector<std::string> nightArguments(const std::string& directory, int n)
{
    const history::Sighting s = nightOf(n);
    return recordArguments(directory, s.lastMonth, s.allTime, historytest::runTime(s.year, s.month, 1).substr(0, 19));
}

// A tool started in the background, its standard output in a file.
struct Background {
    pid_t pid = -1;
    std::string out;
    int status = -1;  // once it ended
};

Background start(const std::vector<std::string>& args, const std::string& out)
{
    Background b;
    b.out = out;
    b.pid = historytest::startCommand(historytest::toolCommand(args), nullptr, out);
    return b;
}

// Whether it ended (waiting for it when wait says so); its status then.
bool ended(Background& b, bool wait = false)
{
    int status = 0;
    if (b.pid > 0 && waitpid(b.pid, &status, wait ? 0 : WNOHANG) == b.pid) {
        b.pid = -1;
        b.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    return b.pid <= 0;
}

int finish(Background& b)
{
    ended(b, true);
    return b.status;
}

bool emulated()
{
    return !std::string(PLORGRAF_EMULATOR).empty();
}

TEST(HistoryRuns, TwoRunsAtOnceNeverBothAddAMonth)
{
    HISTORY_NEEDS_SQLITE();
    fixtures::TempDir dir;
    // First an empty file, as a run killed before its first commit leaves
    // it: both runs find no schema, and only one may make it.
    dir.write("FAME.DB", "");
    for (int round = 0; round < 3; ++round) {
        // Both find the database held, and wait; the holder lets go only
        // when both said so, so that both are at the same point.
        historytest::Holder holder(dir.file("FAME.DB"), "BEGIN IMMEDIATE");
        ASSERT_TRUE(holder.holding());
        const std::string year = std::to_string(2030 + round);
        Background runs[2];
        const std::string out[2] = {".out" + year + "-0", ".out" + year + "-1"};
        for (int i = 0; i < 2; ++i) {
            // In the second round both saw the same record.
            const std::string who = round == 1 ? "Same" : i == 0 ? "First" : "Second";
            const scores::ScoreRecord last = historytest::record(who + " " + year, 10, 20 + i, 6, 15, 2030 + round);
            const scores::ScoreRecord allTime = historytest::record("Holder " + year, 100, 500, 6, 15, 2030 + round);
            std::vector<std::string> args = recordArguments(dir.path(), last, allTime, year + "-07-01T00:00:00");
            args.insert(args.end(), {"--wait-ms", "120000", "--say-waiting"});
            // A file of each round's own: the last round's "waiting" must
            // not be read as this one's (under qemu-user the child opens
            // its output after posix_spawn has returned).
            runs[i] = start(args, dir.file(out[i]));
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while ((dir.read(out[0]).find("waiting") == std::string::npos ||
                dir.read(out[1]).find("waiting") == std::string::npos) &&
               !ended(runs[0]) && !ended(runs[1]) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_NE(dir.read(out[0]).find("waiting"), std::string::npos)
            << "round " << round << ": the first run never waited (" << (ended(runs[0]) ? "it ended" : "it runs")
            << "; its output: " << dir.read(out[0]) << ")";
        EXPECT_NE(dir.read(out[1]).find("waiting"), std::string::npos)
            << "round " << round << ": the second run never waited (" << (ended(runs[1]) ? "it ended" : "it runs")
            << "; its output: " << dir.read(out[1]) << ")";
        holder.release();
        EXPECT_EQ(finish(runs[0]), 0) << round;
        EXPECT_EQ(finish(runs[1]), 0) << round;
        Database db(dir.file("FAME.DB"), true);
        const std::vector<std::string> kept = db.rows("SELECT name FROM months WHERE month = '" + year + "-06'");
        ASSERT_EQ(kept.size(), 1u) << round;
        if (round == 1)
            EXPECT_EQ(kept[0], "Same " + year);
        else
            EXPECT_TRUE(kept[0] == "First " + year || kept[0] == "Second " + year) << kept[0];
        EXPECT_EQ(db.rows("SELECT count(*) FROM holders WHERE name = 'Holder " + year + "'"),
                  std::vector<std::string>{"1"});
    }
}

// The history's files in from, copied into to in place of its own.
void copyFiles(const fixtures::TempDir& from, const fixtures::TempDir& to)
{
    for (const char* name : {"FAME.DB", "FAME.DB-journal"}) {
        std::remove(to.file(name).c_str());
        if (from.exists(name))
            to.write(name, from.read(name));
    }
}

bool canTrace(std::string& why)
{
    if (emulated())
        why = "strace would trace the emulator, not the run";
    else if (std::system("strace -qq -o /dev/null true 2>/dev/null") != 0)
        why = "strace is not installed (Debian: strace) or may not trace here";
    else
        return true;
    return false;
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

// The system call a line of an strace log is of; empty for none.
std::string callOf(const std::string& line)
{
    const std::size_t at = line.find_first_not_of("0123456789 ");
    const std::size_t end = line.find('(', at);
    if (at == std::string::npos || end == std::string::npos || end == at)
        return "";
    const std::string name = line.substr(at, end - at);
    return name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") == std::string::npos ? name : "";
}

// A leak checker cannot run in a traced process.
const std::string kTraced = "ASAN_OPTIONS=detect_leaks=0 strace -f -qq -o /dev/null ";

// One run of a history that holds months months (none: no file yet) under
// every fault at every system call it makes, and what is found after each.
void faultEveryCall(int months)
{
    fixtures::TempDir base, work, copy;
    for (int n = 1; n <= months; ++n)
        ASSERT_EQ(runTool(nightArguments(base.path(), n)).status, 0);
    const std::string before = contents(base.file("FAME.DB"));
    const std::vector<std::string> args = nightArguments(work.path(), months + 1);
    fixtures::TempDir traces;
    copyFiles(base, work);
    ASSERT_EQ(runTool(args, "ASAN_OPTIONS=detect_leaks=0 strace -f -qq -s 4096 -o " + quote(traces.file("calls"))).status,
              0);
    const std::string after = contents(work.file("FAME.DB"));
    ASSERT_NE(after, before);
    std::map<std::string, int> seen;
    int calls = 0;
    int killed = 0;
    int failed = 0;
    // The history's part of the run, from the directory's opening on.
    const std::string opening = "openat(AT_FDCWD, \"" + work.path() + "\"";
    bool started = false;
    for (const std::string& line : linesOf(traces.read("calls"))) {
        const std::string name = callOf(line);
        if (name.empty())
            continue;
        const std::string at = name + " #" + std::to_string(++seen[name]);
        const std::string when = ":when=" + std::to_string(seen[name]);
        started = started || line.find(opening) != std::string::npos;
        if (!started)
            continue;
        ++calls;
        const bool io = name == "pread64" || name == "pwrite64" || name == "fsync" || name == "ftruncate" ||
                        name == "unlinkat" || name == "fcntl";
        for (const std::string& fault : io ? std::vector<std::string>{"signal=KILL", "error=EIO"}
                                            : std::vector<std::string>{"signal=KILL"}) {
            copyFiles(base, work);
            const ToolRun r = runTool(args, kTraced + "-e trace=" + name + " -e inject=" + name + ":" + fault + when);
            killed += r.status == 128 + SIGKILL;
            failed += r.status == 1;
            if (fault != "signal=KILL" && r.status != 0) {
                EXPECT_EQ(r.status, 1) << fault << " at " << at;
                EXPECT_EQ(r.err.find("history FAME.DB: "), 0u) << fault << " at " << at << ": " << r.err;
            }
            // What another SQLite program finds: the old history or the new.
            copyFiles(work, copy);
            const std::string found = contents(copy.file("FAME.DB"), false);
            EXPECT_TRUE(found == before || found == after) << fault << " at " << at << " left:\n" << found;
            if (!found.empty()) {
                EXPECT_EQ(Database(copy.file("FAME.DB"), true).rows("PRAGMA integrity_check"),
                          std::vector<std::string>{"ok"}) << fault << " at " << at;
            }
            // And the next run mends it.
            const ToolRun next = runTool(args);
            EXPECT_EQ(next.status, 0) << fault << " at " << at << ": " << next.err;
            EXPECT_EQ(contents(work.file("FAME.DB")), after) << fault << " at " << at;
            EXPECT_EQ(names(work.path()), "FAME.DB") << fault << " at " << at;
        }
    }
    // Every call was reached: a run killed at each, a failure of each
    // file call failing the run.
    EXPECT_EQ(killed, calls);
    EXPECT_GE(failed, 20);
    std::printf("a history of %d months: killed at each of its %d calls, %d runs failed by EIO\n", months, calls,
                failed);
}

TEST(HistoryRuns, AKillOrAFailureAtAnySystemCallOfTheFirstRunLeavesNoHistoryOrAWholeOne)
{
    HISTORY_NEEDS_SQLITE();
    std::string why;
    if (!canTrace(why))
        GTEST_SKIP() << why;
    faultEveryCall(0);
}

TEST(HistoryRuns, AKillOrAFailureAtAnySystemCallLeavesTheHistoryAsItWasOrWithTheRunsChange)
{
    HISTORY_NEEDS_SQLITE();
    std::string why;
    if (!canTrace(why))
        GTEST_SKIP() << why;
    faultEveryCall(2);
}

TEST(HistoryRuns, AFullDiskAtTheFirstRunLeavesNoFile)
{
    HISTORY_NEEDS_SQLITE();
    std::string why;
    if (!canTrace(why))
        GTEST_SKIP() << why;
    fixtures::TempDir dir;
    const ToolRun r = runTool(nightArguments(dir.path(), 1),
                              kTraced + "-e trace=pwrite64 -e inject=pwrite64:error=ENOSPC:when=1");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
    EXPECT_EQ(names(dir.path()), "");
}

// A database and a directory the run may not write: as nobody where the
// test is root (root may write anything), else as the test's own user.
TEST(HistoryRuns, WhatTheRunMayNotWriteIsRefusedAndLeftAsItWas)
{
    HISTORY_NEEDS_SQLITE();
    std::string prefix;
    fixtures::TempDir program;
    std::string tool = HISTORY_TOOL;
    if (geteuid() == 0) {
        if (std::system("command -v setpriv >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "setpriv is not installed (Debian: util-linux): a run as root may write anything";
        // A copy nobody may run, wherever the build is.
        tool = program.file("history_tool");
        program.write("history_tool", fileBytes(HISTORY_TOOL));
        chmod(tool.c_str(), 0755);
        chmod(program.path().c_str(), 0755);
        prefix = "setpriv --reuid=65534 --regid=65534 --clear-groups";
    }
    // As root, everything is given to nobody, who runs the tool.
    const uid_t user = geteuid() == 0 ? 65534 : static_cast<uid_t>(-1);
    fixtures::TempDir full, empty;
    ASSERT_EQ(runTool(nightArguments(full.path(), 1)).status, 0);
    ASSERT_EQ(runTool(nightArguments(full.path(), 2)).status, 0);
    for (const fixtures::TempDir* d : {&full, &empty}) {
        ASSERT_EQ(chown(d->path().c_str(), user, user), 0);
        chmod(d->path().c_str(), 0755);
    }
    ASSERT_EQ(chown(full.file("FAME.DB").c_str(), user, user), 0);
    chmod(full.file("FAME.DB").c_str(), 0444);
    const std::string bytes = fileBytes(full.file("FAME.DB"));
    ToolRun r = runTool(nightArguments(full.path(), 3), prefix, tool);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "history FAME.DB: cannot open for writing FAME.DB: Permission denied\n");
    EXPECT_EQ(fileBytes(full.file("FAME.DB")), bytes);
    EXPECT_EQ(names(full.path()), "FAME.DB");
    r = runTool({"count", full.path(), "FAME.DB"}, prefix, tool);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "2\n");

    chmod(empty.path().c_str(), 0555);
    r = runTool(nightArguments(empty.path(), 1), prefix, tool);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "history FAME.DB: cannot make FAME.DB: Permission denied\n");
    EXPECT_EQ(names(empty.path()), "");
    chmod(empty.path().c_str(), 0755);
}

TEST(HistoryRuns, SqliteIsLoadedOnlyWhenAHistoryIsOpened)
{
    HISTORY_NEEDS_SQLITE();
    if (std::string(HISTORY_SQLITE) != "loaded")
        GTEST_SKIP() << "this build links SQLite into its static programs: no library is loaded at run time";
    fixtures::TempDir dir;
    ASSERT_EQ(runTool(nightArguments(dir.path(), 1)).status, 0);
    const ToolRun r = runTool({"loads", dir.path(), "FAME.DB"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "before: no\nafter: yes\n");
}

// The order of a run's writes and syncs, as a disk that loses what was
// not synced would keep them: the journal and its name are on the disk
// before the database is written, the database before the journal goes,
// and the journal's removal (the commit) before the run goes on.
TEST(HistoryRuns, ACommitIsOnTheDiskBeforeTheRunGoesOn)
{
    HISTORY_NEEDS_SQLITE();
    std::string why;
    if (!canTrace(why))
        GTEST_SKIP() << why;
    for (int months : {0, 2}) {
        fixtures::TempDir dir, traces;
        for (int n = 1; n <= months; ++n)
            ASSERT_EQ(runTool(nightArguments(dir.path(), n)).status, 0);
        ASSERT_EQ(runTool(nightArguments(dir.path(), months + 1),
                          "ASAN_OPTIONS=detect_leaks=0 strace -qq -y -s 0 -e trace=openat,pwrite64,fsync,fdatasync,"
                          "unlinkat -o " +
                              quote(traces.file("calls")))
                      .status,
                  0);
        const std::string directory = "<" + dir.path() + ">";
        const std::string db = "<" + dir.file("FAME.DB") + ">";
        const std::string journal = "<" + dir.file("FAME.DB-journal") + ">";
        // What is on the disk, step by step.
        bool journalMade = false, journalSynced = false, journalNamed = false, dbWritten = false;
        bool dbSynced = false, journalGone = false, goneSynced = false, ok = true;
        std::string steps;
        for (const std::string& line : linesOf(traces.read("calls"))) {
            const std::string call = callOf(line);
            const bool onDirectory = line.find(directory + ")") != std::string::npos;
            if (call == "openat" && line.find(journal) != std::string::npos) {
                journalMade = true, journalSynced = journalNamed = false;
            } else if (call == "fsync" && line.find(journal) != std::string::npos) {
                journalSynced = true;
            } else if (call == "fsync" && onDirectory) {
                journalNamed = journalNamed || journalSynced;
                goneSynced = goneSynced || journalGone;
            } else if (call == "pwrite64" && line.find(db) != std::string::npos) {
                ok = ok && journalMade && journalSynced && journalNamed;
                dbWritten = true, dbSynced = false;
            } else if ((call == "fsync" || call == "fdatasync") && line.find(db) != std::string::npos) {
                dbSynced = true;
            } else if (call == "unlinkat" && line.find("\"FAME.DB-journal\"") != std::string::npos) {
                ok = ok && dbWritten && dbSynced;
                journalGone = true;
            } else {
                continue;
            }
            steps += line + "\n";
        }
        EXPECT_TRUE(ok && journalGone && goneSynced) << "a history of " << months << " months:\n" << steps;
    }
}

}  // namespace
