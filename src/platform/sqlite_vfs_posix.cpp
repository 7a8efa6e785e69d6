// The history's SQLite VFS on Linux (sqlite_vfs.h says what it does):
// opening, looking at and removing the files, and SQLite's randomness,
// sleep and time. The calls on an open file are in sqlite_file_posix.cpp.
#include "platform/sqlite_vfs.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix_io.h"
#include "platform/sqlite_file_posix.h"

namespace platform {

namespace {

using sqlitefile::File;
using sqlitefile::fileOf;
using sqlitefile::kPendingByte;
using sqlitefile::kSharedSize;
using sqlitefile::lockBytes;

// start() stores the object itself in pAppData, which is how these plain functions find their way
// back to it.
SqliteDirectory& ownerOf(sqlite3_vfs* vfs)
{
    return *static_cast<SqliteDirectory*>(vfs->pAppData);
}

const char* kindOf(mode_t mode)
{
    if (S_ISLNK(mode))
        return "is a symbolic link: name the file itself";
    if (S_ISFIFO(mode))
        return "is a FIFO, not a regular file";
    if (S_ISDIR(mode))
        return "is a directory";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "is a device, not a regular file";
    return "is not a regular file";
}

// Refused means that problem() already holds the reason. Missing leaves no message, so that the
// caller can still make the file or try again.
enum class Found { Opened, Missing, Refused };

// The regular file name in the directory, opened; st what it is.
Found openRegular(SqliteDirectory& dir, const char* name, bool writing, int& fd, struct stat& st)
{
    const int directory = dir.directoryHandle();
    if (fstatat(directory, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
        // Only ENOENT lets openFile go on to make the file. After any other error nobody knows
        // what the name holds, so nothing is made there.
        if (errno == ENOENT)
            return Found::Missing;
        dir.failed(name, "look at", errno);
        return Found::Refused;
    }
    if (!S_ISREG(st.st_mode)) {
        dir.refuse(name, kindOf(st.st_mode));
        return Found::Refused;
    }
    fd = posix::openAt(directory, name, (writing ? O_RDWR : O_RDONLY) | O_NOFOLLOW);
    if (fd < 0) {
        dir.failed(name, writing ? "open for writing" : "open", errno);
        return Found::Refused;
    }
    // The look by name and the open are two calls, so a file renamed into place between them would
    // pass the first check unseen. Device and inode of the open descriptor must match what was
    // looked at. From here on st describes the open file, which is what the checks below and the
    // caller need.
    const struct stat seen = st;
    // The first rule broken gives the reason. The last one concerns root's files: mode 0664 & 022
    // leaves 020 and is refused, 0644 & 022 leaves 0 and passes.
    const char* refusal = nullptr;
    if (fstat(fd, &st) != 0 || st.st_dev != seen.st_dev || st.st_ino != seen.st_ino)
        refusal = "was replaced while it was opened";
    else if (st.st_uid != geteuid())
        refusal = "belongs to another user, not to the run's: it is left as it is";
    else if (st.st_nlink != 1)
        refusal = "has other names (hard links): SQLite keeps its journal beside one name only";
    else if (st.st_uid == 0 && (st.st_mode & 022) != 0)
        refusal = "may be written by other users (its group or others may write it): a run as root keeps no "
                  "history another user could have changed";
    if (refusal == nullptr)
        return Found::Opened;
    ::close(fd);
    dir.refuse(name, refusal);
    return Found::Refused;
}

// The database's first bytes through the caller's check.
bool headerPasses(SqliteDirectory& dir, const char* name, int fd)
{
    unsigned char header[100];
    std::size_t got = 0;
    // A read may return less than asked, so the loop goes on until the buffer is full or the file
    // ends. A file of 40 bytes leaves got at 40 and an empty one at 0; the bytes after got are not
    // set, so the check has to keep to got.
    while (got < sizeof header) {
        const ssize_t r = pread(fd, header + got, sizeof header - got, static_cast<off_t>(got));
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0) {
            dir.failed(name, "read", errno);
            return false;
        }
        if (r == 0)
            break;
        got += static_cast<std::size_t>(r);
    }
    Message why;
    if (dir.headerCheck()(header, got, why))
        return true;
    dir.refuse(name, why.c_str());
    return false;
}

// A new file where none is: the database as any new file, with the mode
// 0666 less the umask, its journal with the database's mode. Missing when
// another made one first.
Found makeNew(SqliteDirectory& dir, const char* name, bool database, int& fd, struct stat& st)
{
    // The journal's mode is what openFile recorded for the database, so the database has to be
    // opened first. Of a recorded 0100640 the mask keeps 0640.
    const mode_t mode = database ? 0666 : (dir.database().mode & 0777);
    fd = posix::openAt(dir.directoryHandle(), name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, mode);
    if (fd < 0 && errno == EEXIST)
        return Found::Missing;
    // The umask may take bits from the mode asked for: under 077 a journal meant to be 0640 comes
    // out 0600, and fchmod puts the bits back. The database keeps what the umask left.
    const bool made = fd >= 0 && fstat(fd, &st) == 0 &&
                      (database || (st.st_mode & 0777) == mode || fchmod(fd, mode) == 0);
    if (made)
        return Found::Opened;
    // The message is built first, because close and unlinkat may change errno.
    dir.failed(name, "make", errno);
    if (fd >= 0) {
        ::close(fd);
        // An open descriptor means that O_EXCL made the name just now, so it is removed again and
        // a failed try leaves no empty file behind.
        unlinkat(dir.directoryHandle(), name, 0);
    }
    return Found::Refused;
}

int openFile(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* outFlags)
{
    SqliteDirectory& dir = ownerOf(vfs);
    File& file = fileOf(f);
    // SQLite closes a file through pMethods when it is set, even after a failed open. It stays
    // null until everything has passed, so each failure below has to close fd itself.
    file.base.pMethods = nullptr;
    // Keeps the bits that tell the kind of file, without the access flags: read-write, create and
    // main database together are 0x106, of which 0x100 is left to compare.
    const int kind = flags & 0x000FFF00;
    const bool database = kind == SQLITE_OPEN_MAIN_DB;
    // SQLite passes a null name for a temporary file, so the name is tested before anything reads
    // it.
    if (name == nullptr || (!database && kind != SQLITE_OPEN_MAIN_JOURNAL)) {
        dir.refuse(name != nullptr ? name : "a temporary file",
                   "is a kind of file the history does not keep (only its database and rollback journal)");
        return SQLITE_CANTOPEN;
    }
    if (std::strchr(name, '/') != nullptr) {
        dir.refuse(name, "is not a name in the history's directory");
        return SQLITE_CANTOPEN;
    }
    const bool writing = (flags & SQLITE_OPEN_READWRITE) != 0;
    int fd = -1;
    struct stat st;
    bool made = false;
    // An existing file is tried first. If another run makes the file between this look and
    // makeNew, its file goes through the same checks as any existing one, and made stays false, so
    // that removeIfNewAndEmpty leaves it alone. There is no further round: a file gone once more
    // by then counts as missing.
    Found found = openRegular(dir, name, writing, fd, st);
    if (found == Found::Missing && (flags & SQLITE_OPEN_CREATE) != 0) {
        found = makeNew(dir, name, database, fd, st);
        made = found == Found::Opened;
        if (found == Found::Missing)  // another run made it first
            found = openRegular(dir, name, writing, fd, st);
    }
    if (found == Found::Missing) {
        dir.refuse(name, "is not there");
        if (database)
            dir.noteMissing();
    }
    if (found != Found::Opened)
        return SQLITE_CANTOPEN;
    // A database made just now is checked too, with no bytes to show.
    if (database && !headerPasses(dir, name, fd)) {
        ::close(fd);
        return SQLITE_CANTOPEN;
    }
    // Later calls rely on this record: makeNew takes the journal's mode from it, and
    // removeIfNewAndEmpty recognises the file by its device and inode.
    if (database)
        dir.database() = {true, name, st.st_dev, st.st_ino, st.st_mode, made};
    file.owner = &dir;
    file.fd = fd;
    file.lock = SQLITE_LOCK_NONE;
    file.made = made;
    file.directorySynced = false;
    file.name = name;
    file.base.pMethods = &sqlitefile::methods();
    if (outFlags != nullptr)
        *outFlags = flags;
    return SQLITE_OK;
}

// Removing the journal commits a transaction: the directory is synced
// before the commit is over, whatever SQLite asked.
int deleteFile(sqlite3_vfs* vfs, const char* name, int syncDirectory)
{
    (void)syncDirectory;
    SqliteDirectory& dir = ownerOf(vfs);
    const int directory = dir.directoryHandle();
    struct stat st;
    if (std::strchr(name, '/') != nullptr) {
        dir.refuse(name, "is not a name in the history's directory");
        return SQLITE_IOERR_DELETE;
    }
    if (fstatat(directory, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
        // A file already gone gets a code of its own and leaves problem() as it was, here and
        // after unlinkat, where another process may have been quicker.
        if (errno == ENOENT)
            return SQLITE_IOERR_DELETE_NOENT;
        dir.failed(name, "look at", errno);
        return SQLITE_IOERR_DELETE;
    }
    if (!S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
        dir.refuse(name, "is not the run's own file, so the run does not remove it");
        return SQLITE_IOERR_DELETE;
    }
    if (unlinkat(directory, name, 0) != 0) {
        if (errno == ENOENT)
            return SQLITE_IOERR_DELETE_NOENT;
        dir.failed(name, "remove", errno);
        return SQLITE_IOERR_DELETE;
    }
    // The name is gone by now, but perhaps not yet on the disk. A failed sync is therefore an
    // error, since after a power cut the journal could be back and undo the transaction.
    if (!posix::syncFile(directory)) {
        dir.failed("the history's directory", "sync", errno);
        return SQLITE_IOERR_DIR_FSYNC;
    }
    return SQLITE_OK;
}

// As SQLite's own: an empty regular file is not there (an empty journal
// holds nothing to roll back). Anything else is, so that opening it is
// refused with its reason.
int accessFile(sqlite3_vfs* vfs, const char* name, int flags, int* result)
{
    SqliteDirectory& dir = ownerOf(vfs);
    *result = 0;
    struct stat st;
    // A path with a directory in it is reported as absent and not as an error, with result still
    // 0.
    if (std::strchr(name, '/') != nullptr)
        return SQLITE_OK;
    if (fstatat(dir.directoryHandle(), name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            return SQLITE_OK;
        dir.failed(name, "look at", errno);
        return SQLITE_IOERR_ACCESS;
    }
    if (flags == SQLITE_ACCESS_EXISTS) {
        *result = !S_ISREG(st.st_mode) || st.st_size > 0;
        // This only notes the reason; the answer stays that the file exists. An empty -wal file
        // has already given 0 above and is not noted.
        const std::size_t n = std::strlen(name);
        if (*result && n > 4 && std::strcmp(name + n - 4, "-wal") == 0)
            dir.refuse(name, "is there: another program used the history in WAL mode, which PLORGRAF does not use");
        return SQLITE_OK;
    }
    // AT_EACCESS asks for the effective user, the one whose rights a real open would use.
    const int wanted = flags == SQLITE_ACCESS_READWRITE ? R_OK | W_OK : R_OK;
    *result = S_ISREG(st.st_mode) &&
              faccessat(dir.directoryHandle(), name, wanted, AT_EACCESS | AT_SYMLINK_NOFOLLOW) == 0;
    return SQLITE_OK;
}

int fullPathname(sqlite3_vfs*, const char* name, int size, char* out)
{
    // The name is handed back unchanged, because openFile refuses anything with a '/' and an
    // absolute path would have one. The final zero needs room too: a size of 10 takes at most 9
    // characters.
    const std::size_t n = std::strlen(name);
    if (n >= static_cast<std::size_t>(size))
        return SQLITE_CANTOPEN;
    std::memcpy(out, name, n + 1);
    return SQLITE_OK;
}

// Extensions are never loaded.
void* dlOpen(sqlite3_vfs*, const char*)
{
    return nullptr;
}
void dlError(sqlite3_vfs*, int size, char* out)
{
    if (size > 0)
        out[0] = '\0';
}
void (*dlSym(sqlite3_vfs*, void*, const char*))(void)
{
    return nullptr;
}
void dlClose(sqlite3_vfs*, void*) {}

int randomness(sqlite3_vfs*, int size, char* out)
{
    // Both loops share got, so what the kernel gave is kept and the clock fills only the rest.
    // There byte 6 takes the time shifted by 6 % 4 * 8 = 16 bits.
    std::size_t got = 0;
    while (got < static_cast<std::size_t>(size)) {
        const ssize_t r = getrandom(out + got, static_cast<std::size_t>(size) - got, 0);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            break;
        got += static_cast<std::size_t>(r);
    }
    // Without the kernel's, the time: SQLite's journals need only differ.
    for (; got < static_cast<std::size_t>(size); ++got)
        out[got] = static_cast<char>(std::time(nullptr) >> (got % 4 * 8));
    return size;
}

int sleepFor(sqlite3_vfs*, int microseconds)
{
    // 2500000 microseconds become 2 seconds and 500000 * 1000 = 500000000 nanoseconds, which keeps
    // the second field below the full second that nanosleep rejects.
    struct timespec t = {microseconds / 1000000, microseconds % 1000000 * 1000L};
    // nanosleep writes the time left into t when a signal interrupts it, so the next round sleeps
    // only the rest.
    while (nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
    return microseconds;
}

// SQLite's time: milliseconds since noon of 24 November 4714 BC.
int currentTimeInt64(sqlite3_vfs*, sqlite3_int64* now)
{
    struct timespec t;
    clock_gettime(CLOCK_REALTIME, &t);
    // 1970 began at Julian day 2440587.5. Moving the half day's decimal into the other factor
    // keeps the product whole: 210866760000000 milliseconds.
    constexpr sqlite3_int64 kUnixEpoch = 24405875 * static_cast<sqlite3_int64>(8640000);
    *now = kUnixEpoch + t.tv_sec * static_cast<sqlite3_int64>(1000) + t.tv_nsec / 1000000;
    return SQLITE_OK;
}

int currentTime(sqlite3_vfs* vfs, double* now)
{
    sqlite3_int64 ms;
    // The same clock in days, as a fraction: the start of 1970 gives 2440587.5.
    currentTimeInt64(vfs, &ms);
    *now = static_cast<double>(ms) / 86400000.0;
    return SQLITE_OK;
}

int lastError(sqlite3_vfs*, int, char*)
{
    return 0;
}

}  // namespace

bool SqliteDirectory::start(const Sqlite& api, std::intptr_t directory, CheckHeader check, Message& why)
{
    // SQLite keeps a pointer to vfs_ while it is registered, so an earlier registration has to end
    // before the fields below are overwritten.
    stop();
    // The counter gives each start a name of its own, so that two directories registered at once
    // do not answer to the same one.
    static unsigned started = 0;
    name_ = "plorgraf-directory-";
    name_.appendNumber(static_cast<long>(++started));
    api_ = &api;
    directory_ = directory;
    check_ = check;
    database_ = Database();
    clear();
    vfs_ = {};
    // From version 2 on SQLite uses xCurrentTimeInt64, the whole-number clock.
    vfs_.iVersion = 2;
    // SQLite allocates this many bytes for each file it opens, which is what lets fileOf treat its
    // pointer as a File.
    vfs_.szOsFile = sizeof(File);
    vfs_.mxPathname = kMaxPathLength + 16;
    // This and pAppData point into the object, so it must stay where it is while registered; it
    // cannot be copied for that reason too.
    vfs_.zName = name_.c_str();
    vfs_.pAppData = this;
    vfs_.xOpen = openFile;
    vfs_.xDelete = deleteFile;
    vfs_.xAccess = accessFile;
    vfs_.xFullPathname = fullPathname;
    vfs_.xDlOpen = dlOpen;
    vfs_.xDlError = dlError;
    vfs_.xDlSym = dlSym;
    vfs_.xDlClose = dlClose;
    vfs_.xRandomness = randomness;
    vfs_.xSleep = sleepFor;
    vfs_.xCurrentTime = currentTime;
    vfs_.xGetLastError = lastError;
    vfs_.xCurrentTimeInt64 = currentTimeInt64;
    // The default, so that SQLite's own randomness (a journal's nonce)
    // comes from here too and no file is opened for it (/dev/urandom).
    const int rc = api.vfs_register(&vfs_, 1);
    // After a refusal registered_ is still false, so stop() and the destructor have nothing to
    // undo.
    if (rc != SQLITE_OK) {
        why = Message("SQLite refused the history's file access: ").append(api.errstr(rc));
        return false;
    }
    registered_ = true;
    return true;
}

void SqliteDirectory::stop()
{
    if (registered_)
        api_->vfs_unregister(&vfs_);
    registered_ = false;
}

void SqliteDirectory::refuse(const char* file, const char* why)
{
    // Each new problem replaces the one before, so problem() tells of the latest.
    problem_ = Message(file).append(' ').append(why);
}

void SqliteDirectory::failed(const char* file, const char* call, int error)
{
    problem_ = Message("cannot ").append(call).append(' ').append(file).append(": ").append(std::strerror(error));
}

bool SqliteDirectory::removeIfNewAndEmpty()
{
    if (!database_.known || !database_.made)
        return false;
    // Cleared before the attempt, so a second call does nothing, however this one ends.
    database_.made = false;
    const int directory = directoryHandle();
    const int fd = posix::openAt(directory, database_.name.c_str(), O_RDWR | O_NOFOLLOW);
    if (fd < 0)
        return false;
    // As a writer would, so that no run is inside a transaction of its own
    // on it: a run that opened it meanwhile finds it gone at its next lock
    // (lockShared) instead of writing into a file with no name.
    struct stat st;
    // The lock covers 2 + 510 = 512 bytes: the pending byte, the reserved byte and the readers'
    // range, so any reader or writer makes it fail at once. It comes first in the chain, so that
    // size and identity are judged while no one else can start, and the removal comes last.
    const bool removed = lockBytes(fd, F_WRLCK, kPendingByte, 2 + kSharedSize) && fstat(fd, &st) == 0 &&
                         st.st_dev == database_.device && st.st_ino == database_.inode && st.st_size == 0 &&
                         st.st_nlink == 1 && unlinkat(directory, database_.name.c_str(), 0) == 0;
    ::close(fd);
    // The result tells whether the name was removed, whatever this sync returns.
    if (removed)
        posix::syncFile(directory);
    return removed;
}

}  // namespace platform
