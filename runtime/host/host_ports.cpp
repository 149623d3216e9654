// Ports, time and exit of the host run-time: straight to the attached machine.
#include <stdexcept>

#include "runtime/host/host.h"
#include "runtime/host/host_files.h"
#include "runtime/pc.h"
#include "vpc/machine.h"

namespace pc::host {
namespace {
vpc::Machine* attached = nullptr;
vpc::HeldWrites no_run;  // a port write needs no test for a machine

// A program run without a machine is a harness bug, not a program fault.
[[noreturn, gnu::noinline]] void no_machine() { throw std::logic_error("pc::host: no machine attached"); }
}  // namespace

vpc::HeldWrites* held = &no_run;

void out_now(uint16_t port, uint8_t value) { machine().out_now(port, value); }

void attach(vpc::Machine* machine) {
    if (machine != attached) close_machine_streams();
    attached = machine;
    held = machine ? &machine->held_writes() : &no_run;
}

// Kept small so the port calls below inline it: they run per bit of a stream.
vpc::Machine& machine() {
    if (!attached) [[unlikely]] no_machine();
    return *attached;
}

}  // namespace pc::host

namespace pc {

uint8_t inportb(uint16_t port) { return host::machine().in(port); }
void delay(uint16_t ms) { host::machine().delay(ms); }
void exit(int status) { throw host::ProgramExit{status}; }

}  // namespace pc
