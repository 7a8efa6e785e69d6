// The signal mask a commit test starts each case with: SIGINT already held
// (by the run's parent) and a signal the run has nothing to do with, so
// that a case can check that the run put that mask back. The mask before
// the case is put back when it ends.
#pragma once

#include <signal.h>

namespace fixtures {

class StartMask {
public:
    StartMask()
    {
        sigemptyset(&start_);
        sigaddset(&start_, SIGINT);
        sigaddset(&start_, SIGUSR1);
        sigprocmask(SIG_SETMASK, &start_, &before_);
    }
    ~StartMask() { sigprocmask(SIG_SETMASK, &before_, nullptr); }
    StartMask(const StartMask&) = delete;
    StartMask& operator=(const StartMask&) = delete;

    // Whether the mask now is the one the case started with.
    bool asAtStart() const
    {
        sigset_t now;
        sigprocmask(SIG_BLOCK, nullptr, &now);
        for (int sig = 1; sig < 32; ++sig) {
            if (sigismember(&now, sig) != sigismember(&start_, sig))
                return false;
        }
        return true;
    }

private:
    sigset_t start_;
    sigset_t before_;
};

}  // namespace fixtures
