// How SQLite opens the history's files: only as names in one directory,
// through a handle of that directory that the caller opened and judged,
// never by a path of its own. SQLite opens the database and its rollback
// journal (its name and "-journal") by name itself; this VFS is what those
// opens become:
//
//   - a name is one name in the directory: no '/', no link followed
//     (O_NOFOLLOW), so the file opened is the one the judged directory
//     holds;
//   - only a regular file is opened: a symbolic link, a FIFO, a device, a
//     socket or a directory in the place of either file is refused before
//     any open (no open waits or has a device's side effects), and a file
//     swapped in meanwhile is refused after it;
//   - an existing file must be the run's own user's, with no other name,
//     and for a run as root one no one else may write:
//     a journal someone else left is not rolled back into the database, a
//     database another user owns is not written, and a hard link would
//     part the database from its journal (SQLite finds the journal by the
//     name it opened);
//   - a new file is made only where none is (O_EXCL): the database with
//     the mode 0666 less the umask, as the bulletins, and its journal with
//     the database's own mode, so that whoever may read the one may read
//     the other;
//   - the database's first bytes pass the caller's check before SQLite
//     sees the file, so that a file SQLite would change on opening (a
//     foreign database with a journal to roll back, one in WAL mode) is
//     refused untouched;
//   - no other file is opened: no WAL, shared-memory, temporary or
//     super-journal file (the history keeps its temporary data in memory
//     and its journal in DELETE mode), not even /dev/urandom (the VFS is
//     SQLite's default while it is registered, so that SQLite's own
//     randomness comes from getrandom here), and a file is removed only
//     when it is the run's own;
//   - locks are SQLite's own protocol on the database's lock bytes, as
//     open file description locks (F_OFD_SETLK): they meet the POSIX
//     locks of every other SQLite program (the sqlite3 command, a bot) as
//     their own do, and no close of another descriptor drops them;
//   - durability: every sync is an fsync; the first sync of a file made
//     here syncs the directory too, so that the name is on the disk before
//     anything relies on it, and removing the journal, which is what
//     commits a transaction in DELETE mode, syncs the directory before the
//     commit is over.
//
// Linux only (open file description locks, Linux 3.15); the Windows build
// has no history.
#pragma once

#include <cstddef>
#include <cstdint>
#include <sys/types.h>

#include "platform/sqlite_api.h"
#include "platform/text.h"

namespace platform {

class SqliteDirectory {
public:
    // Whether the database's first bytes (n of them: fewer than the
    // header's 100 in a shorter file, none in an empty one) are a database
    // to open; false with the reason in why.
    using CheckHeader = bool (*)(const unsigned char* header, std::size_t n, Message& why);

    SqliteDirectory() = default;
    SqliteDirectory(const SqliteDirectory&) = delete;
    SqliteDirectory& operator=(const SqliteDirectory&) = delete;
    ~SqliteDirectory() { stop(); }

    // Registers the VFS with SQLite under a name of its own (name()), as
    // the default one, for the files of the directory whose handle is given; the handle stays
    // the caller's and must stay open until stop(). False with why.
    bool start(const Sqlite& api, std::intptr_t directory, CheckHeader check, Message& why);
    // Unregisters it; every connection that used it must be closed.
    void stop();
    const char* name() const { return name_.c_str(); }

    // Why an open, a look or a removal was refused, or what the system
    // said of the last failed call, naming the file; empty when none was.
    // Kept until clear().
    const Message& problem() const { return problem_; }
    // Whether the last open of the database found no file there.
    bool missing() const { return missing_; }
    void clear()
    {
        problem_.clear();
        missing_ = false;
    }

    // When this VFS made the database and it is still empty (the first
    // transaction did not commit), removes it: a history that was never
    // written leaves no file. False when it was not removed.
    bool removeIfNewAndEmpty();

    // For the VFS's own calls (sqlite_vfs_posix.cpp, sqlite_file_posix.cpp).
    struct Database {
        bool known = false;  // the database was opened
        Path name;
        dev_t device = 0;
        ino_t inode = 0;
        mode_t mode = 0;
        bool made = false;  // by this VFS
    };
    int directoryHandle() const { return static_cast<int>(directory_); }
    Database& database() { return database_; }
    CheckHeader headerCheck() const { return check_; }
    void refuse(const char* file, const char* why);
    void failed(const char* file, const char* call, int error);
    void noteMissing() { missing_ = true; }

private:
    sqlite3_vfs vfs_ = {};
    const Sqlite* api_ = nullptr;
    std::intptr_t directory_ = -1;
    CheckHeader check_ = nullptr;
    Text<32> name_;
    Database database_;
    Message problem_;
    bool missing_ = false;
    bool registered_ = false;
};

}  // namespace platform
