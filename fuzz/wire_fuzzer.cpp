// The wire: port writes, reads and time steps into a decoding board, with the
// checks of wire_ops.h. The first byte picks a cold or warm board and the cost
// of a port access.
#include <fuzzer/FuzzedDataProvider.h>

#include "fuzz/attached_machine.h"
#include "fuzz/audio_capture.h"
#include "fuzz/mem_file.h"
#include "fuzz/wire_ops.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    uint8_t setup = in.ConsumeIntegral<uint8_t>();
    fuzz::MemFile log, dump;
    fuzz::AudioCapture audio(false);
    vpc::MachineConfig config = fuzz::wire_config(setup, log, dump, audio);
    fuzz::AttachedMachine machine(config);
    fuzz::WireTrace trace;
    fuzz::run_wire_ops(in, *machine, config.cold_board, dump, &trace);
    machine->finish();
    return 0;
}
