/*
 * Emulates a VGA's registers and four planes of display memory, and turns them into colour indices
 * and an RGB palette. Each vram_ entry is a 32-bit word with plane p's byte at bit 8p, so one word
 * operation acts on all four planes. Port writes store the raw registers and then run
 * update_derived(), whose masks and modes the memory paths work from. render() and palette() read
 * the registers and memory as they stand, and changes_ tells a viewer when to call them again.
 */
#include "vpc/vga_hardware.h"

#include <string.h>

#include "gfx/fonts.h"
#include "vpc/virtual_clock.h"

namespace vpc {

namespace {

// The registers a VGA BIOS loads for a mode: misc output, sequencer 0-4,
// CRTC 0-24, graphics controller 0-8, attribute controller 0-20.
struct ModeTable {
    uint8_t mode;
    uint8_t misc;
    uint8_t seq[5];
    uint8_t crtc[25];
    uint8_t gc[9];
    uint8_t ac[21];
};

constexpr ModeTable mode_tables[] = {
    {0x03, 0x67, {0x03, 0x00, 0x03, 0x00, 0x02},
     {0x5F, 0x4F, 0x50, 0x82, 0x55, 0x81, 0xBF, 0x1F, 0x00, 0x4F, 0x0D, 0x0E, 0x00,
      0x00, 0x00, 0x00, 0x9C, 0x8E, 0x8F, 0x28, 0x1F, 0x96, 0xB9, 0xA3, 0xFF},
     {0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x0E, 0x00, 0xFF},
     {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D,
      0x3E, 0x3F, 0x0C, 0x00, 0x0F, 0x08, 0x00}},
    {0x12, 0xE3, {0x03, 0x01, 0x0F, 0x00, 0x06},
     {0x5F, 0x4F, 0x50, 0x82, 0x54, 0x80, 0x0B, 0x3E, 0x00, 0x40, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0xEA, 0x8C, 0xDF, 0x28, 0x00, 0xE7, 0x04, 0xE3, 0xFF},
     {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x0F, 0xFF},
     {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D,
      0x3E, 0x3F, 0x01, 0x00, 0x0F, 0x00, 0x00}},
};

// Bit p of a 4-bit value as 0xFF in byte p.
constexpr uint32_t expand4(uint8_t bits) {
    // For example 0x5 gives 0x00FF00FF, planes 0 and 2.
    return (bits & 1 ? 0x000000FFu : 0) | (bits & 2 ? 0x0000FF00u : 0) | (bits & 4 ? 0x00FF0000u : 0) |
           (bits & 8 ? 0xFF000000u : 0);
}

constexpr uint8_t rotate_right(uint8_t v, int n) {
    return n ? uint8_t(v >> n | v << (8 - n)) : v;
}

// A plane byte as eight pixels, bit 7 first, each pixel's bit 0 set.
struct PlaneBits {
    // 0x80 sets bit 0 of the lowest byte, 0x01 sets bit 56. render() copies the word to memory,
    // where the lowest byte is the leftmost pixel on a little-endian host.
    uint64_t of[256];
    constexpr PlaneBits() : of() {
        for (int b = 0; b < 256; ++b)
            for (int i = 0; i < 8; ++i)
                if (b & (0x80 >> i)) of[b] |= uint64_t(1) << (8 * i);
    }
};
constexpr PlaneBits plane_bits;

// A timing of the CRT: lines per frame, shown lines, the retrace's first
// line and length, a line's length and its shown part in nanoseconds.
struct Timing {
    uint32_t lines, shown, retrace, retrace_lines, line_ns, shown_ns;
};
constexpr Timing timing_480 = {525, 480, 490, 2, 31778, 25422};  // 59.9 Hz
constexpr Timing timing_400 = {449, 400, 412, 2, 31778, 25422};  // 70.1 Hz

}  // namespace

VgaHardware::VgaHardware() {
    // Before set_mode(), because mode 3 keeps what planes 2 and 3 hold.
    memset(vram_, 0, sizeof vram_);
    set_mode(0x03);
}

void VgaHardware::set_mode(uint8_t mode, bool clear_memory) {
    const ModeTable* table = nullptr;
    for (const ModeTable& t : mode_tables)
        if (t.mode == mode) table = &t;
    if (!table) return;
    ++changes_;
    mode_ = mode;
    misc_ = table->misc;
    // The index ports reach past the tables' ends, so registers without a value there start at 0.
    memset(seq_, 0, sizeof seq_);
    memset(crtc_, 0, sizeof crtc_);
    memset(gc_, 0, sizeof gc_);
    memset(ac_, 0, sizeof ac_);
    memcpy(seq_, table->seq, sizeof table->seq);
    memcpy(crtc_, table->crtc, sizeof table->crtc);
    memcpy(gc_, table->gc, sizeof table->gc);
    memcpy(ac_, table->ac, sizeof table->ac);
    seq_index_ = gc_index_ = crtc_index_ = ac_index_ = 0;
    ac_index_ = 0x20;  // palette address source: the screen on
    ac_flip_ = false;
    latch_ = 0;
    // The 64 colours of the EGA (rgbRGB) in DAC 0-63, repeated above.
    for (int i = 0; i < 256; ++i) {
        // For example 0x14 has bits 2 and 4 set and gives red 0x2A, green 0x15, blue 0: the brown
        // of colour 6.
        int c = i & 0x3F;
        dac_[i][0] = uint8_t((c & 0x04 ? 0x2A : 0) + (c & 0x20 ? 0x15 : 0));
        dac_[i][1] = uint8_t((c & 0x02 ? 0x2A : 0) + (c & 0x10 ? 0x15 : 0));
        dac_[i][2] = uint8_t((c & 0x01 ? 0x2A : 0) + (c & 0x08 ? 0x15 : 0));
    }
    dac_write_ = dac_read_ = dac_component_ = 0;
    dac_reading_ = false;
    pel_mask_ = 0xFF;
    if (mode == 0x03) {
        // Cells lie at even offsets, the character in plane 0 and its attribute in plane 1. The
        // font is loaded even without clearing, since a graphics mode may have drawn over plane 2.
        if (clear_memory)
            for (uint32_t a = 0; a < 0x8000; a += 2)
                vram_[a] = (vram_[a] & 0xFFFF0000u) | 0x0720u;  // ' ' light grey on black
        load_font();
    } else if (clear_memory) {
        memset(vram_, 0, sizeof vram_);
    }
    update_derived();
}

void VgaHardware::load_font() {
    // As the BIOS loads it: 32 bytes a character in plane 2.
    for (int c = 0; c < 256; ++c)
        for (int r = 0; r < 32; ++r) set_plane(2, uint16_t(c * 32 + r), r < 16 ? gfx::font8x16[c][r] : 0);
}

void VgaHardware::set_plane(int p, uint16_t offset, uint8_t v) {
    uint32_t shift = 8 * uint32_t(p & 3);
    vram_[offset] = (vram_[offset] & ~(0xFFu << shift)) | uint32_t(v) << shift;
    ++changes_;
}

// Decodes seq_ and gc_ into the forms the memory paths use. It must run after each change to them,
// as set_mode() and port_out() do. The window bases count from A0000, so 0x18000 is B8000, the
// colour text window.
void VgaHardware::update_derived() {
    switch ((gc_[6] >> 2) & 3) {
    case 0: window_base_ = 0x00000, window_size_ = 0x20000; break;
    case 1: window_base_ = 0x00000, window_size_ = 0x10000; break;
    case 2: window_base_ = 0x10000, window_size_ = 0x08000; break;
    default: window_base_ = 0x18000, window_size_ = 0x08000; break;
    }
    map_mask32_ = expand4(seq_[2] & 0x0F);
    odd_even_ = !(seq_[4] & 0x04);
    set_reset32_ = expand4(gc_[0] & 0x0F);
    enable_sr32_ = expand4(gc_[1] & 0x0F);
    rotate_ = gc_[3] & 7;
    function_ = (gc_[3] >> 3) & 3;
    read_map_ = gc_[4] & 3;
    write_mode_ = gc_[5] & 3;
    read_mode_ = (gc_[5] >> 3) & 1;
    bit_mask32_ = gc_[8] * 0x01010101u;
}

// Combines the CPU's byte with latch_ into one word for all four planes. The map mask is not
// applied here: the caller must do that, as odd_even_write() does. latch_ comes from an earlier
// read, so a program reads an address before a write that should keep some of its bits.
uint32_t VgaHardware::write_data(uint8_t value) const {
    uint32_t data, mask = bit_mask32_;
    switch (write_mode_) {
    case 0:
        data = rotate_right(value, rotate_) * 0x01010101u;
        data = (data & ~enable_sr32_) | (set_reset32_ & enable_sr32_);
        break;
    // The latch goes out whole, past the function and the bit mask, which copies four planes at
    // once.
    case 1: return latch_;
    case 2: data = expand4(value & 0x0F); break;
    default:
        // Here the byte narrows the bit mask, and the colour comes from set/reset whatever the
        // enable bits say.
        mask &= rotate_right(value, rotate_) * 0x01010101u;
        data = set_reset32_;
        break;
    }
    switch (function_) {
    case 1: data &= latch_; break;
    case 2: data |= latch_; break;
    case 3: data ^= latch_; break;
    default: break;
    }
    // Bits outside the mask keep the latch: with bit mask 0x80 only the leftmost of the eight
    // pixels changes.
    return (data & mask) | (latch_ & ~mask);
}

uint8_t VgaHardware::colour_compare() const {
    // A result bit is 1 where the pixel matches in every plane selected by gc_[7]; with none
    // selected, all eight match. The shifts fold the four plane bytes into the low one.
    uint32_t differ = (latch_ ^ expand4(gc_[2] & 0x0F)) & expand4(gc_[7] & 0x0F);
    differ |= differ >> 16;
    differ |= differ >> 8;
    return uint8_t(~differ);
}

// Odd/even (text mode): address bit 0 picks plane 0 or 1, the plane byte is
// the address with bit 0 clear.
uint8_t VgaHardware::odd_even_read(uint32_t a) {
    latch_ = vram_[a & 0xFFFE];
    return uint8_t(latch_ >> (8 * (a & 1)));
}

void VgaHardware::odd_even_write(uint32_t a, uint8_t value) {
    uint32_t& cell = vram_[a & 0xFFFE];
    // Address 3 reaches plane 1 at offset 2, the second cell's attribute, if the map mask allows
    // that plane.
    uint32_t mask = map_mask32_ & (0xFFu << (8 * (a & 1)));
    cell = (cell & ~mask) | (write_data(value) & mask);
}

uint8_t VgaHardware::port_in(uint16_t port) {
    switch (port) {
    case 0x3C0: return ac_index_;
    case 0x3C1: return ac_[ac_index_ & 0x1F];
    case 0x3C2: return 0x10;  // input status 0: the switch sense of a colour display
    case 0x3C3: return 0x01;  // the video subsystem is enabled
    case 0x3C4: return seq_index_;
    case 0x3C5: return seq_[seq_index_ & 7];
    case 0x3C6: return pel_mask_;
    case 0x3C7: return dac_reading_ ? 0x03 : 0x00;
    case 0x3C8: return dac_write_;
    case 0x3C9: {
        uint8_t v = dac_[dac_read_][dac_component_];
        if (++dac_component_ == 3) dac_component_ = 0, ++dac_read_;
        return v;
    }
    case 0x3CA: return feature_;
    case 0x3CC: return misc_;
    case 0x3CE: return gc_index_;
    case 0x3CF: return gc_[gc_index_ & 0x0F];
    case 0x3D4: return crtc_index_;
    case 0x3D5: return crtc_index_ < 25 ? crtc_[crtc_index_] : 0xFF;
    case 0x3DA: {
        // Reading this port makes the next write to 0x3C0 an index again.
        ac_flip_ = false;
        // retrace_now() also sets status_display_, so it must be called first. Retrace reports bit
        // 0 too, as it lies outside the shown lines.
        return uint8_t(retrace_now() ? 0x09 : status_display_);
    }
    default: return 0xFF;
    }
}

bool VgaHardware::retrace_now() {
    const Timing& t = graphics() ? timing_480 : timing_400;
    uint32_t line, within;
    if (clock_) {
        uint64_t ns = clock_->now() * 1000;
        line = uint32_t(ns / t.line_ns % t.lines);
        within = uint32_t(ns % t.line_ns);
    } else {
        // Every read is a quarter of a line on, and retrace lasts eight reads.
        uint32_t n = status_reads_++;
        line = n / 4 % t.lines;
        within = n % 4 * (t.line_ns / 4);
    }
    status_display_ = uint8_t(line >= t.shown || within >= t.shown_ns ? 0x01 : 0x00);
    return line >= t.retrace && line < t.retrace + t.retrace_lines;
}

void VgaHardware::port_out(uint16_t port, uint8_t value) {
    switch (port) {
    case 0x3C0:
        // Writes alternate between index and data; ac_flip_ is set when data is due. Indexes past
        // 0x14 take no data.
        if (!ac_flip_)
            ac_index_ = value & 0x3F;
        else if ((ac_index_ & 0x1F) < 0x15)
            ac_[ac_index_ & 0x1F] = value;
        ac_flip_ = !ac_flip_;
        break;
    case 0x3C2: misc_ = value; break;
    case 0x3C4: seq_index_ = value; break;
    case 0x3C5: seq_[seq_index_ & 7] = value; break;
    case 0x3C6: pel_mask_ = value; break;
    case 0x3C7: dac_read_ = value, dac_component_ = 0, dac_reading_ = true; break;
    case 0x3C8: dac_write_ = value, dac_component_ = 0, dac_reading_ = false; break;
    case 0x3C9:
        dac_[dac_write_][dac_component_] = value & 0x3F;
        if (++dac_component_ == 3) dac_component_ = 0, ++dac_write_;
        break;
    case 0x3CE: gc_index_ = value; break;
    case 0x3CF: gc_[gc_index_ & 0x0F] = value; break;
    case 0x3D4: crtc_index_ = value; break;
    case 0x3D5:
        if (crtc_index_ >= 25) break;
        // The protect bit keeps registers 0-7, but for the line compare's bit 8.
        if ((crtc_[0x11] & 0x80) && crtc_index_ <= 7) {
            if (crtc_index_ == 7) crtc_[7] = (crtc_[7] & ~0x10) | (value & 0x10);
            break;
        }
        crtc_[crtc_index_] = value;
        break;
    case 0x3DA: feature_ = value; break;
    default: return;
    }
    // Index writes and ignored CRTC writes count too, which costs at most a needless render.
    ++changes_;
    update_derived();
}

uint16_t VgaHardware::cursor_address() const {
    // Relative to the first shown cell: start 80 and cursor 85 give 5. A cursor before the start
    // wraps to a large value.
    uint16_t at = uint16_t((crtc_[0x0E] << 8 | crtc_[0x0F]) - start_address());
    return at;
}

uint8_t VgaHardware::text_char(int col, int row) const {
    // crtc_[0x13] counts in units of two cells, so 0x28 makes rows of 80. With start 0, column 5
    // of row 1 is cell 85, at offset 170 because cells use even offsets only.
    uint16_t cell = uint16_t(start_address() + row * crtc_[0x13] * 2 + col);
    return plane(0, uint16_t(cell * 2));
}

uint8_t VgaHardware::text_attr(int col, int row) const {
    uint16_t cell = uint16_t(start_address() + row * crtc_[0x13] * 2 + col);
    return plane(1, uint16_t(cell * 2));
}

void VgaHardware::render(uint8_t* pixels) const {
    if (graphics()) {
        uint64_t enabled = (ac_[0x12] & 0x0F) * 0x0101010101010101ull;
        uint32_t stride = crtc_[0x13] * 2u;
        for (int y = 0; y < height; ++y) {
            // 16 bits, so the picture wraps round at the end of a 64K plane.
            uint16_t at = uint16_t(start_address() + y * stride);
            uint8_t* out = pixels + y * width;
            for (int x = 0; x < width / 8; ++x, ++at, out += 8) {
                uint32_t v = vram_[at];
                // Plane p supplies bit p of each pixel: bit 7 set in planes 0 and 2 alone makes
                // the first pixel 5.
                uint64_t eight = plane_bits.of[v & 0xFF] | plane_bits.of[v >> 8 & 0xFF] << 1 |
                                 plane_bits.of[v >> 16 & 0xFF] << 2 | plane_bits.of[v >> 24] << 3;
                eight &= enabled;
                memcpy(out, &eight, 8);
            }
        }
        return;
    }
    // Text: the border black, the cells from planes 0 and 1, the glyphs from plane 2.
    memset(pixels, 0, size_t(width) * height);
    // With blink on, attribute bit 7 is no colour bit: 0x9F has background 1, otherwise 9.
    bool blink = ac_[0x10] & 0x08;
    int lines = (crtc_[0x09] & 0x1F) + 1;
    // A cell is 16 lines on the screen; more would run into the row below.
    if (lines > 16) lines = 16;
    int cursor_first = crtc_[0x0A] & 0x1F, cursor_last = crtc_[0x0B] & 0x1F;
    bool cursor_on = !(crtc_[0x0A] & 0x20) && cursor_first <= cursor_last;
    int cursor = cursor_address();
    for (int row = 0; row < text_rows; ++row)
        for (int col = 0; col < text_columns; ++col) {
            uint8_t ch = text_char(col, row), attr = text_attr(col, row);
            // Blinking characters are drawn in their shown phase, so that a
            // screenshot does not depend on when it was taken.
            uint8_t fg = attr & 0x0F, bg = blink ? (attr >> 4) & 0x07 : attr >> 4;
            uint8_t* cell = pixels + (text_top + row * 16) * width + col * 8;
            for (int r = 0; r < lines; ++r) {
                uint8_t bits = plane(2, uint16_t(ch * 32 + r));
                if (cursor_on && cursor == row * text_columns + col && r >= cursor_first && r <= cursor_last)
                    bits = 0xFF;
                uint8_t* out = cell + r * width;
                for (int i = 0; i < 8; ++i) out[i] = bits & (0x80 >> i) ? fg : bg;
            }
        }
}

void VgaHardware::dac(int index, uint8_t rgb[3]) const { memcpy(rgb, dac_[index & 0xFF], 3); }

void VgaHardware::palette(uint8_t rgb[16][3]) const {
    uint8_t select = ac_[0x14];
    for (int i = 0; i < 16; ++i) {
        uint8_t p = ac_[i] & 0x3F;
        // Bit 7 of ac_[0x10] chooses whether index bits 4-5 come from the palette entry or from
        // ac_[0x14], which supplies bits 6-7 either way.
        uint8_t index = ac_[0x10] & 0x80 ? uint8_t((select & 0x0F) << 4 | (p & 0x0F))
                                         : uint8_t((select & 0x0C) << 4 | p);
        index &= pel_mask_;
        // Scales six bits to eight: 63 becomes 255 and 42 becomes 170, the 31 rounding to the
        // nearest.
        for (int c = 0; c < 3; ++c) rgb[i][c] = uint8_t((dac_[index][c] * 255 + 31) / 63);
    }
}

}  // namespace vpc
