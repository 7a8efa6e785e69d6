// The history's SQLite files once open, on Linux: what the VFS
// (sqlite_vfs_posix.cpp) and the file's own calls (sqlite_file_posix.cpp)
// share. Internal to src/platform.
#pragma once

#include <sys/types.h>

#include "platform/sqlite_vfs.h"

namespace platform {
namespace sqlitefile {

// The bytes SQLite locks, the same in every SQLite on POSIX: the byte a
// writer takes to keep new readers out, the one that marks the writer, and
// the range every reader holds (the lock-byte page at 1 GiB, never data).
constexpr off_t kPendingByte = 0x40000000;
constexpr off_t kReservedByte = kPendingByte + 1;
constexpr off_t kSharedFirst = kPendingByte + 2;
constexpr off_t kSharedSize = 510;

struct File {
    sqlite3_file base;  // first: all SQLite sees
    SqliteDirectory* owner;
    int fd;
    int lock;                // SQLITE_LOCK_*
    bool made;               // made by this VFS
    bool directorySynced;    // its name is on the disk
    Text<kMaxPathLength + 16> name;
};

inline File& fileOf(sqlite3_file* f)
{
    return *reinterpret_cast<File*>(f);
}

// The calls SQLite makes on an open File.
const sqlite3_io_methods& methods();

// A lock on bytes of the file, held by its open file description (they
// meet other processes' POSIX locks, and no close of another descriptor
// drops them); false with errno (EAGAIN: another holds a lock in the way).
bool lockBytes(int fd, short type, off_t start, off_t length);

}  // namespace sqlitefile
}  // namespace platform
