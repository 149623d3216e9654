// The host run-time's hot port accesses, inline in the programs' own code: a
// stream byte is one string of eighteen data-port writes, and an idle browser
// pass is one keyboard poll.
#pragma once
#include <stdint.h>

#include "vpc/held_writes.h"
#include "vpc/keyboard_poll.h"
#include "vpc/pc_ports.h"

namespace pc {
namespace host {
// The attached machine's held writes, or a run that is never open.
extern vpc::HeldWrites* held;
// The attached machine's quiet keyboard poll, or one that always refuses.
extern const vpc::KeyboardPoll* keyboard_poll;
// Accesses the inline paths did not take: to the attached machine.
void out_now(uint16_t port, uint8_t value);
void outs_now(uint16_t port, const uint8_t* values, uint16_t count);
// A string stored where the held run has no room left after it; out of line,
// to keep the fast path small.
[[gnu::noinline]] void outs_ended_run(uint16_t port, uint16_t count);
uint8_t in_now(uint16_t port);
}  // namespace host

inline void outportb(uint16_t port, uint8_t value) {
    if (port == vpc::port::lpt1_data && host::held->append(value)) [[likely]] return;
    host::out_now(port, value);
}

// A stream byte's writes in one go: stored where they are held, a write at a
// time, then one test for room in the held run (stored first, no level waits
// across a branch).
inline void outportsb(uint16_t port, const uint8_t* values, uint16_t count) {
    if (port != vpc::port::lpt1_data || count > vpc::HeldWrites::string_max) [[unlikely]] {
        host::outs_now(port, values, count);
        return;
    }
    uint8_t* to = host::held->string_at();
#pragma GCC unroll 18
    for (int i = 0; i < count; ++i) to[i] = values[i];
    if (!host::held->keep_string(count)) [[unlikely]] host::outs_ended_run(port, count);
}

inline uint8_t inportb(uint16_t port) {
    uint8_t value;
    if (port == vpc::port::keyboard_data && host::keyboard_poll->poll(&value)) [[likely]] return value;
    return host::in_now(port);
}

}  // namespace pc
