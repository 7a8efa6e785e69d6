// Windows file access. DOS's sharing modes are Windows's own: "deny read
// and write" is a share mode of 0, which refuses every other open while
// the file is held, and "deny none" lets every other open through. Here:
// the places of paths and the game's files for reading; a run's bulletins
// are opened by the plan in open_plan.cpp, through the steps of
// file_system_win32.cpp.
#include "platform/files.h"

#include "platform/temporaries.h"
#include "platform/win32_io.h"

#include <cstring>
#include <string>

namespace platform {

using namespace win32;

namespace {

FilePlace placeIn(const SplitPath& p)
{
    FilePlace place;
    HANDLE dir = openForQuery(directoryOf(p.prefix));
    if (dir == INVALID_HANDLE_VALUE)
        return place;
    const bool found = identityOf(dir, place.device, place.inode);
    const DWORD code = GetLastError();
    CloseHandle(dir);
    if (!found) {
        SetLastError(code);
        return place;
    }
    place.valid = true;
    place.name = p.name;
    place.foldsCase = true;
    place.dropsTrailingBlanksAndDots = true;
    HANDLE file = openForQuery(p.prefix + p.name);
    if (file != INVALID_HANDLE_VALUE) {
        place.exists = identityOf(file, place.fileDevice, place.fileInode);
        CloseHandle(file);
    }
    return place;
}

// The failures of an open that are the file's own (not there, refused,
// held): a score file's message and default. Any other is the machine's.
bool theFilesOwnFailure(DWORD code)
{
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_CANT_ACCESS_FILE:
        return true;
    default:
        return false;
    }
}

}  // namespace

// Windows hands a process no descriptors to mix up and has no signals
// for a write to a closed pipe: a failed write is reported as one.
bool prepareProcess()
{
    return true;
}

FilePlace placeOf(const char* path)
{
    return placeIn(split(path));
}

void placesOf(const char* const* paths, int n, FilePlace* places)
{
    for (int i = 0; i < n; ++i)
        places[i] = placeOf(paths[i]);
}

bool InputFile::open(const char* path, Sharing sharing, Accept accept)
{
    close();
    error_.clear();
    machineFailure_ = false;
    const DWORD share = sharing == Sharing::DenyNone
                            ? FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE
                            : 0;
    const bool regularOnly = accept == Accept::RegularFileOnly;
    bool linked = false;
    HANDLE h = regularOnly ? openExisting(path, GENERIC_READ, share, linked)
                           : CreateFileW(widen(path).c_str(), GENERIC_READ, share, nullptr,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        switch (whyRefused(path)) {
        case Refused::Directory:
            error_ = kIsDirectory;
            break;
        case Refused::Link:
            error_ = regularOnly ? "A symbolic link" : reason();
            break;
        case Refused::Other:
            machineFailure_ = !theFilesOwnFailure(GetLastError());
            error_ = reason();
            break;
        }
        return false;
    }
    if (linked)
        error_ = "A symbolic link";
    else if (regularOnly && GetFileType(h) != FILE_TYPE_DISK)
        error_ = "Not a regular file";
    if (!error_.empty()) {
        CloseHandle(h);
        return false;
    }
    handle_ = valueOf(h);
    return true;
}

long InputFile::read(char* buf, std::size_t n)
{
    if (!isOpen())
        return -1;
    std::size_t got = 0;
    while (got < n) {
        DWORD want = n - got > 0x10000000 ? 0x10000000 : static_cast<DWORD>(n - got);
        DWORD came = 0;
        if (!ReadFile(handleOf(handle_), buf + got, want, &came, nullptr)) {
            const DWORD code = GetLastError();
            if (code == ERROR_BROKEN_PIPE || code == ERROR_HANDLE_EOF)
                break;  // the writer is gone: the end
            error_ = reasonFor(code);
            return -1;
        }
        if (came == 0)
            break;
        got += came;
    }
    return static_cast<long>(got);
}

bool InputFile::rewind()
{
    if (!isOpen() || SetFilePointer(handleOf(handle_), 0, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER)
        return true;
    error_ = "The position could not be set";
    return false;
}

void InputFile::close()
{
    closeHandle(handle_);
}

// A console's Ctrl-C ends the process without a chance to clean up either
// way; a new file left by it is one of the names a later run may meet.
StopSignalHold::StopSignalHold() {}
StopSignalHold::~StopSignalHold() {}
void watchForStopSignals() {}

Message currentDirectory()
{
    char path[Message::kCapacity + 1];
    const DWORD n = GetCurrentDirectoryA(sizeof path, path);
    return n > 0 && n < sizeof path ? Message(path) : Message();
}

bool isRelativePath(const char* path)
{
    // C:\x, \x and \\server\share start elsewhere; C:x is the drive's
    // current directory, which the message names no better.
    const bool drive = ((path[0] | 0x20) >= 'a' && (path[0] | 0x20) <= 'z') && path[1] == ':';
    return !(path[0] == '\\' || path[0] == '/' || (drive && (path[2] == '\\' || path[2] == '/')));
}

}  // namespace platform
