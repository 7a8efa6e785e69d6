#include "platform/directory.h"

#include "platform/ownership.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

Message directoryProblem(const char* path)
{
    struct stat st;
    if (stat(path, &st) != 0)
        return std::strerror(errno);
    if (!S_ISDIR(st.st_mode))
        return std::strerror(ENOTDIR);
    // A run as root reads the score files only from a directory reached
    // through no link another user could have planted, as it writes
    // bulletins only into one.
    if (runsAsRoot()) {
        Message why;
        int error = 0;
        const std::intptr_t fd = openBulletinDirectory(path, why, error);
        if (fd < 0)
            return why;
        ::close(static_cast<int>(fd));
    }
    return {};
}

}  // namespace platform
