// The host run-time's data-port write, inline in the programs' own code: a
// stream byte is eighteen of them, and only inlined before the optimiser
// unrolls the link's loops do they keep the held run's pointer in a register.
#pragma once
#include <stdint.h>

#include "vpc/held_writes.h"

namespace pc {
namespace host {
// The attached machine's held writes, or a run that is never open.
extern vpc::HeldWrites* held;
// A write the open run did not take: to the attached machine.
void out_now(uint16_t port, uint8_t value);
}  // namespace host

inline void outportb(uint16_t port, uint8_t value) {
    if (port == 0x378 && host::held->append(value)) [[likely]] return;
    host::out_now(port, value);
}

}  // namespace pc
