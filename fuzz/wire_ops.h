// Port traffic for the decoder board read from fuzz input: raw port writes,
// reads and time steps mixed with the link's own sequences (register writes
// and reads, paced and unpaced stream bytes, resets, the sine test), played
// into the machine attached to the run-time. On the way it checks what a real
// board guarantees: a register reads back what was written, the SDI intake is
// exactly the bytes sent, and a byte sent when DREQ asked for one is not lost.
#pragma once
#include <fuzzer/FuzzedDataProvider.h>
#include <stdint.h>
#include <vector>
#include "fuzz/audio_capture.h"
#include "fuzz/mem_file.h"
#include "vpc/machine.h"

namespace fuzz {

// Every value the run read from a port or a register, in order: two paths
// that behave alike read alike.
struct WireTrace {
    std::vector<uint8_t> reads;
};

// The board a wire input runs on, from its first byte: warm or cold, and the
// cost of a port access; the board log, SDI dump and audio go to the given sinks.
vpc::MachineConfig wire_config(uint8_t setup, MemFile& log, MemFile& dump, AudioCapture& audio);

// `cold`: the machine's board starts held in reset; `dump` is its SDI dump.
void run_wire_ops(FuzzedDataProvider& in, vpc::Machine& machine, bool cold, MemFile& dump,
                  WireTrace* trace);

}  // namespace fuzz
