// The host run-time's hot port accesses, inline in the programs' own code: a
// stream byte is one string of eighteen data-port writes, and an idle browser
// pass is one keyboard poll. Inline, a string's room is tested once.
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
// A string that filled the open run (hands it over) or went to the spill area.
void outs_ended_run(uint16_t port, const uint8_t* values, uint16_t count);
uint8_t in_now(uint16_t port);
}  // namespace host

inline void outportb(uint16_t port, uint8_t value) {
    if (port == 0x378 && host::held->append(value)) [[likely]] return;
    host::out_now(port, value);
}

// A stream byte's writes in one go: one test for room in the held run, the
// levels stored where they are held eight at a time; where the run has no
// room, they go one by one from a spill area.
inline void outportsb(uint16_t port, const uint8_t* values, uint16_t count) {
    if (port != 0x378 || count > vpc::HeldWrites::string_max) [[unlikely]] {
        host::outs_now(port, values, count);
        return;
    }
    bool more;
    uint8_t* to = host::held->string(count, &more);
    // Eight entries to a store: the board reads a byte's writes back as soon as
    // the stream polls, and a load can take its value only from one store.
    constexpr bool little_endian = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;
    int i = 0;
#pragma GCC unroll 4
    for (; i + 8 <= count; i += 8) {
        uint64_t eight = 0;
#pragma GCC unroll 8
        for (int k = 0; k < 8; ++k) eight |= uint64_t(values[i + k]) << (8 * (little_endian ? k : 7 - k));
        memcpy(to + i, &eight, sizeof eight);
    }
#pragma GCC unroll 8
    for (; i < count; ++i) to[i] = values[i];
    if (!more) [[unlikely]] host::outs_ended_run(port, to, count);
}

inline uint8_t inportb(uint16_t port) {
    uint8_t value;
    if (port == 0x60 && host::keyboard_poll->poll(&value)) [[likely]] return value;
    return host::in_now(port);
}

}  // namespace pc
