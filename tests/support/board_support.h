// Helpers for the decoder-board tests: a virtual PC whose board outputs are
// captured in memory, a sink that keeps the audio, streams sent as the player
// sends them, what a fixture stream should decode to, and a few
// measurements of the captured sound.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "support/core_support.h"

namespace board_test {

// A warm (or cold) virtual PC with the log, SDI dump, VCD and audio captured.
struct BoardRig {
    explicit BoardRig(bool cold = false);

    core_test::MemFile log, dump, vcd;
    core_test::CapturedAudio audio;
    core_test::AttachedMachine machine;

    vpc::vs1001::Board& board() { return *machine->board(); }
    // The log so far, parsed.
    std::vector<core_test::BoardEvent> events();
    std::vector<core_test::BoardEvent> events(const std::string& name);
    // The board's last events and audio out.
    void finish() { machine->finish(); }
};

// Sends `bytes` as the player does: one byte whenever DREQ allows, a 1 ms
// pause while it does not.
void stream(const std::string& bytes);
void stream(const std::string& bytes, size_t from, size_t to);

inline std::vector<uint8_t> as_bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// What a fixture should decode to, from its frame headers.
struct StreamFacts {
    unsigned rate = 0;
    size_t frames = 0;             // audio frames
    size_t samples_per_frame = 0;
    size_t samples() const { return frames * samples_per_frame; }
};
StreamFacts stream_facts(const std::string& bytes);

// Upward zero crossings of `x` in [from, to).
size_t rising_crossings(const std::vector<int16_t>& x, size_t from, size_t to);
int peak(const std::vector<int16_t>& x, size_t from, size_t to);

}  // namespace board_test
