// delay() counts PIT channel 0, the one clock that is right both on a PC and
// in DOSBox. (int 15h AH=86h is not: DOSBox takes 997 us off per 976 us RTC
// tick, so long waits end 2% early and short ones run up to a tick late, and
// it falls through into the block move AH=87h with whatever CX and ES:SI hold.)
#include "runtime/dos/dos.h"
#include "runtime/pc.h"
#include "vpc/pc_ports.h"

namespace pc {

namespace {

// Latches and reads counter 0, with interrupts held off so nothing else
// touches the PIT between the two byte reads.
uint16_t pit_count() {
    uint16_t count;
    asm volatile(
        "pushfl\n\tcli\n\t"
        "movb $0x00, %%al\n\toutb %%al, %[control]\n\t"
        "inb %[counter0], %%al\n\tmovb %%al, %%ah\n\t"
        "inb %[counter0], %%al\n\txchgb %%al, %%ah\n\t"
        "popfl"
        : "=a"(count)
        : [control] "N"(vpc::port::pit_control), [counter0] "N"(vpc::port::pit_counter0)
        : "memory", "cc");
    return count;
}

// The BIOS runs counter 0 with the full 65536 reload, in mode 3 (the count
// steps down by two, twice a period) or mode 2 (by one, once).
uint16_t pit_step() {
    uint8_t status;
    asm volatile(
        "pushfl\n\tcli\n\t"
        "movb $0xE2, %%al\n\toutb %%al, %[control]\n\t"  // read-back: status of counter 0
        "inb %[counter0], %%al\n\t"
        "popfl"
        : "=a"(status)
        : [control] "N"(vpc::port::pit_control), [counter0] "N"(vpc::port::pit_counter0)
        : "memory", "cc");
    return (status & 0x06) == 0x06 ? 2 : 1;
}

}  // namespace

void delay(uint16_t ms) {
    // 1193.182 PIT clocks a millisecond, without 64-bit arithmetic.
    uint32_t clocks = (uint32_t)ms * 1193u + (uint32_t)ms * 182u / 1000u;
    uint16_t step = pit_step();
    uint16_t last = pit_count();
    uint32_t passed = 0;
    // Sampled far more often than once a half period (27 ms), so the 16-bit
    // difference never wraps unseen.
    while (passed < clocks) {
        uint16_t now = pit_count();
        passed += (uint16_t)(last - now) / step;
        last = now;
    }
}

}  // namespace pc
