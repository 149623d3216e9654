// A warm (or cold) virtual PC for the decoder-board tests, its board's log,
// SDI dump, VCD and audio kept in memory, and streams sent as the player
// sends them.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "support/attached_machine.h"
#include "support/audio.h"
#include "support/board_log.h"
#include "support/mem_file.h"

namespace support {

struct BoardRig {
    explicit BoardRig(bool cold = false);

    MemFile log, dump, vcd;
    CapturedAudio audio;
    AttachedMachine machine;

    vpc::vs1001::Board& board() { return *machine->board(); }
    // The log so far, parsed.
    std::vector<BoardEvent> events();
    std::vector<BoardEvent> events(const std::string& name);
    // The board's last events and audio out.
    void finish() { machine->finish(); }
};

// Sends `bytes` as the player does: one byte whenever DREQ allows, a 1 ms
// pause while it does not.
void stream(const std::string& bytes);
void stream(const std::string& bytes, size_t from, size_t to);

// Bytes (an SDI dump) as numbers, to compare with a list of byte values.
inline std::vector<uint8_t> as_bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

}  // namespace support
