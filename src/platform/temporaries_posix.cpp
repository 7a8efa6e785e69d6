// The run's temporary names on POSIX: how they are made, how a stopping
// signal removes the listed ones (temporaries.h), and the sweep of what
// killed runs left.
#include "platform/posix_io.h"
#include "platform/temporaries.h"

#include <csignal>
#include <ctime>
#include <dirent.h>
#ifdef __linux__
#include <sys/syscall.h>
#endif

namespace platform {

namespace {

constexpr char kTempPrefix[] = ".plorgraf-";
constexpr std::size_t kTempPrefixLength = sizeof kTempPrefix - 1;
// Six characters drawn at random, then two that check them.
constexpr std::size_t kTempDrawn = 6;
constexpr std::size_t kTempLength = kTempDrawn + 2;
constexpr char kTempAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr unsigned kTempBase = sizeof kTempAlphabet - 1;
constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

// The two characters that check the six drawn ones (FNV-1a, 1,296 values):
// a name a person chose, such as ".plorgraf-settings", passes one time in
// 1,296 at most, and the checks of the sweep come on top.
void appendTempCheck(const char* drawn, Text<32>& name)
{
    std::uint32_t h = 2166136261u;
    for (std::size_t i = 0; i < kTempDrawn; ++i)
        h = (h ^ static_cast<unsigned char>(drawn[i])) * 16777619u;
    h %= kTempBase * kTempBase;
    name += kTempAlphabet[h / kTempBase];
    name += kTempAlphabet[h % kTempBase];
}

// Whether the file at name in dir is one the sweep may remove: a regular
// file (never a link, which unlinkat would remove, not follow) of the
// process's own user, with no other name. Another user's file, in a sticky
// directory or any other, stays, even for a run as root.
bool ourOwnFile(int dir, const char* name)
{
    static const uid_t me = geteuid();
    struct stat st;
    return fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) && st.st_uid == me &&
           st.st_nlink == 1;
}

void unlinkInHandler(std::intptr_t directory, const char* name, void*)
{
    unlinkat(posix::fdOf(directory), name, 0);
}

void removeListedAndStop(int sig)
{
    removeListedTemporaries(unlinkInHandler, nullptr);
    // The handler was reset on entry (SA_RESETHAND): the signal now does
    // what it would have done.
    raise(sig);
}

// The stopping signals' hold: how deep, and the mask the outermost found.
int holdDepth = 0;
sigset_t maskBefore;

}  // namespace

void watchForStopSignals()
{
    static bool watching = false;
    if (watching)
        return;
    watching = true;
    // Set while the signals are held (the list is changed only then), so
    // that an ignored one (nohup) can be put back before it comes.
    StopSignalHold hold;
    struct sigaction act = {};
    act.sa_handler = removeListedAndStop;
    sigemptyset(&act.sa_mask);
    act.sa_flags = SA_RESETHAND | SA_NODEFER;
    for (int sig : kStopSignals) {
        struct sigaction old = {};
        if (sigaction(sig, &act, &old) == 0 && old.sa_handler == SIG_IGN)
            sigaction(sig, &old, nullptr);  // an ignored signal stays ignored
    }
}

StopSignalHold::StopSignalHold()
{
    if (holdDepth++ > 0)
        return;
    sigset_t held;
    sigemptyset(&held);
    for (int sig : kStopSignals)
        sigaddset(&held, sig);
    sigprocmask(SIG_BLOCK, &held, &maskBefore);
}

StopSignalHold::~StopSignalHold()
{
    // A signal that came meanwhile is taken now.
    if (--holdDepth == 0)
        sigprocmask(SIG_SETMASK, &maskBefore, nullptr);
}

namespace posix {

// ".plorgraf-" and eight characters, different on every call. It has the
// same length whatever the output's name, so it fits wherever the output's
// does.
Text<32> newTempName()
{
    static unsigned long long counter = 0;
    static const pid_t pid = getpid();
    struct timespec now = {};
    clock_gettime(CLOCK_REALTIME, &now);
    unsigned long long v = static_cast<unsigned long long>(pid) * 2654435761ull ^
                           static_cast<unsigned long long>(now.tv_nsec) * 40503ull ^
                           static_cast<unsigned long long>(now.tv_sec) ^
                           ++counter * 0x9E3779B97F4A7C15ull;
    Text<32> name(kTempPrefix);
    for (std::size_t i = 0; i < kTempDrawn; ++i, v /= kTempBase)
        name += kTempAlphabet[v % kTempBase];
    appendTempCheck(name.c_str() + kTempPrefixLength, name);
    return name;
}

bool isTempName(const char* name)
{
    if (std::strlen(name) != kTempPrefixLength + kTempLength ||
        std::memcmp(name, kTempPrefix, kTempPrefixLength) != 0)
        return false;
    const char* drawn = name + kTempPrefixLength;
    for (std::size_t i = 0; i < kTempLength; ++i) {
        if (std::strchr(kTempAlphabet, drawn[i]) == nullptr)
            return false;
    }
    Text<32> expected;
    appendTempCheck(drawn, expected);
    return std::memcmp(drawn + kTempDrawn, expected.c_str(), 2) == 0;
}

bool isEarlierTempName(const char* name, std::string_view bulletin)
{
    const std::size_t n = std::strlen(name);
    if (n != 1 + bulletin.size() + kTempPrefixLength + 6 || name[0] != '.' ||
        std::memcmp(name + 1, bulletin.data(), bulletin.size()) != 0 ||
        std::memcmp(name + 1 + bulletin.size(), kTempPrefix, kTempPrefixLength) != 0)
        return false;
    for (const char* c = name + n - 6; *c != '\0'; ++c) {
        if (*c < 'a' || *c > 'z')
            return false;
    }
    return true;
}

// Removes what killed runs left in a directory this run holds, where no
// other run can be using those files now: the names newTempName() gives
// (with ours, when this run holds the directory's lock itself) and the
// earlier versions' names for the output named bulletin, each only when it
// is ourOwnFile(). On Linux the held descriptor's entries are read as they
// are (no second descriptor, no heap); nothing else reads them through it.
void removeStaleTemporaries(int dir, std::string_view bulletin, bool ours)
{
    const auto stale = [&](const char* name) {
        return ((ours && isTempName(name)) || isEarlierTempName(name, bulletin)) && ourOwnFile(dir, name);
    };
#if defined(__linux__) && defined(SYS_getdents64)
    alignas(8) char entries[8192];
    // From the first entry: the descriptor may be shared with an earlier
    // output's sweep, which left it at the end.
    if (lseek(dir, 0, SEEK_SET) != 0)
        return;
    for (;;) {
        const long n = syscall(SYS_getdents64, dir, entries, sizeof entries);
        if (n <= 0)
            break;
        for (long at = 0; at < n;) {
            // struct linux_dirent64: inode (8), offset (8), length (2), type (1), name
            unsigned short length;
            std::memcpy(&length, entries + at + 16, sizeof length);
            const char* name = entries + at + 19;
            if (stale(name))
                unlinkat(dir, name, 0);
            at += length;
        }
    }
#else
    int fd = openAt(dir, ".", O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return;
    DIR* d = fdopendir(fd);
    if (d == nullptr) {
        ::close(fd);
        return;
    }
    while (const dirent* entry = readdir(d)) {
        if (stale(entry->d_name))
            unlinkat(dir, entry->d_name, 0);
    }
    closedir(d);
#endif
}

}  // namespace posix

}  // namespace platform
