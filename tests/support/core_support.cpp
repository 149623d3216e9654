/*
 * Supplies the shared test fixtures: a scripted port, in-memory captures, the attached virtual PC,
 * log parsing and child processes. FakePort logs each access and answers status reads from a queue
 * before falling back to a fixed value. MemFile gives C code a FILE to write to and hands the
 * result back as a string. start_process forks a program with its output sent to files in its
 * directory, and run_process waits for it and reads those files back.
 */
#include "support/core_support.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "runtime/host/host.h"

namespace core_test {

std::string to_string(const std::vector<PortAccess>& accesses) {
    std::string s;
    char item[8];
    for (const PortAccess& a : accesses) {
        // Gives items such as "W0:ff", joined by single spaces.
        snprintf(item, sizeof item, "%c%d:%02x", a.op, a.offset, unsigned(a.value));
        if (!s.empty()) s += ' ';
        s += item;
    }
    return s;
}

void FakePort::answer_register(uint16_t value) {
    // Queues sixteen status bytes, highest bit first. A one is shown by bit 0x40 being clear: for
    // 0x8000 the first answer has it clear and the other fifteen have it set. The remaining bits
    // are copied from status now, so changing status later does not alter queued answers.
    for (int bit = 15; bit >= 0; --bit) {
        bool one = (value >> bit) & 1;
        answers_.push_back(uint8_t(one ? status & ~0x40 : status | 0x40));
    }
}

// Offsets 0 and 2 read back what was last stored there. Other offsets take the next queued answer
// and use it up, so an extra read shifts the answers that follow.
uint8_t FakePort::read(int offset) {
    uint8_t value = 0xFF;
    if (offset == 0) {
        value = data;
    } else if (offset == 2) {
        value = control;
    } else if (!answers_.empty()) {
        value = answers_.front();
        answers_.pop_front();
    } else {
        value = status;
    }
    log.push_back({'R', offset, value});
    return value;
}

void FakePort::write(int offset, uint8_t value) {
    // Writes to other offsets are logged but change no state; status is not affected by them.
    if (offset == 0) data = value;
    if (offset == 2) control = value;
    log.push_back({'W', offset, value});
}

int FakePort::count(char op, int offset) const {
    int n = 0;
    for (const PortAccess& a : log) n += a.op == op && a.offset == offset;
    return n;
}

std::vector<uint8_t> FakePort::written(int offset) const {
    std::vector<uint8_t> values;
    for (const PortAccess& a : log)
        if (a.op == 'W' && a.offset == offset) values.push_back(a.value);
    return values;
}

void CapturedAudio::write(const int16_t* frames, size_t count, unsigned rate) {
    // A rate is added when it differs from the latest one, so returning to an earlier rate adds it
    // again.
    if (rates.empty() || rates.back() != rate) rates.push_back(rate);
    samples.insert(samples.end(), frames, frames + 2 * count);
}

std::vector<int16_t> CapturedAudio::channel(int ch) const {
    std::vector<int16_t> x;
    x.reserve(frames());
    for (size_t i = size_t(ch); i < samples.size(); i += 2) x.push_back(samples[i]);
    return x;
}

MemFile::MemFile() {
    // The stream allocates and moves buffer_ as it grows; the pointer and size_ are dependable
    // only after a flush or close.
    file_ = open_memstream(&buffer_, &size_);
    if (!file_) throw std::runtime_error("open_memstream failed");
}

MemFile::~MemFile() {
    // Close first: closing may still update buffer_, and the memory is the caller's to free
    // afterwards.
    fclose(file_);
    free(buffer_);
}

std::string MemFile::text() {
    // The callback may write to this stream, so it has to run before the flush that brings buffer_
    // and size_ up to date.
    if (before_read_) before_read_();
    fflush(file_);
    // The explicit length keeps zero bytes, which a binary dump can contain.
    return std::string(buffer_, size_);
}

AttachedMachine::AttachedMachine(const vpc::MachineConfig& config)
    : machine_(std::make_unique<vpc::Machine>(config)) {
    pc::host::attach(machine_.get());
}

// Runs before machine_ is released, so the run-time is not left pointing at a destroyed machine.
AttachedMachine::~AttachedMachine() { pc::host::attach(nullptr); }

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(start, end - start));
        // Steps over the newline. A final newline adds no empty line, but a blank one in the
        // middle is kept: "a\n\nb\n" gives "a", "" and "b".
        start = end + 1;
    }
    return out;
}

