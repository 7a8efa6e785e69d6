// The steps of opening a bulletin and putting it in place on Windows
// (file_system.h). A bulletin is never rewritten where callers read it.
// The old one is held with a share mode of 0, so that no other program
// opens it while the run lasts (one that already has it open makes the
// open fail), and the new one is written to a file of its own in the same
// directory, named ".plorgraf-" and eight letters. That file is flushed to
// the disk and closed, the old one let go, and MoveFileExW puts the new
// one over the old name in one step. A bulletin whose directory refuses
// new files is rewritten in place, after every other took its name. No
// directory is held: two runs that create bulletins at the same moment may
// mix them, and nothing is swept. Windows has no call that syncs a
// directory: the file system's own journal keeps the rename, and
// MOVEFILE_WRITE_THROUGH makes the call wait until it is done.
#include "platform/file_system.h"
#include "platform/win32_io.h"

#include <cerrno>
#include <ctime>
#include <string>

namespace platform {

using namespace win32;

namespace {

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

// The steps of putting a file in place on Windows. New files have names
// from the start.
class WindowsFileSystem final : public FileSystem {
public:
    // Windows has no root whose runs others could steer.
    RunAs run() override { return {}; }
    bool split(const char* path, OutputName& name, Failure& failed) override;
    bool openDirectory(const Path& directory, DirectoryFacts& facts, Failure& failed) override;
    // No directory is held: there is no handle to share.
    bool shareDirectory(std::intptr_t, std::intptr_t& shared, Failure&) override
    {
        shared = kClosed;
        return true;
    }
    // Names that differ in case, or in trailing blanks and dots, are one.
    NameRules nameRules(std::intptr_t) override { return {true, true}; }
    bool lookAt(std::intptr_t, const OutputName& output, FileFacts& facts, Failure& failed) override;
    Opened openExisting(std::intptr_t, const OutputName& output, std::intptr_t& file, FileFacts& facts,
                        Failure& failed) override;
    // A check asks nothing of the directory here.
    bool takesNewFiles(std::intptr_t, bool& refused, Message&) override
    {
        refused = false;
        return true;
    }
    // A file is locked by its open with no sharing; no directory is held.
    LockResult lock(std::intptr_t handle, Failure&) override
    {
        return handle == kClosed ? LockResult::Unsupported : LockResult::Locked;
    }
    // Windows tells no program of another's locks; a file another program
    // has open already failed to open with no sharing.
    Holding holding(std::intptr_t) override { return Holding::Unknown; }
    Made makeUnnamed(Replacement&, Message&) override { return Made::NotHere; }
    Made makeNamed(Replacement& r, Message& why) override
    {
        const SplitPath p = win32::split(std::string(r.target.view()));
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
    // Nothing is swept: no run knows that no other uses what is there.
    bool list(std::intptr_t, NameVisitor&) override { return false; }
    NameUse probe(std::intptr_t, const char*) override { return NameUse::Taken; }

private:
    static bool failed(Message& why)
    {
        why = reason();
        return false;
    }
};

// A failure the system reported, in its words and as an error number.
bool failedWith(Failure& failed, DWORD code)
{
    failed.why = reasonFor(code);
    failed.code = errorNumberOf(code);
    return false;
}

// The attributes an operator may have given a file (hidden, system,
// archive, not indexed), which its replacement takes over.
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// What an open handle is.
bool factsOf(HANDLE h, bool link, FileFacts& facts)
{
    facts = FileFacts();
    switch (GetFileType(h)) {
    case FILE_TYPE_CHAR:
        // NUL, CON and the like.
        facts.type = FileType::CharDevice;
        return true;
    case FILE_TYPE_DISK:
        break;
    default:
        facts.type = FileType::Other;
        return true;
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(h, &info))
        return false;
    facts.type = link                                                ? FileType::SymbolicLink
                 : (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? FileType::Directory
                                                                      : FileType::Regular;
    facts.links = info.nNumberOfLinks;
    facts.mode = info.dwFileAttributes & kKeptAttributes;
    facts.device = info.dwVolumeSerialNumber;
    facts.inode = static_cast<std::uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
    return true;
}

bool WindowsFileSystem::split(const char* path, OutputName& name, Failure& failed)
{
    const SplitPath p = win32::split(path);
    if (widen(p.name).size() > 255) {
        failed.why = kNameTooLong;
        return false;
    }
    name.directory = directoryOf(p.prefix).c_str();
    name.name = p.name.c_str();
    name.target = path;
    return true;
}

// Looked at for who it is, and let go: Windows holds no directory.
bool WindowsFileSystem::openDirectory(const Path& directory, DirectoryFacts& facts, Failure& failed)
{
    HANDLE dir = openForQuery(directory.c_str());
    if (dir == INVALID_HANDLE_VALUE)
        return failedWith(failed, GetLastError());
    const bool found = identityOf(dir, facts.device, facts.inode);
    const DWORD code = GetLastError();
    CloseHandle(dir);
    return found || failedWith(failed, code);
}

// Looked at asking for no access, so that a file another program holds
// still answers what it is; a link as itself.
bool WindowsFileSystem::lookAt(std::intptr_t, const OutputName& output, FileFacts& facts, Failure& failed)
{
    HANDLE h = openForQuery(output.target.c_str(), true);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        facts = FileFacts();
        return code == ERROR_FILE_NOT_FOUND || failedWith(failed, code);
    }
    const bool link = GetFileType(h) == FILE_TYPE_DISK && isLink(h);
    const bool known = factsOf(h, link, facts);
    const DWORD code = GetLastError();
    CloseHandle(h);
    return known || failedWith(failed, code);
}

// Opened for writing with no sharing: no other program opens it from now
// on, and one that has it open makes the open fail. Only a device or a
// file written in place is written through it; a file that may not be
// written is refused, as it always was.
FileSystem::Opened WindowsFileSystem::openExisting(std::intptr_t, const OutputName& output, std::intptr_t& file,
                                                   FileFacts& facts, Failure& failed)
{
    const std::string path = output.target.c_str();
    bool linked = false;
    HANDLE h = win32::openExisting(path, GENERIC_WRITE, 0, linked);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        switch (whyRefused(path)) {
        case Refused::Link:
            return Opened::Link;
        case Refused::Directory:
            failed.why = kIsDirectory;
            failed.code = EISDIR;
            return Opened::Failed;
        case Refused::Other:
            break;
        }
        failedWith(failed, code);
        return Opened::Failed;
    }
    if (linked) {
        CloseHandle(h);
        return Opened::Link;
    }
    file = valueOf(h);
    if (!factsOf(h, false, facts)) {
        failedWith(failed, GetLastError());
        return Opened::Failed;
    }
    return Opened::Yes;
}

}  // namespace

FileSystem& hostFileSystem()
{
    static WindowsFileSystem host;
    return host;
}

}  // namespace platform
