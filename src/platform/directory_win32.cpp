/*
 * Keeps an opened directory as a path prefix, to which openFile() and placeOf() join a name, and
 * gives fixed answers to the two questions about locks.
 */
#include "platform/directory.h"

#include <windows.h>

namespace platform {

// Windows opens by path: the directory is kept as one.
Message ReadDirectory::open(const char* path)
{
    close();
    if (*path != '\0') {
        const DWORD attributes = GetFileAttributesA(path);
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            const DWORD error = GetLastError();
            return error == ERROR_ACCESS_DENIED ? "Permission denied" : "No such file or directory";
        }
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
            return "Not a directory";
        path_ = path;
        const char last = path_.view().back();
        // "C:" gets no slash: "C:name" is in the drive's current directory, "C:/name" in its root.
        if (last != '/' && last != '\\' && last != ':')
            path_.append('/');
    }
    open_ = true;
    return {};
}

void ReadDirectory::close()
{
    path_.clear();
    open_ = false;
}

bool ReadDirectory::openFile(InputFile& file, const char* name, Sharing sharing, Accept accept) const
{
    // Joined in a copy, so path_ stays the bare prefix; when empty, name is looked up in the
    // current directory.
    Text<kMaxPathLength + 32> path(path_);
    return file.open(path.append(name).c_str(), sharing, accept);
}

FilePlace ReadDirectory::placeOf(const char* name) const
{
    if (!open_)
        return FilePlace();
    Text<kMaxPathLength + 32> path(path_);
    return platform::placeOf(path.append(name).c_str());
}

// Windows tells no program of another's locks.
Holding heldByAnotherProgram(std::intptr_t)
{
    return Holding::Unknown;
}

bool lockTableReadable()
{
    // Agrees with heldByAnotherProgram(), which answers Unknown for every handle.
    return false;
}

}  // namespace platform
