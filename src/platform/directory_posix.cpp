#include "platform/directory.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace platform {

Message directoryProblem(const char* path)
{
    struct stat st;
    if (stat(path, &st) != 0)
        return std::strerror(errno);
    return S_ISDIR(st.st_mode) ? Message() : Message(std::strerror(ENOTDIR));
}

}  // namespace platform
