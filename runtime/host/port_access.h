// The host run-time's hot port accesses, inline in the programs' own code: a
// stream byte is one string of eighteen data-port writes, and an idle browser
// pass is one keyboard poll. Inline, a string's room is tested once and its
// levels are stored straight from the registers the link computed them in.
#pragma once
#include <stdint.h>
#include <string.h>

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
void outs_now(uint16_t port, const uint8_t* values, uint16_t count);
void outs_spilled(uint16_t port, uint16_t count);
uint8_t in_now(uint16_t port);
}  // namespace host

inline void outportb(uint16_t port, uint8_t value) {
    if (port == 0x378 && host::held->append(value)) [[likely]] return;
    host::out_now(port, value);
}

// A stream byte's writes in one go: one test for room in the held run. The
// levels go from the registers the link computed them in straight to where
// they are held; where the run has no room, they go one by one from there.
inline void outportsb(uint16_t port, const uint8_t* values, uint16_t count) {
    if (port != 0x378 || count > vpc::HeldWrites::string_max) [[unlikely]] {
        host::outs_now(port, values, count);
        return;
    }
    bool taken;
    uint16_t* to = host::held->string(count, &taken);
    // Four entries to a store: the board reads a byte's writes back as soon as
    // the stream polls, and a load can take its value only from one store.
    int i = 0;
#pragma GCC unroll 8
    for (; i + 4 <= count; i += 4) {
        uint64_t four = uint64_t(values[i]) | uint64_t(values[i + 1]) << 16 | uint64_t(values[i + 2]) << 32 |
                        uint64_t(values[i + 3]) << 48;
        memcpy(to + i, &four, sizeof four);
    }
#pragma GCC unroll 4
    for (; i < count; ++i) to[i] = values[i];
    if (!taken) [[unlikely]] host::outs_spilled(port, count);
}

inline uint8_t inportb(uint16_t port) {
    uint8_t value;
    if (port == 0x60 && host::keyboard_poll->poll(&value)) [[likely]] return value;
    return host::in_now(port);
}

}  // namespace pc
