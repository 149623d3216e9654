// The PC's I/O port numbers, named once for the virtual PC's port bus and
// both sides of the run-time. Plain constants and <stdint.h> only: the
// freestanding DOS run-time includes it too.
#pragma once
#include <stdint.h>

namespace vpc::port {

// The ports of one device, first to last.
struct Range {
    uint16_t first, last;
};

// LPT1: data latch, status lines (read only), control latch.
constexpr uint16_t lpt1_data = 0x378;
constexpr uint16_t lpt1_status = 0x379;
constexpr uint16_t lpt1_control = 0x37A;
constexpr Range lpt1{lpt1_data, lpt1_control};

// The keyboard controller: the byte the keyboard sent; status and commands.
constexpr uint16_t keyboard_data = 0x60;
constexpr uint16_t keyboard_status = 0x64;

// The interrupt controller (master): command, mask.
constexpr uint16_t pic1_command = 0x20;
constexpr uint16_t pic1_data = 0x21;
constexpr Range pic1{pic1_command, pic1_data};

// The interval timer: counters 0 to 2, then the mode and command register.
constexpr uint16_t pit_counter0 = 0x40;
constexpr uint16_t pit_control = 0x43;
constexpr Range pit{pit_counter0, pit_control};

// The VGA's registers, colour addresses.
constexpr uint16_t vga_graphics_index = 0x3CE;
constexpr Range vga{0x3C0, 0x3DF};

}  // namespace vpc::port
