// Built executables run as processes: to their end, or in the background
// where the test can signal them.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

#include "app/run/run.h"
#include "support/temp_dir.h"

namespace support {

// The path of a built executable in the build's bin/ ("tonprobe").
std::string bin(const std::string& name);

struct ProcessResult {
    int status = -1;  // exit status, or -signal if it was killed (-14: it ran too long)
    std::string out;  // standard output, bytes as written
    std::string err;  // standard error
};

// A built program runs on the test library (tests/fixtures/library) as drive
// D unless `args` name a drive D of their own: what the tests check does not
// move when the bundled library changes.
//
// Starts `executable` with `args` in `dir`, its working directory, with
// extra environment settings ("NAME=value", or "NAME" alone to remove it):
// stdin from /dev/null, stdout and stderr to `dir`/.stdout and .stderr,
// killed by SIGALRM after `timeout_s`. The caller waits for the pid.
pid_t start_process(const std::string& executable, const std::vector<std::string>& args,
                    const std::string& dir, const std::vector<std::string>& env, unsigned timeout_s);

// Runs `executable` with `args` in `dir` (its working directory, where
// stdout/stderr are captured), stdin from /dev/null, killed after `timeout_s`.
ProcessResult run_process(const std::string& executable, const std::vector<std::string>& args,
                          const TempDir& dir, unsigned timeout_s = 120);
// The same with extra environment settings, as start_process takes them.
ProcessResult run_process(const std::string& executable, const std::vector<std::string>& args,
                          const TempDir& dir, const std::vector<std::string>& env, unsigned timeout_s = 120);

// One of the four host programs ("kuvo", "tonprobe", "RegPeek", "regblink")
// as its executable runs it, but with the machine in `modes`: in a child
// process of this one, in `dir`, captured as run_process captures it.
ProcessResult run_front_end(const std::string& program, const std::vector<std::string>& args,
                            const TempDir& dir, const app::MachineModes& modes, unsigned timeout_s = 120);

// A built executable running in `dir` with extra environment settings, as
// start_process takes them.
class Background {
public:
    Background(const std::string& executable, const std::vector<std::string>& args,
               const std::string& dir, const std::vector<std::string>& env);
    ~Background();  // kills it if it still runs
    Background(const Background&) = delete;
    Background& operator=(const Background&) = delete;

    void signal(int number);
    // Exit status, -signal if killed, or -1 if still running after `timeout_s`.
    int wait(unsigned timeout_s);
    std::string err() const;

private:
    pid_t pid_ = -1;
    std::string dir_;
};

// True once `path` exists and is not empty, false after `timeout_s`.
bool wait_for_file(const std::string& path, unsigned timeout_s);

}  // namespace support
