// Ports, time and exit of the host run-time: straight to the attached machine.
#include <stdexcept>

#include "runtime/host/host.h"
#include "runtime/host/host_files.h"
#include "runtime/pc.h"
#include "vpc/machine.h"

namespace pc::host {
namespace {
vpc::Machine* attached = nullptr;
// The attached machine's held writes, or a run that is never open: a port
// write needs no test for a machine.
vpc::HeldWrites no_run;
vpc::HeldWrites* held = &no_run;

// A program run without a machine is a harness bug, not a program fault.
[[noreturn, gnu::noinline]] void no_machine() { throw std::logic_error("pc::host: no machine attached"); }
}  // namespace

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
void outportb(uint16_t port, uint8_t value) {
    if (port == 0x378 && host::held->append(value)) [[likely]] return;
    host::machine().out_now(port, value);
}
void delay(uint16_t ms) { host::machine().delay(ms); }
void exit(int status) { throw host::ProgramExit{status}; }

}  // namespace pc
