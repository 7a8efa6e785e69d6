/*
 * Runs the tests' own SQL against a database file and starts shell commands as child processes, so
 * that a result can be checked and a lock held from outside the code under test. SQLite is reached
 * through one table of calls, which aborts the process when the library is absent, so a test has
 * to check for it first. Failures come back as values: a null connection with its message kept, a
 * row of text, or a pid of -1. Holding a database joins both halves: a quoted tool command is
 * spawned with two pipes, one to hear that the lock is taken, the other to end it.
 */
#include "history_database.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace historytest {

const platform::Sqlite* api(std::string& why)
{
    platform::Message reason;
    const platform::Sqlite* a = platform::sqlite(reason);
    why = reason.c_str();
    return a;
}

const platform::Sqlite& api()
{
    std::string why;
    const platform::Sqlite* a = api(why);
    if (a == nullptr)
        std::abort();  // HISTORY_NEEDS_SQLITE() comes first
    return *a;
}

Database::Database(const std::string& path, bool readOnly)
{
    const int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    // SQLite usually hands back a connection even when the open fails: its message is copied
    // before the close frees it, and the null left behind is what ok() and the queries test.
    if (api().open_v2(path.c_str(), &db_, flags, "unix") != SQLITE_OK) {
        error_ = api().errmsg(db_);
        api().close(db_);
        db_ = nullptr;
    }
}

Database::~Database()
{
    if (db_ != nullptr)
        api().close(db_);
}

// Only the first statement in sql is run. No rows give an empty vector, and a failure midway adds
// its error row after the rows already read.
std::vector<std::string> Database::rows(const std::string& sql)
{
    std::vector<std::string> out;
    if (db_ == nullptr)
        return {"error: " + error_};
    sqlite3_stmt* s = nullptr;
    if (api().prepare_v2(db_, sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
        return {std::string("error: ") + api().errmsg(db_)};
    int code;
    while ((code = api().step(s)) == SQLITE_ROW) {
        std::string row;
        for (int c = 0; c < api().column_count(s); ++c) {
            const unsigned char* text = api().column_text(s, c);
            // Columns 7, NULL and x give "7|NULL|x".
            row += (c > 0 ? "|" : "") + std::string(text == nullptr ? "NULL" : reinterpret_cast<const char*>(text));
        }
        out.push_back(row);
    }
    if (code != SQLITE_DONE)
        out.push_back(std::string("error: ") + api().errmsg(db_));
    api().finalize(s);
    return out;
}

bool Database::exec(const std::string& sql)
{
    if (db_ == nullptr)
        return false;
    // SQLite stops at the first failing statement; earlier ones keep their effect unless a
    // transaction is open.
    if (api().exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK)
        return true;
    error_ = api().errmsg(db_);
    return false;
}

DirectoryHandle::DirectoryHandle(const std::string& path) : fd_(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}

DirectoryHandle::~DirectoryHandle()
{
    if (fd_ >= 0)
        close(fd_);
}

std::string fileBytes(const std::string& path)
{
    struct stat st;
    // lstat does not follow links, so a symbolic link is reported as no regular file too.
    if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return "(no regular file)";
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Hidden files are included, so a leftover of any name shows. A directory that cannot be opened
// gives "", like an empty one.
std::string names(const std::string& directory)
{
    std::vector<std::string> all;
    if (DIR* d = opendir(directory.c_str())) {
        while (dirent* e = readdir(d)) {
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                all.push_back(e->d_name);
        }
        closedir(d);
    }
    std::sort(all.begin(), all.end());
    std::string out;
    for (const std::string& n : all)
        out += (out.empty() ? "" : " ") + n;
    return out;
}

std::string quote(const std::string& text)
{
    std::string q = "'";
    // A quote cannot be escaped inside single quotes, so it closes them, adds \' and reopens: it's
    // becomes 'it'\''s'.
    for (char c : text)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::string toolCommand(const std::vector<std::string>& args, const std::string& tool)
{
    const std::string emulator = PLORGRAF_EMULATOR;
    // The emulator stays unquoted, so the shell splits off any arguments it carries.
    std::string command = (emulator.empty() ? "" : emulator + " ") + quote(tool);
    for (const std::string& a : args)
        command += " " + quote(a);
    return command;
}

int startCommand(const std::string& command, int* toChild, const std::string& out, int* fromChild)
{
    int in[2] = {-1, -1};
    int back[2] = {-1, -1};
    // Not inherited by the programs a test starts meanwhile, which would
    // keep a child from seeing its input end.
    if ((toChild != nullptr && pipe2(in, O_CLOEXEC) != 0) || (fromChild != nullptr && pipe2(back, O_CLOEXEC) != 0))
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (toChild != nullptr)
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    else
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (fromChild != nullptr)
        posix_spawn_file_actions_adddup2(&actions, back[1], 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // With exec the program replaces the shell, so the pid returned is its own and waitpid reports
    // its status. The command must therefore be a single one.
    const std::string shell = "exec " + command;
    char* argv[] = {const_cast<char*>("sh"), const_cast<char*>("-c"), const_cast<char*>(shell.c_str()), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, "/bin/sh", &actions, nullptr, argv, environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    if (toChild != nullptr) {
        close(in[0]);
        *toChild = in[1];
    }
    if (fromChild != nullptr) {
        // While the parent kept this writing end open, a read would never see the end of a child
        // that exited silently.
        close(back[1]);
        *fromChild = back[0];
    }
    return pid;
}

Holder::Holder(const std::string& path, const char* begin)
{
    int fromChild = -1;
    pid_ = startCommand(toolCommand({"hold", path, begin}), &toChild_, "", &fromChild);
    char answer[8] = {};
    // Blocks until the tool answers or exits; exiting first reads 0 bytes, which counts as not
    // holding.
    holding_ = pid_ > 0 && read(fromChild, answer, 5) == 5 && std::string(answer, 5) == "held\n";
    close(fromChild);
}

void Holder::release()
{
    if (pid_ <= 0)
        return;
    // Closing comes before waiting, as the end of its input is what lets the tool finish. Once
    // waitpid returns the process is gone and its locks with it; pid_ at -1 makes a second call,
    // or the destructor's, do nothing.
    close(toChild_);
    int status;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    holding_ = false;
}

}  // namespace historytest
