// What the Windows file layer's files share (win32_io.h).
#include "platform/win32_io.h"

#include <cerrno>
#include <cstring>

namespace platform {
namespace win32 {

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

extern const char kNameTooLong[] = "File name too long";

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

extern const char kIsDirectory[] = "Is a directory";

bool isSeparator(char c)
{
    return c == '\\' || c == '/';
}

SplitPath split(const std::string& path)
{
    std::size_t at = path.size();
    while (at > 0 && !isSeparator(path[at - 1]))
        --at;
    if (at == 0 && path.size() >= 2 && path[1] == ':')
        at = 2;  // "C:NAME": the current directory of drive C
    return {path.substr(0, at), path.substr(at)};
}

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
HANDLE openForQuery(const std::string& path, bool noFollow)
{
    return CreateFileW(widen(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS | (noFollow ? FILE_FLAG_OPEN_REPARSE_POINT : 0), nullptr);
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

int errorNumberOf(DWORD code)
{
    return code == ERROR_PATH_NOT_FOUND ? ENOENT : code == ERROR_ACCESS_DENIED ? EACCES : 0;
}

}  // namespace win32
}  // namespace platform
