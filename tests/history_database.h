// What the history's tests share: the database read and written with the
// test's own SQL, through SQLite's own file access (the "unix" VFS, POSIX
// locks: as the sqlite3 command or a bot), never through the history;
// a directory's handle; another process holding the database.
#pragma once

#include "history/sqlite_history.h"
#include "history_scenario.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace historytest {

// SQLite's calls, or a skip of the test with the reason (a build that
// loads the library, where it is not installed).
#define HISTORY_NEEDS_SQLITE()                                   \
    do {                                                         \
        std::string why_;                                        \
        if (historytest::api(why_) == nullptr)                   \
            GTEST_SKIP() << why_;                                \
    } while (0)
const platform::Sqlite* api(std::string& why);
const platform::Sqlite& api();

// A connection of the test's own.
class Database {
public:
    explicit Database(const std::string& path, bool readOnly = false);
    ~Database();
    bool ok() const { return db_ != nullptr; }
    const std::string& error() const { return error_; }
    // Every row as its columns joined by '|', NULL as "NULL"; a failure as
    // one row "error: ...".
    std::vector<std::string> rows(const std::string& sql);
    // True when every statement ran.
    bool exec(const std::string& sql);

private:
    sqlite3* db_ = nullptr;
    std::string error_;
};

// A directory's handle, closed at the end.
class DirectoryHandle {
public:
    explicit DirectoryHandle(const std::string& path);
    ~DirectoryHandle();
    std::intptr_t handle() const { return fd_; }

private:
    int fd_;
};

// The bytes of the regular file at path (a FIFO is not opened).
std::string fileBytes(const std::string& path);
// The names in a directory, sorted, blank-separated.
std::string names(const std::string& directory);

// Another SQLite program (tests/history_tool.cpp, with SQLite's own file
// access) that holds the database: "BEGIN" and a read (a reader),
// "BEGIN IMMEDIATE" (a writer: readers go on) or "BEGIN EXCLUSIVE"
// (nobody else reads or writes), until release().
class Holder {
public:
    Holder(const std::string& path, const char* begin);
    ~Holder() { release(); }
    // Whether it holds it now.
    bool holding() const { return holding_; }
    void release();

private:
    int pid_ = -1;
    int toChild_ = -1;
    bool holding_ = false;
};

// The shell command that runs the test program history_tool (under the
// build's emulator where there is one), its arguments quoted.
std::string toolCommand(const std::vector<std::string>& args, const std::string& tool = HISTORY_TOOL);
std::string quote(const std::string& text);

// Starts a shell command in the background, its standard input from the
// pipe whose writing end is given back in toChild (-1: /dev/null), its
// standard output to the file out or, with fromChild, to a pipe whose
// reading end is given back there. The process, or -1.
int startCommand(const std::string& command, int* toChild, const std::string& out, int* fromChild = nullptr);

}  // namespace historytest
