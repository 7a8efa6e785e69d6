// A directory the operator named (the game's), opened once to read files
// in: what a run as root judged is what the files are opened in.
#pragma once

#include <cstdint>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "platform/files.h"
#include "platform/handle.h"
#include "platform/text.h"

namespace platform {

class ReadDirectory {
public:
    ReadDirectory() = default;
    ReadDirectory(const ReadDirectory&) = delete;
    ReadDirectory& operator=(const ReadDirectory&) = delete;
    ~ReadDirectory() { close(); }

    // Opens path; the empty path is the current directory, which is read
    // in as it is (nothing is looked up for it). Empty when it is a
    // directory to read files in; otherwise why not: the system's reason
    // (it does not exist, a directory on the way may not be searched), or
    // "Not a directory". For a run as root also when it is reached through
    // a symbolic link in or below a directory another user may write, or
    // on a file system whose mounter cannot be told (as for a bulletin's
    // directory). A directory that may be searched but not listed is one.
    Message open(const char* path);
#ifndef _WIN32
    // As open(), for a directory files are written in and synced: a real
    // descriptor, able to be synced (the current directory too, as "."),
    // and a directory that may be searched but not listed is refused.
    Message openWhole(const char* path);
    // Its descriptor, while open.
    std::intptr_t handle() const { return handle_; }
#endif
    void close();
    // Opens name in it as InputFile::open() does, never through a symbolic
    // link at name.
    bool openFile(InputFile& file, const char* name, Sharing sharing, Accept accept) const;
    // The place of name in it; invalid when the directory is not open.
    FilePlace placeOf(const char* name) const;

private:
#ifndef _WIN32
    Message open(const char* path, bool whole);
#endif
    bool open_ = false;
    std::intptr_t handle_ = kClosed;  // POSIX: its descriptor, or the current directory's
#ifdef _WIN32
    Path path_;  // its path
#else
    struct stat status_ {};  // its identity, for the places of its files
#endif
};

}  // namespace platform
