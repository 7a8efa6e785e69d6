// The system's tables read line by line, whatever their lines' length.
#include "platform/system_tables.h"

#include "platform/byte_buffer.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace platform {
namespace posix {

bool forEachLine(const char* path, OnLine onLine, void* context)
{
    int fd;
    do {
        fd = ::open(path, O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return false;
    // A line that goes on past the buffer is gathered on the heap: a
    // line is never cut or passed over, however long it is.
    char buf[8192];
    ByteBuffer longLine;
    bool ok = true, done = false;
    while (!done) {
        const ssize_t r = ::read(fd, buf, sizeof buf);
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0) {
            ok = false;
            break;
        }
        if (r == 0) {
            if (longLine.size() > 0)
                onLine(std::string_view(longLine.data(), longLine.size()), context);
            break;
        }
        const std::size_t n = static_cast<std::size_t>(r);
        std::size_t start = 0;
        for (std::size_t i = 0; i < n && !done; ++i) {
            if (buf[i] != '\n')
                continue;
            if (longLine.size() > 0) {
                if (!longLine.append(buf + start, i - start)) {
                    errno = ENOMEM;
                    ok = false;
                    break;
                }
                done = onLine(std::string_view(longLine.data(), longLine.size()), context);
                longLine.clear();
            } else {
                done = onLine(std::string_view(buf + start, i - start), context);
            }
            start = i + 1;
        }
        if (!ok)
            break;
        if (!done && start < n && !longLine.append(buf + start, n - start)) {
            errno = ENOMEM;
            ok = false;
            break;
        }
    }
    const int e = errno;
    ::close(fd);
    errno = e;
    return ok;
}

}  // namespace posix
}  // namespace platform
