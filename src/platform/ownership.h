// Who besides root can change what a root run reads and writes. A run as
// root writes wherever its configuration says, so it reads only a
// configuration that nobody else can change, writes and reads no file with
// other names, and follows no symbolic link in a directory another user may
// write. A run as any other user is not steered by anyone it could not be
// steered by anyway, and none of this applies to it (nor on Windows, which
// has no root). A file system another user mounted (FUSE: bindfs, sshfs)
// is that user's, whatever owners and modes it shows: everything on it
// counts as writable by that user.
#pragma once

#include <cstdint>

#include "platform/files.h"
#include "platform/text.h"

namespace platform {

// True when the process runs with root's rights (effective user 0).
bool runsAsRoot();

// Opens the configuration at path for reading into file. For a run as
// root, first judges every directory from / down to it (and, for a link,
// the link's own directories), then the file through the descriptor it is
// read from: when another user could change it, file stays closed and the
// refusal says who, why and what to do. Empty otherwise; an open that
// failed shows in file.error() as always. With asRoot, any user's process
// judges the configuration as a root run would (the configuration check).
Message openConfiguration(InputFile& file, const char* path, bool asRoot = runsAsRoot());

// Opens the file at path for reading, as a run as root reads a file the
// operator names to be read (plorgraf-preview's bulletin): in a directory
// another user may write, not through a symbolic link at its last name nor
// when it has other names, and below one, through no link at all. The
// refusal, or empty; an open that failed shows in file.error().
Message openToRead(InputFile& file, const char* path);

#ifndef _WIN32
// The directory of a bulletin, opened for a run as root without following
// a symbolic link in or below a directory another user may write; links
// where only root can write are followed. The descriptor, or -1 with the
// reason in why and the system's error number in error (0 for a refusal).
std::intptr_t openBulletinDirectory(const char* directory, Message& why, int& error);

// Why a root run does not write (verb "writes") or read ("reads") the file
// at path, which has links names.
Message otherNamesReason(const char* path, unsigned long links, const char* verb);
#endif

}  // namespace platform
