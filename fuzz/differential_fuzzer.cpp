// The same wire input played on machines that differ only in how the board is
// reached or watched: each must take in the same bytes, read the same values,
// log the same events and play the same audio as the first. A new path is
// one more row of `paths`.
#include <fuzzer/FuzzedDataProvider.h>

#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "fuzz/attached_machine.h"
#include "fuzz/audio_capture.h"
#include "fuzz/check.h"
#include "fuzz/mem_file.h"
#include "fuzz/wire_ops.h"

namespace {

struct Path {
    const char* name;
    // Turns on what makes this path differ; `sink` takes an output it asks for.
    void (*configure)(vpc::MachineConfig& config, FILE* sink);
};

const Path paths[] = {
    {"inline", [](vpc::MachineConfig&, FILE*) {}},
    {"vcd", [](vpc::MachineConfig& config, FILE* sink) { config.vcd = sink; }},
    {"unbatched", [](vpc::MachineConfig& config, FILE*) { config.batch_ports = false; }},
};

struct Outcome {
    fuzz::WireTrace trace;
    std::string intake, log;
    std::vector<int16_t> samples;
    std::vector<fuzz::AudioCapture::Run> runs;
    uint16_t regs[16];
    int fifo_level;
    uint64_t lost;
    bool in_reset, sine;
};

Outcome Play(const Path& path, const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    uint8_t setup = in.ConsumeIntegral<uint8_t>();
    fuzz::MemFile log, dump;
    // Only written, never compared: the null device costs no memory.
    FILE* sink = fopen("/dev/null", "w");
    if (!sink) abort();
    fuzz::AudioCapture audio(true);
    vpc::MachineConfig config = fuzz::wire_config(setup, log, dump, audio);
    path.configure(config, sink);

    Outcome out;
    fuzz::AttachedMachine machine(config);
    fuzz::run_wire_ops(in, *machine, config.cold_board, dump, &out.trace);
    vpc::vs1001::Board& board = *machine->board();
    // The inspection reads the board as the last access left it: bring it to now.
    board.sync(machine->clock().now());
    for (int r = 0; r < 16; r++) out.regs[r] = board.reg(r);
    out.fifo_level = board.fifo_level();
    out.lost = board.overflow_bytes();
    out.in_reset = board.in_reset();
    out.sine = board.sine_active();
    machine->finish();
    out.intake = dump.text();
    out.log = log.text();
    out.samples = std::move(audio.samples);
    out.runs = std::move(audio.runs);
    fclose(sink);
    return out;
}

// Where two logs first part, for the message.
std::string FirstDifference(const std::string& a, const std::string& b) {
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) i++;
    size_t line = a.rfind('\n', i == 0 ? 0 : i - 1);
    line = line == std::string::npos ? 0 : line + 1;
    return "\"" + a.substr(line, a.find('\n', line) - line) + "\" against \"" +
           b.substr(line, b.find('\n', line) - line) + "\"";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Outcome first = Play(paths[0], data, size);
    for (size_t p = 1; p < sizeof paths / sizeof paths[0]; p++) {
        Outcome other = Play(paths[p], data, size);
        const char* name = paths[p].name;
        FUZZ_CHECK(other.trace.reads == first.trace.reads, "%s: port reads differ", name);
        FUZZ_CHECK(other.intake == first.intake, "%s: SDI intake differs", name);
        FUZZ_CHECK(other.log == first.log, "%s: board log differs: %s", name,
                   FirstDifference(first.log, other.log).c_str());
        for (int r = 0; r < 16; r++)
            FUZZ_CHECK(other.regs[r] == first.regs[r], "%s: register %d is %04x, not %04x", name, r,
                       unsigned(other.regs[r]), unsigned(first.regs[r]));
        FUZZ_CHECK(other.fifo_level == first.fifo_level, "%s: FIFO holds %d bytes, not %d", name,
                   other.fifo_level, first.fifo_level);
        FUZZ_CHECK(other.lost == first.lost && other.in_reset == first.in_reset && other.sine == first.sine,
                   "%s: board state differs", name);
        FUZZ_CHECK(other.runs == first.runs, "%s: audio frames or rates differ (%zu runs, not %zu)",
                   name, other.runs.size(), first.runs.size());
        FUZZ_CHECK(other.samples == first.samples, "%s: audio samples differ", name);
    }
    return 0;
}
