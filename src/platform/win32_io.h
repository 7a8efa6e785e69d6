// What the Windows file layer's files share: handles, wide names, the
// system's reasons in the words other systems use, paths split into
// directory and name, opens that do not follow a link, whole writes.
// Internal to src/platform.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/handle.h"

namespace platform {
namespace win32 {

HANDLE handleOf(std::intptr_t h);
std::intptr_t valueOf(HANDLE h);
void closeHandle(std::intptr_t& handle);

// The configuration's paths are in the system's code page.
std::wstring widen(std::string_view s);

extern const char kNameTooLong[];
extern const char kIsDirectory[];
// The reason for a failure: the common ones in the same words as on other
// systems, the rest in the system's own.
std::string reasonFor(DWORD code);
std::string reason();
// The POSIX error number of the failures a configuration check explains
// (ENOENT, EACCES), 0 for any other.
int errorNumberOf(DWORD code);

// A path as what goes before the name (its directory, with the separator
// or drive that ends it; empty for the current directory) and the name.
struct SplitPath {
    std::string prefix;
    std::string name;
};
SplitPath split(const std::string& path);
// The directory a prefix names, as something that opens.
std::string directoryOf(const std::string& prefix);

// Opens anything, a directory too, asking for no access, so that a file
// another program holds exclusively still answers who it is; with
// noFollow, a link as itself.
HANDLE openForQuery(const std::string& path, bool noFollow = false);
bool identityOf(HANDLE h, std::uint64_t& volume, std::uint64_t& index);
// Whether a reparse point is a symbolic link or a junction.
bool isLink(HANDLE h);
// Why an open of path failed: a directory or a link (which do not open as
// files) is told as what it is.
enum class Refused { Other, Directory, Link };
Refused whyRefused(const std::string& path);
// Opens a file that exists, not following a link; a reparse point that is
// not a link is opened again as the file it stands for. linked tells
// whether the path is a link.
HANDLE openExisting(const std::string& path, DWORD access, DWORD share, bool& linked);
bool writeWhole(HANDLE h, const char* data, std::size_t n);

}  // namespace win32
}  // namespace platform
