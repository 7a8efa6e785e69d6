/*
 * Asks Windows once for the path's attributes and words failures as POSIX does.
 */
#include "platform/directory.h"

#include <windows.h>

namespace platform {

Message directoryProblem(const char* path)
{
    const DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        // Any error but denied access, even a malformed name, reads as a missing path.
        return error == ERROR_ACCESS_DENIED ? "Permission denied" : "No such file or directory";
    }
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? Message() : Message("Not a directory");
}

}  // namespace platform
