// The board's wiring and the chip's registers, by what they mean to the chip.
// The programs name the same bits their own way in VS1001.h, which the board
// never includes.
#pragma once
#include <stdint.h>

namespace vpc::vs1001 {

// Data port, as the PC drives it; the board inverts both data lines.
constexpr uint8_t sci_data = 0x01;  // complemented
constexpr uint8_t sci_clock = 0x02;
constexpr uint8_t sci_select = 0x04;
constexpr uint8_t sdi_data = 0x08;  // complemented
constexpr uint8_t sdi_clock = 0x10;
constexpr uint8_t sdi_marker = 0x20;

// Status port, as the PC reads it.
constexpr uint8_t status_so = 0x40;  // complemented
constexpr uint8_t status_dreq = 0x80;

// Control port: 0 in this bit holds the chip in reset.
constexpr uint8_t control_run = 0x01;

// SCI instruction bytes.
constexpr int sci_write = 0x02;
constexpr int sci_read = 0x03;

// SCI registers.
enum : int { reg_mode = 0, reg_clockf = 3, reg_decode_time = 4, reg_vol = 11, reg_count = 16 };

// MODE bits.
constexpr uint16_t mode_differential = 0x01;  // left output inverted against right
constexpr uint16_t mode_reset = 0x04;         // software reset, self-clearing
constexpr uint16_t mode_enhancer = 0x80;      // bass and treble

// CLOCKF: the input clock in 2 kHz units below the clock doubler bit.
constexpr uint16_t clockf_units = 0x7FFF;

}  // namespace vpc::vs1001
