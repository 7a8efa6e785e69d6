// Whether another program holds a file, found without taking its lock:
// from the kernel's table of locks, /proc/locks. A lock a check took and
// let go again, however briefly, would make a run at that moment fail
// ("Held by another program") or show the all-time file's default record.
#include "platform/files.h"

#include "platform/posix_io.h"
#include "platform/system_tables.h"

#include <algorithm>
#include <sys/sysmacros.h>

namespace platform {

namespace {

constexpr const char* kLockTable = "/proc/locks";

// s from pos, n characters at most (clipped to s), without substr()'s
// bounds check, which would bring the C++ runtime's exceptions.
std::string_view part(std::string_view s, std::size_t pos, std::size_t n = std::string_view::npos)
{
    if (pos > s.size())
        return {};
    return std::string_view(s.data() + pos, std::min(n, s.size() - pos));
}

bool hex(std::string_view digits, unsigned long& n)
{
    n = 0;
    for (char c : digits) {
        const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (d < 0 || n > 0xFFFFFFFFul)
            return false;
        n = n * 16 + static_cast<unsigned long>(d);
    }
    return !digits.empty();
}

bool decimal(std::string_view digits, unsigned long long& n)
{
    n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9' || n > 0xFFFFFFFFFFFFFFFull / 10)
            return false;
        n = n * 10 + static_cast<unsigned long long>(c - '0');
    }
    return !digits.empty();
}

// A line "1: FLOCK  ADVISORY  WRITE 2283 fd:01:131073 0 EOF": whether it
// is a flock (the lock a run takes) held, not waited for ("->"), on the
// file of that device and inode.
bool flockOn(std::string_view line, dev_t device, ino_t inode)
{
    std::string_view fields[6];
    int n = 0;
    for (std::size_t at = 0; at < line.size() && n < 6;) {
        while (at < line.size() && line[at] == ' ')
            ++at;
        const std::size_t end = std::min(line.size(), line.find(' ', at));
        if (end > at)
            fields[n++] = part(line, at, end - at);
        at = end;
    }
    // id, type, mode, access, pid, device:inode
    if (n < 6 || fields[1] != "FLOCK")
        return false;
    const std::string_view where = fields[5];
    const std::size_t a = where.find(':');
    const std::size_t b = a == where.npos ? a : where.find(':', a + 1);
    unsigned long major = 0, minor = 0;
    unsigned long long number = 0;
    return b != where.npos && hex(part(where, 0, a), major) && hex(part(where, a + 1, b - a - 1), minor) &&
           decimal(part(where, b + 1), number) && makedev(major, minor) == device &&
           number == static_cast<unsigned long long>(inode);
}

}  // namespace

Holding heldByAnotherProgram(std::intptr_t handle)
{
    struct stat st;
    if (fstat(posix::fdOf(handle), &st) != 0)
        return Holding::Unknown;
    bool held = false;
    if (!posix::forEachLine(kLockTable, [&](std::string_view line) { return held = flockOn(line, st.st_dev, st.st_ino); }))
        return Holding::Unknown;
    return held ? Holding::Held : Holding::Free;
}

bool lockTableReadable()
{
    return posix::forEachLine(kLockTable, [](std::string_view) { return true; });
}

}  // namespace platform
