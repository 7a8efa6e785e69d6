// Windows file access. DOS's sharing modes are Windows's own: "deny read
// and write" is a share mode of 0, which refuses every other open while
// the file is held, and "deny none" lets every other open through.
//
// A bulletin is never rewritten where callers read it. The old one is held
// with a share mode of 0, so that no other program opens it while the run
// lasts (one that already has it open makes the open fail), and the new one
// is written to a file of its own in the same directory, named
// ".plorgraf-" and eight letters. That file is flushed to the disk and
// closed, the old one let go, and MoveFileExW puts the new one over the old
// name in one step. A bulletin whose directory refuses new files is
// rewritten in place, after every other took its name. No directory is
// held: two runs that create bulletins at the same moment may mix them. Windows has no call that syncs a
// directory: the file system's own journal keeps the rename, and
// MOVEFILE_WRITE_THROUGH makes the call wait until it is done.
#include "platform/files.h"

#include "platform/commit.h"
#include "platform/decision.h"
#include "platform/file_system.h"

#include <windows.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>

namespace platform {

namespace {

HANDLE handleOf(std::intptr_t h)
{
    return reinterpret_cast<HANDLE>(h);
}

std::intptr_t valueOf(HANDLE h)
{
    return h == INVALID_HANDLE_VALUE ? kClosed : reinterpret_cast<std::intptr_t>(h);
}

void closeHandle(std::intptr_t& handle)
{
    if (handle != kClosed) {
        CloseHandle(handleOf(handle));
        handle = kClosed;
    }
}

// The configuration's paths are in the system's code page.
std::wstring widen(std::string_view s)
{
    if (s.empty())
        return std::wstring();
    int n = MultiByteToWideChar(CP_ACP, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring w(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_ACP, 0, s.data(), static_cast<int>(s.size()), &w[0], n);
    return w;
}

const char kNameTooLong[] = "File name too long";

// The reason for a failure: the common ones in the same words as on other
// systems, the rest in the system's own.
std::string reasonFor(DWORD code)
{
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return "No such file or directory";
    case ERROR_ACCESS_DENIED:
        return "Permission denied";
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return "Held by another program";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return "No space left on device";
    case ERROR_FILENAME_EXCED_RANGE:
        return kNameTooLong;
    default:
        break;
    }
    char* text = nullptr;
    DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                 FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string why = n > 0 && text != nullptr ? std::string(text, n) : std::string();
    if (text != nullptr)
        LocalFree(text);
    while (!why.empty() && std::strchr("\r\n. ", why.back()) != nullptr)
        why.pop_back();
    return why.empty() ? "Error " + std::to_string(code) : why;
}

std::string reason()
{
    return reasonFor(GetLastError());
}

const char kIsDirectory[] = "Is a directory";

bool isSeparator(char c)
{
    return c == '\\' || c == '/';
}

// A path as what goes before the name (its directory, with the separator
// or drive that ends it; empty for the current directory) and the name.
struct SplitPath {
    std::string prefix;
    std::string name;
};
SplitPath split(const std::string& path)
{
    std::size_t at = path.size();
    while (at > 0 && !isSeparator(path[at - 1]))
        --at;
    if (at == 0 && path.size() >= 2 && path[1] == ':')
        at = 2;  // "C:NAME": the current directory of drive C
    return {path.substr(0, at), path.substr(at)};
}

// The directory a prefix names, as something that opens.
std::string directoryOf(const std::string& prefix)
{
    if (prefix.empty())
        return ".";
    if (prefix.back() == ':')
        return prefix + ".";
    std::string dir = prefix.substr(0, prefix.size() - 1);
    // "\" and "C:\" keep their separator: they are the root.
    if (dir.empty() || dir.back() == ':' || isSeparator(dir.back()))
        return prefix;
    return dir;
}

// Opens anything, a directory too, asking for no access, so that a file
// another program holds exclusively still answers who it is.
HANDLE openForQuery(const std::string& path)
{
    return CreateFileW(widen(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

bool identityOf(HANDLE h, std::uint64_t& volume, std::uint64_t& index)
{
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(h, &info))
        return false;
    volume = info.dwVolumeSerialNumber;
    index = static_cast<std::uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
    return true;
}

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

// What a reparse point is: a symbolic link or a junction names another file
// (a "name surrogate"); others, such as a deduplicated or cloud file, are
// the file itself and are read through their file system filter.
bool isLink(HANDLE h)
{
    FILE_ATTRIBUTE_TAG_INFO tag;
    if (!GetFileInformationByHandleEx(h, FileAttributeTagInfo, &tag, sizeof tag))
        return true;
    return (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
           IsReparseTagNameSurrogate(tag.ReparseTag);
}

// Why an open of path failed: a directory or a link (which do not open as
// files) is told as what it is.
enum class Refused { Other, Directory, Link };
Refused whyRefused(const std::string& path)
{
    const DWORD code = GetLastError();
    DWORD attributes = GetFileAttributesW(widen(path).c_str());
    SetLastError(code);
    if (code != ERROR_ACCESS_DENIED || attributes == INVALID_FILE_ATTRIBUTES)
        return Refused::Other;
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return Refused::Link;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return Refused::Directory;
    return Refused::Other;
}

// Opens a file that exists, not following a link; a reparse point that is
// not a link is opened again as the file it stands for. linked tells
// whether the path is a link.
HANDLE openExisting(const std::string& path, DWORD access, DWORD share, bool& linked)
{
    linked = false;
    const std::wstring wide = widen(path);
    HANDLE h = CreateFileW(wide.c_str(), access, share, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE || GetFileType(h) != FILE_TYPE_DISK)
        return h;
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(h, &info) || !(info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return h;
    if (isLink(h)) {
        linked = true;
        return h;
    }
    CloseHandle(h);
    return CreateFileW(wide.c_str(), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
}

bool writeWhole(HANDLE h, const char* data, std::size_t n)
{
    while (n > 0) {
        DWORD want = n > 0x10000000 ? 0x10000000 : static_cast<DWORD>(n);
        DWORD wrote = 0;
        if (!WriteFile(h, data, want, &wrote, nullptr))
            return false;
        if (wrote == 0) {
            SetLastError(ERROR_WRITE_FAULT);
            return false;
        }
        data += wrote;
        n -= wrote;
    }
    return true;
}

// The name of a new file: ".plorgraf-" and eight letters, different on
// every call, and as long whatever the bulletin's name.
std::string tempName()
{
    static unsigned long long counter = 0;
    unsigned long long v = static_cast<unsigned long long>(GetCurrentProcessId()) * 2654435761ull ^
                           static_cast<unsigned long long>(std::time(nullptr)) ^
                           static_cast<unsigned long long>(GetTickCount()) ^
                           ++counter * 0x9E3779B97F4A7C15ull;
    std::string s = ".plorgraf-";
    for (int i = 0; i < 8; ++i, v /= 26)
        s += static_cast<char>('a' + v % 26);
    return s;
}

// Creates the new file of a bulletin beside it, in the same directory, so
// that a rename can put it in place; path gets its path. A failure leaves
// its reason in GetLastError().
template <class Name>
HANDLE createBeside(const SplitPath& p, DWORD attributes, Name& path)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string full = p.prefix + tempName();
        path = full;
        HANDLE h = CreateFileW(widen(full).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               attributes, nullptr);
        const DWORD code = GetLastError();
        if (h != INVALID_HANDLE_VALUE)
            return h;
        path.clear();
        SetLastError(code);
        if (code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS)
            break;
    }
    return INVALID_HANDLE_VALUE;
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

namespace {

// The steps of putting a file in place on Windows (file_system.h). New
// files have names from the start; nothing here locks a directory or
// sweeps one.
class WindowsFileSystem final : public FileSystem {
public:
    Made makeUnnamed(Replacement&, Message&) override { return Made::NotHere; }
    Made makeNamed(Replacement& r, Message& why) override
    {
        const SplitPath p = split(std::string(r.target.view()));
        r.file = valueOf(createBeside(p, r.oldMode != 0 ? r.oldMode : FILE_ATTRIBUTE_NORMAL, r.temporary.name));
        if (r.file != kClosed)
            return Made::Yes;
        const DWORD code = GetLastError();
        why = reasonFor(code);
        // The directory refuses a new file (or its name would be too long
        // there).
        const bool refused = code == ERROR_ACCESS_DENIED ||
                             (r.kind == Replacement::Kind::Replaced &&
                              (code == ERROR_FILENAME_EXCED_RANGE || code == ERROR_PATH_NOT_FOUND));
        return refused ? Made::Refused : Made::Failed;
    }
    bool write(std::intptr_t file, const char* data, std::size_t n, Message& why) override
    {
        return writeWhole(handleOf(file), data, n) || failed(why);
    }
    // The attributes were given when the file was made.
    Access giveAccess(Replacement&, Message&) override { return Access::Given; }
    bool finishAccess(Replacement&, Message&) override { return true; }
    bool checkFits(Replacement&, Message&) override { return true; }
    void startSync(std::intptr_t) override {}
    bool sync(std::intptr_t file, Message& why) override { return FlushFileBuffers(handleOf(file)) || failed(why); }
    // The new file has its name from the start.
    bool link(Replacement&, Message&) override { return true; }
    bool close(std::intptr_t& file, Message& why) override
    {
        const BOOL closed = CloseHandle(handleOf(file));
        file = kClosed;
        return closed || failed(why);
    }
    bool rename(Replacement& r, Message& why) override
    {
        // The old file is let go only now: a rename cannot replace a file
        // that is open.
        closeHandle(r.old);
        r.exchanged = false;
        return MoveFileExW(widen(r.temporary.name).c_str(), widen(r.target).c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ||
               failed(why);
    }
    bool undoRename(Replacement&, Message& why) override
    {
        why = "the old file is gone";
        return false;
    }
    // Nothing syncs a directory on Windows; the rename was done with
    // MOVEFILE_WRITE_THROUGH.
    bool syncDirectory(std::intptr_t, Message&) override { return true; }
    bool rewrite(Replacement& r, Message& why) override
    {
        // Overwritten from its start, cut to the new length last, then flushed.
        const HANDLE h = handleOf(r.old);
        if (SetFilePointer(h, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER ||
            !writeWhole(h, r.inPlace.data(), r.inPlace.size()) || !SetEndOfFile(h) || !FlushFileBuffers(h))
            return failed(why);
        return true;
    }
    bool remove(std::intptr_t, const char* name, Message& why) override
    {
        if (DeleteFileW(widen(name).c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND)
            return true;
        why = "The file could not be removed";
        return false;
    }
    void release(std::intptr_t& handle) override { closeHandle(handle); }
    LockResult lock(std::intptr_t, Message&) override { return LockResult::Unsupported; }
    void sweep(std::intptr_t, std::string_view, bool) override {}

private:
    static bool failed(Message& why)
    {
        why = reason();
        return false;
    }
};

}  // namespace

FileSystem& hostFileSystem()
{
    static WindowsFileSystem host;
    return host;
}

// A console's Ctrl-C ends the process without a chance to clean up either
// way; a new file left by it is one of the names a later run may meet.
StopSignalHold::StopSignalHold() {}
StopSignalHold::~StopSignalHold() {}
void watchForStopSignals() {}

// A check (OpenFor::Checking) makes no new file, and lets the old one go
// at once: nobody is kept from opening it while the check goes on.
bool BulletinFile::open(const char* path, const BulletinFile* const*, int, OpenFor purpose)
{
    discard();
    r_.error.clear();
    r_.leftover.clear();
    errorCode_ = 0;
    checking_ = purpose == OpenFor::Checking;
    const SplitPath p = split(path);
    if (p.name.empty() || p.name == "." || p.name == "..")
        return fail(*path == '\0' ? reasonFor(ERROR_FILE_NOT_FOUND) : kIsDirectory);
    if (widen(p.name).size() > 255)
        return fail(kNameTooLong);
    place_ = placeIn(p);
    if (!place_.valid)
        return fail(reason());
    r_.target = path;
    r_.directoryDevice = place_.device;
    r_.directoryInode = place_.inode;

    const std::string symbolicLink = std::string(path) + " is a symbolic link; name the file itself";
    // Opened for writing, though only a device or a file with more than one
    // name is written through it: a file that may not be written is
    // refused, as it always was. No other program may open it from now on.
    bool linked = false;
    HANDLE h = openExisting(path, GENERIC_WRITE, 0, linked);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        if (code == ERROR_FILE_NOT_FOUND) {
            r_.kind = Replacement::Kind::New;
            return startNewFile(path, ObservedOutput(), Path(directoryOf(p.prefix)));
        }
        const Refused refused = whyRefused(path);
        if (refused == Refused::Directory)
            return fail(kIsDirectory);
        if (refused == Refused::Link)
            return fail(symbolicLink);
        // The error numbers the configuration check explains.
        const int number = code == ERROR_PATH_NOT_FOUND ? ENOENT : code == ERROR_ACCESS_DENIED ? EACCES : 0;
        return fail(reasonFor(code), number);
    }
    r_.old = valueOf(h);
    if (linked)
        return fail(symbolicLink);
    const DWORD type = GetFileType(h);
    if (type == FILE_TYPE_CHAR) {
        // NUL, CON and the like are written in place.
        r_.kind = Replacement::Kind::Device;
        open_ = true;
        return true;
    }
    if (type != FILE_TYPE_DISK)
        return fail(std::string(path) + " is neither a regular file nor a device");
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(h, &info))
        return fail(reason());
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return fail(kIsDirectory);
    // The file held is the one this bulletin is, whatever was there a
    // moment ago.
    place_.exists = true;
    place_.fileDevice = info.dwVolumeSerialNumber;
    place_.fileInode = static_cast<std::uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
    if (checking_)
        closeHandle(r_.old);
    ObservedOutput seen;
    seen.type = FileType::Regular;
    seen.links = info.nNumberOfLinks;
    const Decision decision = decideOutput(seen);
    if (decision.outcome == Outcome::InPlace) {
        r_.kind = Replacement::Kind::InPlace;
        r_.why = decision.why;
        open_ = true;
        return true;
    }
    r_.kind = Replacement::Kind::Replaced;
    // The new file takes over the attributes an operator may have given
    // the old one (hidden, system, archive, not indexed).
    r_.oldMode = info.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                          FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
    return startNewFile(path, seen, Path(directoryOf(p.prefix)));
}

bool BulletinFile::startNewFile(const char* path, ObservedOutput seen, const Path& directory)
{
    bool refused = false;
    if (checking_) {
        open_ = true;
        return true;
    }
    if (makeNewFile(r_, hostFileSystem(), refused)) {
        open_ = true;
        return true;
    }
    if (!refused)
        return fail(Message(r_.error));
    seen.directoryRefusesNewFiles = true;
    const Decision decision = decideOutput(seen);
    (void)path;
    if (decision.outcome != Outcome::InPlace) {
        return fail(Message("the directory ").append(directory).append(" refuses new files: ").append(r_.error));
    }
    r_.error.clear();
    r_.kind = Replacement::Kind::InPlace;
    r_.why = decision.why;
    open_ = true;
    return true;
}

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