std::vector<BoardEvent> parse_board_log(const std::string& text) {
    std::vector<BoardEvent> events;
    for (const std::string& line : lines(text)) {
        if (line.empty()) continue;
        std::vector<std::string> words;
        for (size_t i = 0; i < line.size();) {
            size_t j = line.find(' ', i);
            if (j == std::string::npos) j = line.size();
            if (j > i) words.push_back(line.substr(i, j - i));
            i = j + 1;
        }
        BoardEvent e;
        char* rest = nullptr;
        unsigned long long t = words.size() >= 2 ? strtoull(words[0].c_str(), &rest, 10) : 0;
        // A line with fewer than two words, or whose first word is not wholly a number, is stored
        // whole with t = 0.
        if (words.size() < 2 || !rest || *rest != '\0') {
            e.event = line;
        } else {
            e.t = t;
            e.event = words[1];
            e.fields.assign(words.begin() + 2, words.end());
        }
        events.push_back(e);
    }
    return events;
}

std::vector<BoardEvent> events_named(const std::vector<BoardEvent>& events, const std::string& event) {
    std::vector<BoardEvent> named;
    for (const BoardEvent& e : events)
        if (e.event == event) named.push_back(e);
    return named;
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

pid_t start_process(const std::string& executable, const std::vector<std::string>& args,
                    const std::string& dir, const std::vector<std::string>& env, unsigned timeout_s) {
    std::string out_path = dir + "/.stdout", err_path = dir + "/.stderr";
    std::vector<std::string> argv_storage{executable};
    argv_storage.insert(argv_storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers refer into argv_storage, which must not change or go away before execv.
    for (std::string& a : argv_storage) argv.push_back(a.data());
    argv.push_back(nullptr);

    fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        // Async-signal-safe calls only from here to exec, but for the
        // environment settings a caller asks for.
        for (const std::string& e : env) {
            // Splits at the first equals sign, so "A=b=c" sets A to "b=c", and "A=" sets it to an
            // empty value rather than removing it.
            size_t eq = e.find('=');
            if (eq == std::string::npos) unsetenv(e.c_str());
            else setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
        }
        int in = open("/dev/null", O_RDONLY);
        int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // The output files are opened before chdir, so a relative dir works for them. A relative
        // executable, though, is looked up from inside dir.
        if (in < 0 || out < 0 || err < 0 || chdir(dir.c_str()) != 0) _exit(127);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        alarm(timeout_s);  // survives exec: a hung program is killed by SIGALRM
        execv(executable.c_str(), argv.data());
        // Reached when execv fails. _exit skips the exit handlers and stdio buffers copied from
        // the parent, and 127 is what the caller sees for a failed setup too.
        _exit(127);
    }
    return pid;
}

ProcessResult run_process(const std::string& executable, const std::vector<std::string>& args,
                          const TempDir& dir, unsigned timeout_s) {
    return run_process(executable, args, dir, {}, timeout_s);
}

ProcessResult run_process(const std::string& executable, const std::vector<std::string>& args,
                          const TempDir& dir, const std::vector<std::string>& env, unsigned timeout_s) {
    pid_t pid = start_process(executable, args, dir.root(), env, timeout_s);
    int wstatus = 0;
    // A signal arriving in the test process can interrupt the wait, which is then simply repeated.
    while (waitpid(pid, &wstatus, 0) < 0) {
        if (errno != EINTR) throw std::runtime_error("waitpid failed");
    }
    ProcessResult result;
    // Death by signal is returned as a negative number, so a program stopped by the alarm gives
    // -SIGALRM.
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -WTERMSIG(wstatus);
    // Read after the child has been reaped, when its own writing is over.
    result.out = read_file(dir.path(".stdout"));
    result.err = read_file(dir.path(".stderr"));
    return result;
}

std::string bin(const std::string& name) { return std::string(KUVO_BIN_DIR) + "/" + name; }

}  // namespace core_test
