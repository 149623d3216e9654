// The BIOS's video services (int 10h) at high level over a VgaHardware, with
// the fields the BIOS keeps in its data area at 0040:0000. No CPU here: the
// caller hands in the registers and a way to reach the data area.
#pragma once
#include <stdint.h>

namespace vpc {

class VgaHardware;

// Bytes of the BIOS data area, by offset from 0040:0000.
struct BiosDataArea {
    uint8_t (*read)(void* context, uint16_t offset) = nullptr;
    void (*write)(void* context, uint16_t offset, uint8_t value) = nullptr;
    void* context = nullptr;

    // Over 256 bytes the caller holds (guest memory at 0x400, or a test's).
    static BiosDataArea over(uint8_t* bytes);
};

// The registers int 10h reads and returns.
struct VideoRegs {
    uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
    uint8_t ah() const { return uint8_t(ax >> 8); }
    uint8_t al() const { return uint8_t(ax); }
    uint8_t bh() const { return uint8_t(bx >> 8); }
    uint8_t bl() const { return uint8_t(bx); }
    uint8_t ch() const { return uint8_t(cx >> 8); }
    uint8_t cl() const { return uint8_t(cx); }
    uint8_t dh() const { return uint8_t(dx >> 8); }
    uint8_t dl() const { return uint8_t(dx); }
};

class BiosVideo {
public:
    // Data-area fields this keeps (offsets from 0040:0000).
    enum : uint16_t {
        bda_mode = 0x49, bda_columns = 0x4A, bda_page_size = 0x4C, bda_page_start = 0x4E,
        bda_cursor = 0x50,  // 8 pages of (column, row)
        bda_cursor_shape = 0x60,  // end line, start line
        bda_page = 0x62, bda_crtc_port = 0x63, bda_mode_control = 0x65, bda_palette = 0x66,
        bda_rows = 0x84,  // rows - 1
        bda_char_height = 0x85, bda_video_control = 0x87, bda_switches = 0x88, bda_vga_flags = 0x89,
        bda_dcc_index = 0x8A,
    };

    BiosVideo(VgaHardware& vga, const BiosDataArea& bda) : vga_(vga), bda_(bda) {}

    // What the BIOS does at power on: mode 03h and its data-area fields.
    void boot() { set_mode(0x03, true); }

    // int 10h. AH 00h, 01h, 02h, 03h, 06h, 07h, 08h, 09h, 0Eh, 0Fh, 1Ah.
    // False for a function (or a mode) this does not model, registers as given.
    bool int10(VideoRegs& r);

    // The functions, for callers without registers (the host console).
    bool set_mode(uint8_t mode, bool clear);
    void set_cursor(uint8_t page, uint8_t row, uint8_t col);
    // BEL, BS, CR, LF as the BIOS takes them; other bytes drawn (in graphics
    // in `colour`) at the cursor, which moves on, scrolling at the bottom.
    void teletype(uint8_t ch, uint8_t colour);
    // The window (top, left)-(bottom, right) up by `lines` (0: cleared),
    // blank lines in `attr` (graphics: colour).
    void scroll(bool up, uint8_t lines, uint8_t attr, uint8_t top, uint8_t left, uint8_t bottom,
                uint8_t right);
    // `count` times at the page's cursor, which stays; graphics: `attr` is the
    // colour, bit 7 XORs the glyph onto what is there.
    void write_char(uint8_t page, uint8_t ch, uint8_t attr, uint16_t count);

private:
    uint8_t byte(uint16_t offset) const { return bda_.read(bda_.context, offset); }
    void set_byte(uint16_t offset, uint8_t v) { bda_.write(bda_.context, offset, v); }
    uint16_t word(uint16_t offset) const { return uint16_t(byte(offset) | byte(offset + 1) << 8); }
    void set_word(uint16_t offset, uint16_t v) {
        set_byte(offset, uint8_t(v));
        set_byte(offset + 1, uint8_t(v >> 8));
    }
    int columns() const { return word(bda_columns) ? word(bda_columns) : 80; }
    int rows() const { return byte(bda_rows) + 1; }
    bool graphics() const;
    uint8_t active_page() const { return byte(bda_page) & 7; }
    void update_hardware_cursor();
    // One cell: text, the character (and the attribute unless keep_attr);
    // graphics, the glyph.
    void put_cell(uint8_t page, int col, int row, uint8_t ch, uint8_t attr, bool keep_attr);
    uint8_t text_attr_at(uint8_t page, int col, int row) const;
    void move_row(int from, int to, int left, int right, uint8_t page);
    void blank_row(int row, int left, int right, uint8_t attr, uint8_t page);

    VgaHardware& vga_;
    BiosDataArea bda_;
};

}  // namespace vpc
