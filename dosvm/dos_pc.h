// A DOS program on the virtual PC's CPU: the second way programs reach the
// machine, beside runtime/host. The CPU's port accesses go to the machine's
// port bus (each costing its --io-us), its video memory to the VGA, and its
// INTs to the BIOS and DOS services here. Virtual time moves with the
// instructions run, at `cycles_per_ms`, plus each port access's cost; the
// timer's and keyboard's interrupts are delivered, while IF is set, at the
// points in that time where they fall due.
#pragma once
#include <stdint.h>

#include <memory>
#include <string>
#include <vector>

namespace vpc {
class Machine;
}

namespace dosvm {

// The default speed, a Pentium-class PC as DOSBox counts cycles: the least
// (in steps of 10000) at which KUVO.COM feeds a 320 kbit/s 48 kHz stream
// without an underrun, each byte being eighteen port writes of 1 us and some
// 400 instructions. At a 486DX2-66's 26800 it underruns at every frame.
constexpr uint32_t default_cycles_per_ms = 80000;

struct DosRunConfig {
    std::string program;             // host path of the .COM or .EXE
    std::vector<std::string> args;   // its command tail, joined by spaces
    uint32_t cycles_per_ms = default_cycles_per_ms;  // 0: instructions take no time ("max")
    std::string drive_c;             // host directory for drive C (writable)
    bool pass_over_idle = true;      // count an idle poll loop's passes instead of running them
};


// Runs the program to its end: its exit status. Throws RunError (one line)
// when it cannot load or asks for a service that is not modelled; what the
// machine's timers throw (the end of a key script, a closed window) passes
// through.
int run_dos_program(vpc::Machine& machine, const DosRunConfig& config);

}  // namespace dosvm
