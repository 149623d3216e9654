/*
 * Forks a child, points its standard streams at /dev/null and two dot files in the working
 * directory, then either execs a built executable or calls a host program's entry point in the
 * child itself. The blocking path reaps the child first and reads the two files afterwards. A
 * background process keeps its pid instead, and pid_ becomes -1 once wait has reaped it, so a
 * later signal cannot hit an unrelated process that got the same number. The time limit is an
 * alarm set in the child, not a timer in the parent.
 */
#include "support/process.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <stdexcept>

#include "app/window/sdl_front_end.h"
#include "support/files.h"

// Entry points linked into the test binary itself, so that a forked child can call one without
// exec.
int kuvo_main();
int tonprobe_main();
int regpeek_main();
int regblink_main();

namespace support {

namespace {

// Splits the time because tv_nsec must stay below one second: 1500 ms becomes 1 s and 500000000
// ns. A signal may end the sleep early.
void sleep_ms(int ms) {
    timespec t{ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&t, nullptr);
}

}  // namespace

std::string bin(const std::string& name) { return std::string(KUVO_BIN_DIR) + "/" + name; }

pid_t start_process(const std::string& executable, const std::vector<std::string>& args,
                    const std::string& dir, const std::vector<std::string>& env, unsigned timeout_s) {
    std::string out_path = dir + "/.stdout", err_path = dir + "/.stderr";
    std::vector<std::string> argv_storage{executable};
    bool own_drive_d = false;
    // rfind from position 0 is a prefix test, so "--drive-d X" and "--drive-d=X" both count as the
    // caller's own drive.
    for (const std::string& a : args) own_drive_d |= a == "--drive-d" || a.rfind("--drive-d=", 0) == 0;
    // Only the player reads drive D; the bench programs refuse the option.
    if (!own_drive_d && executable == bin("kuvo"))
        argv_storage.insert(argv_storage.end(), {"--drive-d", KUVO_LIBRARY});
    argv_storage.insert(argv_storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers borrow from argv_storage, which must not change after this. exec needs the null
    // pointer at the end.
    for (std::string& a : argv_storage) argv.push_back(a.data());
    argv.push_back(nullptr);

    fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        // Async-signal-safe calls only from here to exec, but for the
        // environment settings a caller asks for.
        for (const std::string& e : env) {
            // Split at the first '=' only: "A=b=c" sets A to "b=c", and "A=" sets it to an empty
            // value.
            size_t eq = e.find('=');
            if (eq == std::string::npos) unsetenv(e.c_str());
            else setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
        }
        int in = open("/dev/null", O_RDONLY);
        int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // The output files are opened before chdir, so a relative `dir` still resolves against the
        // parent's directory. A failed setup shows up as exit status 127, as does a failed exec
        // below.
        if (in < 0 || out < 0 || err < 0 || chdir(dir.c_str()) != 0) _exit(127);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        alarm(timeout_s);  // survives exec: a hung program is killed by SIGALRM
        execv(executable.c_str(), argv.data());
        _exit(127);
    }
    return pid;
}

namespace {

ProcessResult wait_for(pid_t pid, const TempDir& dir) {
    int wstatus = 0;
    // A signal delivered to the test process can interrupt the wait, which is then simply
    // repeated.
    while (waitpid(pid, &wstatus, 0) < 0) {
        if (errno != EINTR) throw std::runtime_error("waitpid failed");
    }
    ProcessResult result;
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -WTERMSIG(wstatus);
    result.out = read_file(dir.path(".stdout"));
    result.err = read_file(dir.path(".stderr"));
    return result;
}

}  // namespace

ProcessResult run_front_end(const std::string& program, const std::vector<std::string>& args,
                            const TempDir& dir, const app::MachineModes& modes, unsigned timeout_s) {
    const app::Program programs[] = {{"kuvo", kuvo_main, true},
                                     {"tonprobe", tonprobe_main, false},
                                     {"RegPeek", regpeek_main, false},
                                     {"regblink", regblink_main, false}};
    const app::Program* chosen = nullptr;
    for (const app::Program& p : programs)
        if (program == p.name) chosen = &p;
    // Thrown before the fork, so an unknown name fails in the test process and leaves no child
    // behind.
    if (!chosen) throw std::invalid_argument("no program " + program);
    std::vector<std::string> argv_storage{program};
    argv_storage.insert(argv_storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argv_storage) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::string out_path = dir.path(".stdout"), err_path = dir.path(".stderr");

    // Text still buffered here would be copied into the child, whose own fflush below would then
    // write it into the captured output.
    fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        int in = open("/dev/null", O_RDONLY);
        int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0 || chdir(dir.root().c_str()) != 0) _exit(127);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        alarm(timeout_s);
        app::link_front_end(&app::sdl_front_end());
        // The count leaves out the closing null pointer: a program with two arguments gets 3.
        int status = app::run(*chosen, int(argv.size() - 1), argv.data(), modes);
        // _exit does not flush stdio, so the output is flushed by hand. It also skips the exit
        // handlers and static destructors inherited from the test process.
        fflush(nullptr);
        _exit(status);
    }
    return wait_for(pid, dir);
}

ProcessResult run_process(const std::string& executable, const std::vector<std::string>& args,
                          const TempDir& dir, unsigned timeout_s) {
    return run_process(executable, args, dir, {}, timeout_s);
}

ProcessResult run_process(const std::string& executable, const std::vector<std::string>& args,
                          const TempDir& dir, const std::vector<std::string>& env, unsigned timeout_s) {
    return wait_for(pid_t(start_process(executable, args, dir.root(), env, timeout_s)), dir);
}

Background::Background(const std::string& executable, const std::vector<std::string>& args,
                       const std::string& dir, const std::vector<std::string>& env)
    : pid_(start_process(executable, args, dir, env, 120)), dir_(dir) {}

// SIGKILL cannot be caught, so the waitpid that follows does not hang on a stubborn program; it
// also keeps a zombie from staying behind.
Background::~Background() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

void Background::signal(int number) {
    if (pid_ > 0) kill(pid_, number);
}

int Background::wait(unsigned timeout_s) {
    if (pid_ <= 0) return -1;
    // Looks about a hundred times a second: a timeout of 2 gives 201 looks, and 0 still gives one.
    for (unsigned waited = 0; waited <= timeout_s * 100; ++waited) {
        int status = 0;
        pid_t r = waitpid(pid_, &status, WNOHANG);
        if (r == pid_) {
            pid_ = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
        }
        if (r < 0 && errno != EINTR) return -1;
        sleep_ms(10);
    }
    return -1;
}

std::string Background::err() const { return read_file(dir_ + "/.stderr"); }

bool wait_for_file(const std::string& path, unsigned timeout_s) {
    for (unsigned waited = 0; waited <= timeout_s * 100; ++waited) {
        struct stat info;
        // Size counts as well as existence, because a redirected output file exists, empty, before
        // its program has written anything.
        if (stat(path.c_str(), &info) == 0 && info.st_size > 0) return true;
        sleep_ms(10);
    }
    return false;
}

}  // namespace support
