// The run's temporaries on POSIX: the names drawn at random, and how a
// stopping signal removes the listed ones (temporaries.h).
#include "platform/posix_io.h"
#include "platform/temporaries.h"

#include <csignal>
#include <ctime>

namespace platform {

namespace {

constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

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

// ".plorgraf-" and eight characters drawn at random, different on every
// call: the names tried after an output's steady ones.
TempName newTempName()
{
    static unsigned long long counter = 0;
    static const pid_t pid = getpid();
    struct timespec now = {};
    clock_gettime(CLOCK_REALTIME, &now);
    unsigned long long v = static_cast<unsigned long long>(pid) * 2654435761ull ^
                           static_cast<unsigned long long>(now.tv_nsec) * 40503ull ^
                           static_cast<unsigned long long>(now.tv_sec) ^
                           ++counter * 0x9E3779B97F4A7C15ull;
    static constexpr char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    char drawn[6];
    for (char& c : drawn) {
        c = alphabet[v % 36];
        v /= 36;
    }
    return checkedTempName(drawn);
}

}  // namespace posix

}  // namespace platform
