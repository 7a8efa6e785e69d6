// What the POSIX file layer's files share: descriptors, opens that never
// wait, whole writes, paths split into directory and name. Internal to
// src/platform.
#pragma once

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/handle.h"
#include "platform/text.h"

namespace platform {
namespace posix {

inline int fdOf(std::intptr_t handle)
{
    return static_cast<int>(handle);
}

inline void closeHandle(std::intptr_t& handle)
{
    if (handle != kClosed) {
        ::close(fdOf(handle));
        handle = kClosed;
    }
}

inline const char* reason()
{
    return std::strerror(errno);
}

// Every open is non-blocking: a FIFO with nobody at the other end must not
// hang an unattended run, and O_NONBLOCK changes nothing for the reads and
// writes of a regular file.
int openAt(int dir, const char* path, int flags, mode_t mode = 0);

// A device is written like a file: a write waits until the device took it.
void makeBlocking(int fd);

// All n bytes, or false with errno set.
bool writeWhole(int fd, const char* data, std::size_t n);

// A path as its directory and the name in it; false, with errno set, for
// a path too long to be kept.
struct SplitPath {
    Path directory;
    Path name;
};
bool split(const char* path, SplitPath& p);

// locks_posix.cpp: an exclusive flock that does not wait; false with errno
// set (EWOULDBLOCK: another holds it).
bool lockExclusive(int fd);
// Whether a failed lock means the file system locks nothing.
bool locksNothing(int error);
// Syncs that wait for the disk, and the start of a file's way there.
bool syncFile(int fd);
void startSyncing(int fd);

// temporaries_posix.cpp: a fresh ".plorgraf-" name drawn at random.
Text<32> newTempName();

// access_posix.cpp: the old file's owner, group, ACL, attributes and mode
// on the new one (Refused: the file system or the process's rights do not
// let it have all of them; Failed, with errno: the machine failed); the
// mode again (a write clears set-ID bits); a named new file's mode from its
// directory.
enum class Access { Given, Refused, Failed };
Access giveOldAccess(int from, int to, mode_t mode, uid_t owner, gid_t group);
bool setMode(int fd, mode_t mode);
bool giveNewFileMode(int fd, int dir);

}  // namespace posix
}  // namespace platform
