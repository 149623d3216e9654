// Ports, time and exit of the host run-time: straight to the attached machine.
#include <stdexcept>
#include <string.h>

#include "runtime/host/host.h"
#include "runtime/host/host_files.h"
#include "runtime/pc.h"
#include "vpc/invariant.h"
#include "vpc/machine.h"

namespace pc::host {
namespace {
vpc::Machine* attached = nullptr;
// Neither inline path needs a test for a machine.
vpc::HeldWrites no_run;
vpc::Clock no_clock;  // allows no quiet advance
vpc::KeyboardController no_keyboard;
const vpc::KeyboardPoll no_poll{&no_clock, &no_keyboard, 1};

// A program run without a machine is a harness bug, not a program fault.
[[noreturn, gnu::noinline]] void no_machine() { throw std::logic_error("pc::host: no machine attached"); }
}  // namespace

vpc::HeldWrites* held = &no_run;
const vpc::KeyboardPoll* keyboard_poll = &no_poll;

void out_now(uint16_t port, uint8_t value) { machine().out_now(port, value); }
void outs_now(uint16_t port, const uint8_t* values, uint16_t count) {
    vpc::Machine& m = machine();
    for (uint16_t i = 0; i < count; ++i) m.out(port, values[i]);
}
void outs_ended_run(uint16_t port, uint16_t count) {
    vpc::Machine& m = machine();
    KUVO_ASSERT(count <= vpc::HeldWrites::string_max);
    if (held->fills_run(count)) {
        m.hand_over_full_run();
        return;
    }
    uint8_t values[vpc::HeldWrites::string_max];
    memcpy(values, held->string_at(), count);
    for (uint16_t i = 0; i < count; ++i) m.out(port, values[i]);
}
uint8_t in_now(uint16_t port) { return machine().in(port); }

void attach(vpc::Machine* machine) {
    if (machine != attached) close_machine_streams();
    attached = machine;
    held = machine ? &machine->held_writes() : &no_run;
    keyboard_poll = machine ? &machine->keyboard_poll() : &no_poll;
}

// Kept small so the port calls below inline it: they run per bit of a stream.
vpc::Machine& machine() {
    if (!attached) [[unlikely]] no_machine();
    return *attached;
}

}  // namespace pc::host

namespace pc {

void delay(uint16_t ms) { host::machine().delay(ms); }
void exit(int status) { throw host::ProgramExit{status}; }

}  // namespace pc
