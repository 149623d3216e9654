// SDI bytes per second through the link's SDIWrite, the host run-time and the
// machine's port bus into the board's wire decoder. The board runs its sine
// test, so every byte is taken in on the wire but none is decoded.
// `wire_bench --bytes N` sends N bytes once, without Google Benchmark: run
// under callgrind for two values of N, it gives the instructions a byte.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <string.h>

#include "VS1001.h"
#include "runtime/host/host.h"
#include "vpc/machine.h"

namespace {

// Bytes come from a buffer, as a stream's come from its file's; no zero
// bytes: four of them could end the test.
struct Bytes {
    uint8_t of[4096];
    Bytes() {
        for (int i = 0; i < 4096; ++i) of[i] = uint8_t(i % 255 + 1);
    }
};
const Bytes bytes;

bool start_sine(vpc::Machine& machine) {
    static const uint8_t sine_start[8] = {0x53, 0xEF, 0x6E, 0x3E, 0, 0, 0, 0};
    for (uint8_t byte : sine_start) SDIWrite(byte);
    return machine.board()->sine_active();
}

[[gnu::noinline]] void send(long count) {
    for (long sent = 0; sent < count; sent += 4096)
        for (uint8_t byte : bytes.of) SDIWrite(byte);
}

void sdi_bytes(benchmark::State& state) {
    vpc::MachineConfig config;
    vpc::Machine machine(config);
    pc::host::attach(&machine);
    if (!start_sine(machine)) state.SkipWithError("the board did not start its sine test");
    for (auto _ : state) send(4096);
    state.SetBytesProcessed(int64_t(state.iterations()) * 4096);
    machine.finish();
    pc::host::attach(nullptr);
}

}  // namespace

BENCHMARK(sdi_bytes)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    if (argc == 3 && strcmp(argv[1], "--bytes") == 0) {
        vpc::MachineConfig config;
        vpc::Machine machine(config);
        pc::host::attach(&machine);
        if (!start_sine(machine)) return 1;
        send(atol(argv[2]));
        machine.finish();
        pc::host::attach(nullptr);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
