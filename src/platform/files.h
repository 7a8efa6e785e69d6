// File access for PLORGRAF: reading the game's files, and replacing
// bulletins so that a reader only ever sees a whole one. This is the only
// place that knows how the host opens, locks, reads and writes files.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/byte_buffer.h"
#include "platform/decision.h"
#include "platform/file_system.h"
#include "platform/handle.h"
#include "platform/replacement.h"
#include "platform/text.h"

namespace platform {

// Puts the process in a state where no file it opens can be mistaken for
// standard input, output or error (any of them that is closed is opened on
// the null device), and where a reader that went away or a file size limit
// is an error of a write instead of a signal that kills the run. False when
// one of the three is closed and the null device cannot be opened: the run
// must then end at once, writing nothing, since the next file it opened
// would take that descriptor.
bool prepareProcess();

// The current directory, for messages; empty when it cannot be told.
Message currentDirectory();
// True for a path that starts from the current directory.
bool isRelativePath(const char* path);

// Anything bytes can be read from, a little at a time.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Fills up to n bytes of buf; returns the count delivered, 0 at the end,
    // -1 on a read error.
    virtual long read(char* buf, std::size_t n) = 0;
};

// Anything bytes can be written to.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    // Writes all n bytes; false when any of them could not be written.
    virtual bool writeAll(const char* data, std::size_t n) = 0;
};

// Who else may open a file while we hold it.
enum class Sharing {
    DenyNone,          // no restriction: the game may go on using it
    DenyReadWrite,     // exclusive: an open fails while another process holds it
};

// Which files an open accepts.
enum class Accept {
    // Whatever the path leads to, links followed: a file the operator names.
    AnyFile,
    // A regular file named by itself: a symbolic link, a FIFO, a device or a
    // directory is refused, so nobody can plant one to steer what is read,
    // and no open or read waits for a writer.
    RegularFileOnly,
};

// A file opened for reading only, in binary: no byte is translated.
// Opening never creates, changes or truncates the file.
class InputFile : public ByteSource {
public:
    InputFile() = default;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile() override { close(); }

    // False when the file is missing, not readable, a directory, not what
    // accept allows, or (with DenyReadWrite) held by another process;
    // error() then says why, and failedForTheMachine() whether it was none
    // of these but the machine's trouble (an I/O error, no descriptor or
    // memory left).
    bool open(const char* path, Sharing sharing, Accept accept = Accept::AnyFile);
#ifndef _WIN32
    // As open(), for the file name in the open directory directory, never
    // through a symbolic link at name: the directory judged is the one
    // read in.
    bool openIn(std::intptr_t directory, const char* name, Sharing sharing, Accept accept = Accept::AnyFile);
#endif
    bool failedForTheMachine() const { return machineFailure_; }
    bool isOpen() const { return handle_ != kClosed; }
    // The host's handle while open, to look at the very file read.
    std::intptr_t handle() const { return handle_; }
    // Reads until n bytes came or the file ended: the count delivered, 0 at
    // the end. -1 on a read error (error() says why), or when not open.
    long read(char* buf, std::size_t n) override;
    // Back to byte 0: false, with error() saying why, when the position
    // could not be set; nothing when not open.
    bool rewind();
    // Nothing when not open.
    void close();
    // The system's reason for the last failed open or read; empty if none.
    const Message& error() const { return error_; }

private:
    std::intptr_t handle_ = kClosed;
    bool machineFailure_ = false;
    Message error_;
};

// Where a file is: its directory and its name there. Two paths that lead to
// the same directory and name are the same place, whether or not a file is
// there now.
struct FilePlace {
    bool valid = false;
    std::uint64_t device = 0;   // of the directory
    std::uint64_t inode = 0;    // of the directory
    Path name;
    // The directory's file system takes names that differ only in case for
    // one name (FAT, exFAT, a case-folding ext4 directory, Windows). The
    // run takes them for one name everywhere (samePlace).
    bool foldsCase = false;
    // The names given to the file system lose their trailing blanks and
    // dots: Windows opens "S.ANS", "S.ANS." and "S.ANS  " as one file.
    bool dropsTrailingBlanksAndDots = false;
    // The file there when there is one.
    bool exists = false;
    std::uint64_t fileDevice = 0;
    std::uint64_t fileInode = 0;
};
// The place of path; invalid when its directory cannot be found or the
// path is longer than kMaxPathLength.
FilePlace placeOf(const char* path);
// The places of n paths at once; paths in the same directory as the one
// before them cost one look at the file each.
void placesOf(const char* const* paths, int n, FilePlace* places);
// True when both name one file: the same directory and name (spelt in
// another case of the letters A to Z, as DOS took them, on every file
// system; with trailing blanks and dots, where the names lose them), or
// the same existing file under two names.
bool samePlace(const FilePlace& a, const FilePlace& b);
// True when they are one file for their names alone, spelt in two cases.
bool differInCaseOnly(const FilePlace& a, const FilePlace& b);
// What a message adds when they do.
constexpr const char* kCaseNote = " (names that differ only in the case of their letters are one file)";

