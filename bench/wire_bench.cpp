// SDI bytes per second through the link's SDIWrite, the host run-time and the
// machine's port bus into the board's wire decoder. The board runs its sine
// test, so every byte is taken in on the wire but none is decoded.
#include <benchmark/benchmark.h>

#include "VS1001.h"
#include "runtime/host/host.h"
#include "vpc/machine.h"

namespace {

void sdi_bytes(benchmark::State& state) {
    vpc::MachineConfig config;
    vpc::Machine machine(config);
    pc::host::attach(&machine);
    static const uint8_t sine_start[8] = {0x53, 0xEF, 0x6E, 0x3E, 0, 0, 0, 0};
    for (uint8_t byte : sine_start) SDIWrite(byte);
    if (!machine.board()->sine_active()) state.SkipWithError("the board did not start its sine test");
    // Bytes come from a buffer, as a stream's come from its file's; no zero
    // bytes: four of them could end the test.
    static uint8_t bytes[4096];
    for (int i = 0; i < 4096; ++i) bytes[i] = uint8_t(i % 255 + 1);
    for (auto _ : state) {
        for (uint8_t byte : bytes) SDIWrite(byte);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 4096);
    machine.finish();
    pc::host::attach(nullptr);
}

}  // namespace

BENCHMARK(sdi_bytes)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
