// The BIOS keyboard: int 9's translation of scan codes into the key buffer
// at 0040:001E (with the shift state at 0040:0017), and int 16h reading it.
// The buffer lives in guest memory, so a program that moves its pointers
// (or hooks int 9 and chains to it) sees what it would on a PC.
#pragma once
#include <stdint.h>

#include "dosvm/guest_memory.h"
#include "dosvm/service_call.h"

namespace dosvm {

class KeyboardBios {
public:
    explicit KeyboardBios(const GuestMemory& memory) : m_(memory) {}

    // int 9's work for one byte from the keyboard controller.
    void store(uint8_t scan);

    // The oldest key (scan << 8 | ASCII); false when the buffer is empty.
    bool peek(uint16_t* key) const;
    bool take(uint16_t* key);
    uint8_t shift_flags() const;

    // int 16h 00h-02h, 10h-12h. False for another function. `waiting` is set
    // when a read finds no key (the INT is then repeated).
    bool int16(ServiceCall& call, bool* waiting);

private:
    bool put(uint16_t key);
    uint32_t bda(uint16_t offset) const { return 0x400u + offset; }

    GuestMemory m_;
    bool extended_ = false;  // an 0xE0 came before
};

}  // namespace dosvm
