// Shared test helpers: a recording parallel port, a sink that keeps the
// board's audio, a virtual PC attached to the run-time, in-memory log files,
// board logs read back, and running a built executable as a process.
#pragma once
#include <stdint.h>
#include <stdio.h>
#include <sys/types.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "vpc/audio_sink.h"
#include "vpc/external_port.h"
#include "vpc/machine.h"

namespace core_test {

// One access of the port: 'R' or 'W', register offset (0 data, 1 status,
// 2 control), the value read or written.
struct PortAccess {
    char op;
    int offset;
    uint8_t value;
    bool operator==(const PortAccess&) const = default;
};

// "W0:03" per access, separated by spaces: readable in a failure message.
std::string to_string(const std::vector<PortAccess>& accesses);

// A port that records every access. Data and control read back their latches;
// status reads come from the answer queue, then `status`.
class FakePort : public vpc::ExternalPort {
public:
    uint8_t data = 0x00;
    uint8_t control = 0x01;
    uint8_t status = 0x00;
    std::vector<PortAccess> log;

    // The next sixteen status reads carry `value` as a register read sees it:
    // most significant bit first, each bit complemented on status bit 6.
    void answer_register(uint16_t value);

    uint8_t read(int offset) override;
    void write(int offset, uint8_t value) override;

    int count(char op, int offset) const;
    std::vector<uint8_t> written(int offset) const;

private:
    std::deque<uint8_t> answers_;
};

// Keeps every frame the board hands out, and the rates they came at.
class CapturedAudio : public vpc::AudioSink {
public:
    std::vector<int16_t> samples;  // interleaved stereo
    std::vector<unsigned> rates;   // each distinct rate, in order of appearance

    void write(const int16_t* frames, size_t count, unsigned rate) override;
    size_t frames() const { return samples.size() / 2; }
    unsigned rate() const { return rates.empty() ? 0 : rates.back(); }  // the latest
    std::vector<int16_t> channel(int ch) const;
};

// A growing in-memory FILE*, for logs and dumps.
class MemFile {
public:
    MemFile();
    ~MemFile();
    MemFile(const MemFile&) = delete;
    MemFile& operator=(const MemFile&) = delete;
    FILE* get() { return file_; }
    std::string text();  // everything written so far
    // Runs before every text(): a machine writing here hands over what it holds.
    void before_read(std::function<void()> hook) { before_read_ = std::move(hook); }

private:
    std::function<void()> before_read_;
    FILE* file_ = nullptr;
    char* buffer_ = nullptr;
    size_t size_ = 0;
};

// A virtual PC made for one test and attached to the run-time while it lives,
// so pc:: calls (and so VS1001.h) reach it.
class AttachedMachine {
public:
    explicit AttachedMachine(const vpc::MachineConfig& config);
    ~AttachedMachine();
    vpc::Machine& operator*() const { return *machine_; }
    vpc::Machine* operator->() const { return machine_.get(); }

private:
    std::unique_ptr<vpc::Machine> machine_;
};

// The lines of `text`, without their '\n' (a last line needs none).
std::vector<std::string> lines(const std::string& text);

// One line of a board log: "T EVENT FIELDS...".
struct BoardEvent {
    uint64_t t = 0;
    std::string event;
    std::vector<std::string> fields;
};
// Lines that do not start with a time are kept with t = 0 and the whole line
// as the event, so a malformed log fails the comparison instead of vanishing.
std::vector<BoardEvent> parse_board_log(const std::string& text);
// Only the events named `event`.
std::vector<BoardEvent> events_named(const std::vector<BoardEvent>& events, const std::string& event);

// The whole file, bytes as they are; empty if it cannot be read.
std::string read_file(const std::string& path);

struct ProcessResult {
    int status = -1;  // exit status, or -signal if it was killed (-14: it ran too long)
    std::string out;  // standard output, bytes as written
    std::string err;  // standard error
};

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

// The path of a built executable in the build's bin/ ("tonprobe").
std::string bin(const std::string& name);

}  // namespace core_test
