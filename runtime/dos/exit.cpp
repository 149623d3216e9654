#include "runtime/dos/dos.h"
#include "runtime/pc.h"

namespace {

// Keys the program read at port 0x60 were queued by the BIOS as well; left
// there, they would reach the DOS prompt (and a full buffer beeps).
void drain_bios_keys() {
    for (;;) {
        uint8_t empty;
        asm volatile("movb $0x01, %%ah\n\tint $0x16\n\tsetz %0" : "=qm"(empty) : : "eax", "cc", "memory");
        if (empty) return;
        asm volatile("movb $0x00, %%ah\n\tint $0x16" : : : "eax", "cc", "memory");
    }
}

}  // namespace

// main's return value also ends here, from the start-up.
extern "C" [[noreturn]] void kuvo_dos_exit(int status) {
    if (pc::dos::keyboard_read) drain_bios_keys();
    asm volatile("int $0x21" : : "a"((uint16_t)(0x4C00 | (status & 0xFF))) : "memory");
    __builtin_unreachable();
}

namespace pc {

void exit(int status) {
    kuvo_dos_exit(status);
}

}  // namespace pc
