// Windows file access. DOS's sharing modes are Windows's own: "deny read
// and write" is a share mode of 0, which refuses every other open while
// the file is held, and "deny none" lets every other open through.
#include "platform/files.h"

#include <windows.h>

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

FileId idOfHandle(HANDLE h)
{
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(h, &info))
        return FileId();
    FileId id;
    id.valid = true;
    id.device = info.dwVolumeSerialNumber;
    id.inode = static_cast<std::uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
    return id;
}

}  // namespace

bool sameFile(const FileId& a, const FileId& b)
{
    return a.valid && b.valid && a.device == b.device && a.inode == b.inode;
}

FileId fileIdOf(const char* path)
{
    // Asks for no access at all, so that a file the game holds still answers.
    HANDLE h = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return FileId();
    FileId id = idOfHandle(h);
    CloseHandle(h);
    return id;
}

bool InputFile::open(const char* path, Sharing sharing)
{
    close();
    DWORD share = sharing == Sharing::DenyNone
                      ? FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE
                      : 0;
    // Without FILE_FLAG_BACKUP_SEMANTICS a directory does not open.
    handle_ = valueOf(CreateFileA(path, GENERIC_READ, share, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    return isOpen();
}

long InputFile::read(char* buf, std::size_t n)
{
    if (!isOpen())
        return -1;
    std::size_t got = 0;
    while (got < n) {
        DWORD want = n - got > 0x10000000 ? 0x10000000 : static_cast<DWORD>(n - got);
        DWORD came = 0;
        if (!ReadFile(handleOf(handle_), buf + got, want, &came, nullptr))
            return got > 0 ? static_cast<long>(got) : -1;
        if (came == 0)
            break;
        got += came;
    }
    return static_cast<long>(got);
}

void InputFile::rewind()
{
    if (isOpen())
        SetFilePointer(handleOf(handle_), 0, nullptr, FILE_BEGIN);
}

void InputFile::close()
{
    if (isOpen()) {
        CloseHandle(handleOf(handle_));
        handle_ = kClosed;
    }
}

bool BulletinFile::open(const char* path)
{
    close();
    // OPEN_ALWAYS creates a missing file and leaves an existing one as it is.
    HANDLE h = CreateFileA(path, GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    charDevice_ = GetFileType(h) == FILE_TYPE_CHAR;
    id_ = charDevice_ ? FileId() : idOfHandle(h);
    if (!charDevice_ && !id_.valid) {
        CloseHandle(h);
        return false;
    }
    handle_ = valueOf(h);
    return true;
}

bool BulletinFile::truncate()
{
    if (!isOpen())
        return false;
    if (charDevice_)
        return true;
    return SetFilePointer(handleOf(handle_), 0, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER &&
           SetEndOfFile(handleOf(handle_));
}

bool BulletinFile::writeAll(const char* data, std::size_t n)
{
    if (!isOpen())
        return false;
    while (n > 0) {
        DWORD want = n > 0x10000000 ? 0x10000000 : static_cast<DWORD>(n);
        DWORD wrote = 0;
        if (!WriteFile(handleOf(handle_), data, want, &wrote, nullptr) || wrote == 0)
            return false;
        data += wrote;
        n -= wrote;
    }
    return true;
}

bool BulletinFile::close()
{
    if (!isOpen())
        return true;
    BOOL ok = CloseHandle(handleOf(handle_));
    handle_ = kClosed;
    return ok != 0;
}

}  // namespace platform
