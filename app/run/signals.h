// SIGINT, SIGTERM, SIGHUP (a closed terminal) and SIGPIPE (a reader of
// standard output gone) end a run as its end would: the handler only raises a
// flag, and a clock timer that looks at it stops the machine between two port
// accesses, so every output is finished and put in place. A second signal
// while that happens ends the process at once, as usual (not SIGPIPE, which
// every later write to the pipe raises again).
#pragma once
#include <signal.h>
#include <stdint.h>
#include "vpc/virtual_clock.h"

namespace vpc {
class Machine;
}

namespace app {

class StopOnSignal {
public:
    // Installed before any window exists, so SDL leaves these signals to us.
    StopOnSignal();
    ~StopOnSignal();  // the previous handlers come back
    StopOnSignal(const StopOnSignal&) = delete;
    StopOnSignal& operator=(const StopOnSignal&) = delete;

    // Arms a timer on the machine's clock that ends the run (vpc::RunStopped)
    // once a signal has come; the timer goes with the watcher.
    void watch(vpc::Machine& machine);

    // The signal that came, 0 if none.
    int caught() const;
    // 128 + the signal, as a shell reports a process it ends.
    static int exit_status(int signal) { return 128 + signal; }

private:
    static void check(void* self, uint64_t now_us);

    struct sigaction old_[4]{};
    vpc::Clock::Timer timer_;
};

// The signal a run has been asked to stop by (a lost display counts as
// SIGHUP), 0 if none: outputs that wait on something outside give up rather
// than hold up the end.
int stop_requested();
// Stops the run as `signal` would, for an end that comes from elsewhere.
void request_stop(int signal);

}  // namespace app
