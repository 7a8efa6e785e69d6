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
constexpr std::size_t kTempLetters = 8;
constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

bool lettersOnly(const char* s, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i) {
        if (s[i] < 'a' || s[i] > 'z')
            return false;
    }
    return true;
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

// ".plorgraf-" and eight letters, different on every call. It has the same
// length whatever the output's name, so it fits wherever the output's does.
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
    for (std::size_t i = 0; i < kTempLetters; ++i, v /= 26)
        name += static_cast<char>('a' + v % 26);
    return name;
}

// One of the program's new files that a killed run left: ".plorgraf-" and
// eight letters, or, from earlier versions, a dot, the output's name,
// ".plorgraf-" and six letters.
bool isOurTemporaryName(const char* name)
{
    const std::size_t n = std::strlen(name);
    if (n == kTempPrefixLength + kTempLetters && std::memcmp(name, kTempPrefix, kTempPrefixLength) == 0)
        return lettersOnly(name + kTempPrefixLength, kTempLetters);
    return n > kTempPrefixLength + 7 && name[0] == '.' &&
           std::memcmp(name + n - 6 - kTempPrefixLength, kTempPrefix, kTempPrefixLength) == 0 &&
           lettersOnly(name + n - 6, 6);
}

// Removes what killed runs left in a directory this run holds: no other
// run can be using those files now. On Linux the held descriptor's entries
// are read as they are (no second descriptor, no heap); nothing else reads
// them through it.
void removeStaleTemporaries(int dir)
{
#if defined(__linux__) && defined(SYS_getdents64)
    alignas(8) char entries[8192];
    for (;;) {
        const long n = syscall(SYS_getdents64, dir, entries, sizeof entries);
        if (n <= 0)
            break;
        for (long at = 0; at < n;) {
            // struct linux_dirent64: inode (8), offset (8), length (2), type (1), name
            unsigned short length;
            std::memcpy(&length, entries + at + 16, sizeof length);
            const char* name = entries + at + 19;
            if (isOurTemporaryName(name))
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
        if (isOurTemporaryName(entry->d_name))
            unlinkat(dir, entry->d_name, 0);
    }
    closedir(d);
#endif
}

}  // namespace posix

}  // namespace platform
