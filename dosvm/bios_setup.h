// The PC as the BIOS leaves it before DOS starts: the interrupt vector table
// pointing into the BIOS area (dosvm/bios.asm), and the BIOS data area.
#pragma once
#include <stdint.h>

#include "dosvm/guest_memory.h"

namespace dosvm {

constexpr uint16_t bios_segment = 0x0070;  // below 512 KB, where the CPU can be started (see real_mode_cpu.h)
constexpr uint16_t bda_segment = 0x0040;

// Offsets in the BIOS data area.
enum : uint16_t {
    bda_lpt1 = 0x08,
    bda_equipment = 0x10,
    bda_memory_kb = 0x13,
    bda_shift_flags = 0x17,
    bda_key_head = 0x1A,
    bda_key_tail = 0x1C,
    bda_key_buffer = 0x1E,  // to 0x3E
    bda_ticks = 0x6C,
    bda_midnight = 0x70,
    bda_key_start = 0x80,
    bda_key_end = 0x82,
};

// Where vector n points at start: the BIOS area's entry for it.
uint16_t bios_entry(uint8_t vector);

void install_bios(const GuestMemory& memory);

}  // namespace dosvm
