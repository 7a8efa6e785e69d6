#include "history_database.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
    if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return "(no regular file)";
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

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

Holder::Holder(const std::string& path, const char* begin)
{
    int toChild[2];
    int fromChild[2];
    // Not inherited by the programs a test starts meanwhile, which would
    // keep the holder from seeing its release.
    if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0)
        return;
    pid_ = fork();
    if (pid_ == 0) {
        close(toChild[1]);
        close(fromChild[0]);
        sqlite3* db = nullptr;
        const bool held = api().open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, "unix") == SQLITE_OK &&
                          api().exec(db, begin, nullptr, nullptr, nullptr) == SQLITE_OK &&
                          api().exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) ==
                              SQLITE_OK;
        const char answer = held ? 'y' : 'n';
        if (write(fromChild[1], &answer, 1) != 1)
            _exit(1);
        char c;
        while (read(toChild[0], &c, 1) < 0) {
        }
        _exit(0);  // the locks go with the process
    }
    close(toChild[0]);
    close(fromChild[1]);
    toChild_ = toChild[1];
    char answer = 'n';
    holding_ = pid_ > 0 && read(fromChild[0], &answer, 1) == 1 && answer == 'y';
    close(fromChild[0]);
}

void Holder::release()
{
    if (pid_ <= 0)
        return;
    close(toChild_);
    int status;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    holding_ = false;
}

}  // namespace historytest