// Whether another program holds the open file's lock (the one a run takes
// on a bulletin, its directory and the all-time file), told without taking
// it, so that a run at that moment is not stood in the way of: from the
// kernel's table of locks. Unknown where the table cannot be read (no
// /proc, Windows). (The host's FileSystem::holding() for a bulletin.)
Holding heldByAnotherProgram(std::intptr_t handle);
// Whether that table can be read here.
bool lockTableReadable();

// What a bulletin is opened for. Checking opens it as a run would and
// tells the same failures, but changes nothing and stands in no run's way:
// no new file is made (whether the directory takes one is asked of the
// system instead), nothing is removed, and no lock is taken: whether
// another program holds one is told by FileSystem::holding().
enum class OpenFor { Writing, Checking };

// A bulletin of the run. It is opened, and an existing file and its
// directory held exclusively, before anything is written. Where the
// bulletin can be replaced (a new file can be made beside it and renamed
// over it), what is written goes to a new file that takes the bulletin's
// name only in putInPlace(); until then the old bulletin stays as it was,
// and a run that fails or is stopped leaves nothing of the new one.
//
// Two kinds of bulletin are written in place instead: a character device
// (never truncated, line-buffered), and a file that cannot be replaced (it
// has more than one hard link, so that every name shows the new bulletin;
// its directory refuses new files or a rename over it; it is a mount
// point). Such a file is rewritten whole from what was written, after
// every other bulletin took its name.
//
// Every step goes through a FileSystem (file_system.h): the host's, or one
// a test gives; the files of one putInPlace() share theirs.
class BulletinFile : public ByteSink {
public:
    BulletinFile();
    explicit BulletinFile(FileSystem& fs) : fs_(&fs) {}
    BulletinFile(const BulletinFile&) = delete;
    BulletinFile& operator=(const BulletinFile&) = delete;
    ~BulletinFile() override { discard(); }

    // False for an invalid name or directory, a symbolic link, anything but
    // a regular file or a character device, a file that may not be written,
    // one that another process holds, a directory another run holds, or a
    // new bulletin whose directory refuses new files; error() then says
    // why. earlier are the run's bulletins opened before it: one in the
    // same directory shares its hold on it. (open_plan.cpp has the steps.)
    bool open(const char* path, const BulletinFile* const* earlier = nullptr, int earlierCount = 0,
              OpenFor purpose = OpenFor::Writing);
    bool isOpen() const { return open_; }
    const FilePlace& place() const { return place_; }
    bool isCharDevice() const { return r_.kind == Replacement::Kind::Device; }
    // A file that cannot be replaced and is rewritten in place, last.
    bool writtenInPlace() const { return r_.kind == Replacement::Kind::InPlace; }
    // Why, when it is.
    Why whyInPlace() const { return r_.why; }
    bool writeAll(const char* data, std::size_t n) override;

    // Puts every written bulletin of the run in place, all or none, and
    // lets every file go (commit.h says in which steps), after removing
    // what killed runs left in their directories (sweep.h). Any number of
    // files, of any kind: an output the run adds is one more entry of
    // files. On a failure false, with failed the index of the bulletin
    // whose error() says why.
    static bool putInPlace(BulletinFile* const* files, int n, int& failed);
    // Removes whatever of the new file there is, and lets the old one go.
    void discard();
    // A file of this output's that a removal could not remove (its old
    // file swapped out under a temporary name, or its new one), as the
    // line that tells the operator of it; empty when there is none.
    Message leftover() const;
    // The system's reason for the last failure; empty if none.
    const Message& error() const { return r_.error; }
    // The system's error number behind error() (POSIX errno values: ENOENT
    // when the bulletin's directory is not there, EACCES when it may not be
    // written), 0 when error() is none of the system's own.
    int errorCode() const { return errorCode_; }

private:
    bool fail(std::string_view why, int code = 0);
    bool fail(const Failure& failed) { return fail(failed.why, failed.code); }
    // The steps of open(), in open_plan.cpp.
    bool reachDirectory(const OutputName& name, const BulletinFile* const* earlier, int earlierCount,
                        const BulletinFile*& holder);
    bool holdDirectory(const BulletinFile* const* earlier, int earlierCount, const BulletinFile* holder);
    bool lockDirectory();
    bool lockOldFile();
    bool holdOldFile(const char* path, const OutputName& name, const FileFacts& seen);
    bool startNewFile(const char* path, ObservedOutput seen, const Path& directory);
    bool refuse(const Decision& d, const char* path, const ObservedOutput& seen, std::string_view systemReason,
                const Path& directory);
    ObservedOutput observed(const FileFacts* file) const;

    FileSystem* fs_;
    bool open_ = false;
    FilePlace place_;
    Replacement r_;
    int errorCode_ = 0;
    bool checking_ = false;         // opened for OpenFor::Checking
    bool directoryLocked_ = false;  // this run holds the directory's lock
    bool unlisted_ = false;         // a directory the run may enter and write but not list
    // The directory as it was named and looked at (its mode and owner, the
    // size of its listing), and whether this run holds it (an earlier
    // bulletin named the same way shares it).
    Path directoryPath_;
    Owned directoryOwned_;
    std::uint64_t directoryListing_ = 0;
    bool directoryHeld_ = false;
};

}  // namespace platform
