// The host run-time's hot port accesses, inline in the programs' own code: a
// stream byte is eighteen data-port writes, and an idle browser pass is one
// keyboard poll. Only inlined before the optimiser unrolls the link's loops do
// the writes keep the held run's pointer in a register.
#pragma once
#include <stdint.h>

#include "vpc/held_writes.h"
#include "vpc/keyboard_poll.h"

namespace pc {
namespace host {
// The attached machine's held writes, or a run that is never open.
extern vpc::HeldWrites* held;
// The attached machine's quiet keyboard poll, or one that always refuses.
extern const vpc::KeyboardPoll* keyboard_poll;
// Accesses the inline paths did not take: to the attached machine.
void out_now(uint16_t port, uint8_t value);
uint8_t in_now(uint16_t port);
}  // namespace host

inline void outportb(uint16_t port, uint8_t value) {
    if (port == 0x378 && host::held->append(value)) [[likely]] return;
    host::out_now(port, value);
}

inline uint8_t inportb(uint16_t port) {
    uint8_t value;
    if (port == 0x60 && host::keyboard_poll->poll(&value)) [[likely]] return value;
    return host::in_now(port);
}

}  // namespace pc
