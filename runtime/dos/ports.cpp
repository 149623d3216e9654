#include "runtime/dos/dos.h"
#include "runtime/pc.h"
#include "vpc/pc_ports.h"

namespace pc {

namespace dos {

bool keyboard_read = false;

// The BIOS keyboard handler keeps queueing the keys a program reads at the
// port; emptied here (head := tail), the queue never fills, so the BIOS
// does not beep at the next key and nothing is left for DOS.
void forget_bios_keys() {
    asm volatile(
        "pushw %%es\n\tpushfl\n\t"
        "movw $0x40, %%ax\n\tmovw %%ax, %%es\n\t"
        "cli\n\t"
        "movw %%es:0x1C, %%ax\n\tmovw %%ax, %%es:0x1A\n\t"
        "popfl\n\tpopw %%es"
        :
        :
        : "eax", "cc", "memory");
}

}  // namespace dos

uint8_t inportb(uint16_t port) {
    if (port == vpc::port::keyboard_data) {
        dos::keyboard_read = true;
        dos::forget_bios_keys();
    }
    return dos::in8(port);
}

void outportb(uint16_t port, uint8_t value) {
    dos::out8(port, value);
}

void outportsb(uint16_t port, const uint8_t* values, uint16_t count) {
    for (uint16_t i = 0; i < count; ++i) dos::out8(port, values[i]);
}

}  // namespace pc
