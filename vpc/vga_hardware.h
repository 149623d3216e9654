// The VGA as hardware: the registers behind ports 0x3C0-0x3DF and the four
// 64 KB planes behind the A000-BFFF window, for a CPU that runs DOS programs.
// Modes 03h (text 80x25) and 12h (640x480x16) as the BIOS sets them up.
//
// The screen it shows is 640x480 colour indices (0-15, before the attribute
// palette and the DAC; palette() maps them to RGB). Text mode draws 8-dot
// cells, 640x400, centred with 40 lines of border above and below.
#pragma once
#include <stdint.h>

namespace vpc {

class Clock;

class VgaHardware {
public:
    static constexpr int width = 640, height = 480;
    static constexpr int text_columns = 80, text_rows = 25;
    static constexpr int text_top = (height - text_rows * 16) / 2;  // the letterbox border

    VgaHardware();

    // A BIOS mode set: registers as the BIOS programs them, the DAC loaded;
    // memory cleared (text: spaces in light grey on black) unless not
    // `clear_memory` (int 10h AL bit 7). The text mode's font goes into plane 2
    // either way. Nothing done for a mode this VGA does not model.
    void set_mode(uint8_t mode, bool clear_memory = true);
    static bool supports_mode(uint8_t mode) { return mode == 0x03 || mode == 0x12; }
    uint8_t mode() const { return mode_; }

    // Byte ports. A 16-bit OUT (index and data at once, as to 0x3C4, 0x3CE and
    // 0x3D4) is two byte writes: port_out_word does them in order.
    uint8_t port_in(uint16_t port);
    void port_out(uint16_t port, uint8_t value);
    void port_out_word(uint16_t port, uint16_t value) {
        port_out(port, uint8_t(value));
        port_out(uint16_t(port + 1), uint8_t(value >> 8));
    }

    // offset = physical address - 0xA0000, 0..0x1FFFF. What lies outside the
    // window that the graphics controller maps reads 0xFF and ignores writes.
    uint8_t mem_read(uint32_t offset) {
        uint32_t a = offset - window_base_;
        if (a >= window_size_) [[unlikely]] return 0xFF;
        if (odd_even_) [[unlikely]] return odd_even_read(a);
        latch_ = vram_[a & 0xFFFF];
        if (read_mode_ == 0) return uint8_t(latch_ >> (8 * read_map_));
        return colour_compare();
    }
    void mem_write(uint32_t offset, uint8_t value) {
        uint32_t a = offset - window_base_;
        if (a >= window_size_) [[unlikely]] return;
        ++changes_;
        if (odd_even_) [[unlikely]] return odd_even_write(a, value);
        uint32_t data = write_data(value);
        uint32_t& planes = vram_[a & 0xFFFF];
        planes = (planes & ~map_mask32_) | (data & map_mask32_);
    }

    // Input status 1 (0x3DA) follows this clock when given (retrace at 60 Hz in
    // 480-line modes, 70 Hz in 400-line ones); without one each read moves a
    // counter on, so a program waiting for retrace sees it come and go.
    void set_clock(const Clock* clock) { clock_ = clock; }

    // Steps on every memory write and register change: what is shown may differ.
    uint64_t changes() const { return changes_; }
    bool graphics() const { return gc_[6] & 0x01; }

    // The shown screen, 640x480 colour indices.
    void render(uint8_t* pixels) const;
    // The RGB (8 bits a component) of each colour index through the attribute
    // palette and the DAC.
    void palette(uint8_t rgb[16][3]) const;

    // Text mode: the character and attribute of a cell as the CRTC shows it
    // (0-based), and the cursor.
    uint8_t text_char(int col, int row) const;
    uint8_t text_attr(int col, int row) const;
    int cursor_col() const { return cursor_address() % text_columns; }
    int cursor_row() const { return cursor_address() / text_columns; }

    // For tests and the BIOS: a plane byte straight, no latches or registers.
    uint8_t plane(int p, uint16_t offset) const { return uint8_t(vram_[offset] >> (8 * p)); }
    void set_plane(int p, uint16_t offset, uint8_t v);
    // The four planes' bytes at once, byte p plane p.
    uint32_t planes(uint16_t offset) const { return vram_[offset]; }
    void set_planes(uint16_t offset, uint32_t v) {
        vram_[offset] = v;
        ++changes_;
    }
    // DAC entry i as 6-bit components.
    void dac(int index, uint8_t rgb[3]) const;

    // Registers, read back (tests, the BIOS's state).
    uint8_t sequencer(int index) const { return seq_[index & 7]; }
    uint8_t graphics_controller(int index) const { return gc_[index & 15]; }
    uint8_t crtc(int index) const { return crtc_[index & 31]; }
    uint8_t attribute(int index) const { return ac_[index & 31]; }
    uint8_t misc_output() const { return misc_; }

private:
    uint32_t write_data(uint8_t value) const;
    uint8_t colour_compare() const;
    uint8_t odd_even_read(uint32_t a);
    void odd_even_write(uint32_t a, uint8_t value);
    void update_derived();  // the cached values the hot paths use
    uint16_t cursor_address() const;
    uint16_t start_address() const { return uint16_t(crtc_[0x0C] << 8 | crtc_[0x0D]); }
    bool retrace_now();
    void load_font();

    // The four planes interleaved: byte p of vram_[a] is plane p's byte a.
    uint32_t vram_[65536];
    uint32_t latch_ = 0;

    uint8_t misc_ = 0;
    uint8_t seq_index_ = 0, seq_[8] = {};
    uint8_t gc_index_ = 0, gc_[16] = {};
    uint8_t crtc_index_ = 0, crtc_[32] = {};
    uint8_t ac_index_ = 0, ac_[32] = {};
    bool ac_flip_ = false;  // false: the next 0x3C0 write is an index
    uint8_t dac_[256][3] = {};
    uint8_t dac_write_ = 0, dac_read_ = 0, dac_component_ = 0, pel_mask_ = 0xFF;
    bool dac_reading_ = false;
    uint8_t feature_ = 0;

    // Derived from the registers.
    uint32_t window_base_ = 0, window_size_ = 0;
    uint32_t map_mask32_ = 0, bit_mask32_ = 0, set_reset32_ = 0, enable_sr32_ = 0;
    uint8_t rotate_ = 0, function_ = 0, write_mode_ = 0, read_mode_ = 0, read_map_ = 0;
    bool odd_even_ = false;

    uint8_t mode_ = 0;
    uint64_t changes_ = 0;
    const Clock* clock_ = nullptr;
    uint32_t status_reads_ = 0;
    uint8_t status_display_ = 0;  // input status 1's bit 0 at the last read
};

}  // namespace vpc
