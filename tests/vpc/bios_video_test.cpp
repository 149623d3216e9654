// The BIOS's video services over the VGA: the data area's fields, the
// cursor, teletype, scrolling and writing characters, in text mode and in
// mode 12h.
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "gfx/fonts.h"
#include "support/files.h"
#include "vpc/bios_video.h"
#include "vpc/vga.h"
#include "vpc/vga_hardware.h"

namespace {

using vpc::BiosVideo;
using vpc::VideoRegs;

// Puts int 10h calls to the BIOS and checks what they leave in the VGA, the data area and the
// returned registers. The handler works on the VGA and the byte array held beside it, so both are
// declared before it. A test builds a fresh machine, makes its calls with call() or print(), then
// reads the outcome back through word(), row(), hardware_cursor() or the VGA itself. State carries
// over between calls on one machine: a cursor, mode or attribute set early decides what later
// calls do.
struct Bios {
    vpc::VgaHardware vga;
    uint8_t bda[256];
    BiosVideo bios{vga, vpc::BiosDataArea::over(bda)};
    Bios() {
        // Filled before boot(), so a field the BIOS fails to set reads 0xCC and not a lucky zero.
        memset(bda, 0xCC, sizeof bda);
        bios.boot();
    }
    // A call the BIOS refuses fails the test without stopping it; the registers come back as the
    // handler left them.
    VideoRegs call(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
        VideoRegs r;
        r.ax = ax, r.bx = bx, r.cx = cx, r.dx = dx;
        EXPECT_TRUE(bios.int10(r)) << std::hex << ax;
        return r;
    }
    // Function 0Eh on page 0, the colour in BL. Where char is signed, '\x8f' without the cast
    // would widen to 0xFF8F and overwrite the function number in AH.
    void print(const std::string& s, uint8_t colour = 0) {
        for (char c : s) call(uint16_t(0x0E00 | uint8_t(c)), colour);
    }
    // Low byte first: bytes 07 06 at 0x60 read as 0x0607.
    uint16_t word(int at) const { return uint16_t(bda[at] | bda[at + 1] << 8); }
    // Text row `row` of page 0, trailing spaces cut.
    std::string row(int r) const {
        std::string s;
        for (int c = 0; c < 80; ++c) s += char(vga.text_char(c, r));
        // On a blank row the search gives npos, and npos + 1 wraps to 0, so the result is empty.
        return s.substr(0, s.find_last_not_of(' ') + 1);
    }
    // A cell offset split over two CRTC registers, high byte first: row 10, column 20 is 820.
    uint16_t hardware_cursor() const { return uint16_t(vga.crtc(0x0E) << 8 | vga.crtc(0x0F)); }
};

TEST(BiosVideo, ModeSetKeepsTheDataArea) {
    const struct {
        uint8_t mode;
        // Text needs 80 x 25 x 2 = 4000 bytes, rounded up to 0x1000; mode 12h needs 640 x 480 / 8
        // = 38400 a plane, inside 0xA000.
        uint16_t page_size;
        uint8_t rows_less_one;
        bool graphics;
    } cases[] = {{0x03, 0x1000, 24, false}, {0x12, 0xA000, 29, true}};
    for (auto c : cases) {
        SCOPED_TRACE(int(c.mode));
        Bios b;
        // Row 3, column 5, so that the mode set has a cursor to send home.
        b.call(0x0200, 0, 0, 0x0305);
        b.call(c.mode);
        EXPECT_EQ(b.bda[0x49], c.mode);
        EXPECT_EQ(b.word(0x4A), 80);
        EXPECT_EQ(b.word(0x4C), c.page_size);
        EXPECT_EQ(b.word(0x4E), 0);
        EXPECT_EQ(b.word(0x50), 0) << "cursor home";
        EXPECT_EQ(b.word(0x60), 0x0607);
        EXPECT_EQ(b.bda[0x62], 0);
        EXPECT_EQ(b.word(0x63), 0x3D4);
        EXPECT_EQ(b.bda[0x84], c.rows_less_one);
        EXPECT_EQ(b.word(0x85), 16);
        EXPECT_EQ(b.vga.mode(), c.mode);
        EXPECT_EQ(b.vga.graphics(), c.graphics);
        VideoRegs r = b.call(0x0F00, 0x00FF);
        EXPECT_EQ(r.ax, 0x5000 | c.mode);
        EXPECT_EQ(r.bx, 0x00FF) << "page 0 in BH, BL kept";
    }
}

TEST(BiosVideo, ModeSetWithBitSevenKeepsMemory) {
    Bios b;
    b.print("keep");
    // Mode 3 with bit 7 set: the text outlives this switch and goes at the plain mode 3 below.
    b.call(0x0083);
    EXPECT_EQ(b.row(0), "keep");
    EXPECT_EQ(b.call(0x0F00).al(), 0x83) << "the no-clear bit reported back";
    b.call(0x0003);
    EXPECT_EQ(b.row(0), "");
    EXPECT_EQ(b.call(0x0F00).al(), 0x03);
}

TEST(BiosVideo, WhatIsNotModelledSaysSo) {
    Bios b;
    // A refused call returns false with AX untouched. The first two are mode sets, which must not
    // switch the VGA before refusing; the mode is checked after the loop.
    for (uint16_t ax : {0x0013, 0x0004, 0x1100, 0x4F00, 0x1A02}) {
        VideoRegs r;
        r.ax = ax;
        EXPECT_FALSE(b.bios.int10(r)) << std::hex << ax;
        EXPECT_EQ(r.ax, ax);
    }
    EXPECT_EQ(b.vga.mode(), 0x03);
    b.call(0x0012);
    VideoRegs r;
    r.ax = 0x0800;
    EXPECT_FALSE(b.bios.int10(r)) << "reading a character back in graphics";
}

TEST(BiosVideo, DisplayCombinationIsAColourVga) {
    Bios b;
    // BX starts as all ones, so 0x0008 shows that both of its bytes were written.
    VideoRegs r = b.call(0x1A00, 0xFFFF);
    EXPECT_EQ(r.al(), 0x1A);
    EXPECT_EQ(r.bx, 0x0008);
}

TEST(BiosVideo, CursorPerPageAndOnTheCrtc) {
    Bios b;
    b.call(0x0200, 0x0000, 0, 0x0A14);  // page 0: row 10, column 20
    b.call(0x0200, 0x0300, 0, 0x0102);  // page 3
    EXPECT_EQ(b.call(0x0300, 0x0000).dx, 0x0A14);
    EXPECT_EQ(b.call(0x0300, 0x0300).dx, 0x0102);
    // One word a page from 0x50, row in the high byte: page 3 is at 0x50 + 2 x 3 = 0x56.
    EXPECT_EQ(b.word(0x50), 0x0A14);
    EXPECT_EQ(b.word(0x56), 0x0102);
    EXPECT_EQ(b.hardware_cursor(), 10 * 80 + 20) << "only the shown page moves the CRTC's cursor";
    EXPECT_EQ(b.vga.cursor_row(), 10);
    EXPECT_EQ(b.vga.cursor_col(), 20);
    // The shape: in the data area as given, on the CRTC scaled to 16 lines.
    b.call(0x0100, 0, 0x0607);
    EXPECT_EQ(b.call(0x0300).cx, 0x0607);
    EXPECT_EQ(b.vga.crtc(0x0A), 0x0D);
    EXPECT_EQ(b.vga.crtc(0x0B), 0x0E);
    // Bit 5 of CH hides the cursor and has to reach the CRTC's start register.
    b.call(0x0100, 0, 0x2000);  // hidden
    EXPECT_TRUE(b.vga.crtc(0x0A) & 0x20);
}

TEST(BiosVideo, TeletypeInTextMode) {
    Bios b;
    // 0x18000 is text memory at 0xB8000 counted from 0xA0000; the odd byte of a cell is its
    // attribute.
    b.vga.mem_write(0x18000 + 1, 0x1F);  // cell (0, 0) white on blue: teletype keeps it
    // Backspace steps back to column 1 and C replaces B; CR and LF lead to row 1, the bell moves
    // nothing, and D leaves the cursor at column 1, offset 80 + 1.
    b.print("AB\bC\r\n\aD");
    EXPECT_EQ(b.row(0), "AC");
    EXPECT_EQ(b.row(1), "D");
    EXPECT_EQ(b.vga.text_attr(0, 0), 0x1F);
    EXPECT_EQ(b.call(0x0300).dx, 0x0101);
    EXPECT_EQ(b.hardware_cursor(), 81);
    // The 80th column moves on to the next row.
    b.call(0x0200, 0, 0, 0x024E);
    b.print("xyz");
    EXPECT_EQ(b.row(2).substr(78), "xy");
    EXPECT_EQ(b.row(3), "z");
    EXPECT_EQ(b.call(0x0300).dx, 0x0301);
}

TEST(BiosVideo, TeletypeScrollsAtTheBottomInTheCursorsAttribute) {
    Bios b;
    b.print("top\r\n");
    b.call(0x0200, 0, 0, 0x1800);  // the last row
    b.vga.mem_write(0x18000 + 2 * 80 * 24 + 2 * 4 + 1, 0x4E);  // the cell after "last"
    // Had the scroll come before the CR, the new row would have taken the 4E waiting at column 4.
    b.print("last\r\n");
    EXPECT_EQ(b.row(0), "") << "\"top\" scrolled off";
    EXPECT_EQ(b.row(23), "last");
    EXPECT_EQ(b.row(24), "");
    EXPECT_EQ(b.vga.text_attr(10, 24), 0x07) << "CR came first: the attribute under column 0";
    // LF alone keeps the column: x leaves the cursor at column 1, and it is still there after the
    // scroll.
    b.print("x\n");
    EXPECT_EQ(b.row(23), "x");
    EXPECT_EQ(b.call(0x0300).dx, 0x1801);
}

TEST(BiosVideo, ScrollWindowTextMode) {
    const struct {
        const char* name;
        uint16_t ax;
        std::vector<std::string> want;  // rows 0-4
        int blank;                      // a row blanked
    } cases[] = {
        {"up one", 0x0601, {"00000", "1bb11", "2cc22", "3  33", "44444"}, 3},
        {"up two", 0x0602, {"00000", "1cc11", "2  22", "3  33", "44444"}, 2},
        {"clear", 0x0600, {"00000", "1  11", "2  22", "3  33", "44444"}, 1},
        {"more than the window", 0x0609, {"00000", "1  11", "2  22", "3  33", "44444"}, 1},
        {"down one", 0x0701, {"00000", "1  11", "2aa22", "3bb33", "44444"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bios b;
        const char* fill[] = {"00000", "1aa11", "2bb22", "3cc33", "44444"};
        for (int r = 0; r < 5; ++r) {
            b.call(0x0200, 0, 0, uint16_t(r << 8));
            b.print(fill[r]);
        }
        // Up one: row 1 takes "bb", row 2 takes "cc" and row 3 is blanked, while columns 0 and 3
        // stay. A count of 0, or one past the window's three rows, blanks it all.
        b.call(c.ax, 0x3000, 0x0101, 0x0302);  // rows 1-3, columns 1-2, blanks black on cyan
        for (int r = 0; r < 5; ++r) EXPECT_EQ(b.row(r), c.want[size_t(r)]) << "row " << r;
        EXPECT_EQ(b.vga.text_attr(1, c.blank), 0x30);
        EXPECT_EQ(b.vga.text_attr(2, c.blank), 0x30);
        EXPECT_EQ(b.vga.text_attr(0, c.blank), 0x07);
        EXPECT_EQ(b.vga.text_attr(3, c.blank), 0x07);
    }
}

TEST(BiosVideo, WriteCharRepeatsAndLeavesTheCursor) {
    Bios b;
    b.call(0x0200, 0, 0, 0x054E);  // row 5, column 78
    // Three cells from column 78 run over the row's end: two on row 5, the third at column 0 of
    // row 6.
    b.call(0x0921, 0x001E, 3);
    EXPECT_EQ(b.row(5).substr(78), "!!");
    EXPECT_EQ(b.row(6), "!");
    EXPECT_EQ(b.vga.text_attr(0, 6), 0x1E);
    EXPECT_EQ(b.call(0x0300).dx, 0x054E);
}

// Colour per pixel of the 8x16 cell at 0-based (col, row), as the screen shows it.
std::vector<uint8_t> cell_pixels(const vpc::VgaHardware& vga, int col, int row) {
    std::vector<uint8_t> px(640 * 480), cell;
    vga.render(px.data());
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 8; ++c) cell.push_back(px[size_t(row * 16 + r) * 640 + col * 8 + c]);
    return cell;
}
std::vector<uint8_t> glyph(uint8_t ch, uint8_t fg, uint8_t bg) {
    std::vector<uint8_t> cell;
    // Bit 7 of a font row is its leftmost pixel.
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 8; ++c) cell.push_back(gfx::font8x16[ch][r] & (0x80 >> c) ? fg : bg);
    return cell;
}

TEST(BiosVideo, GraphicsTeletypeDrawsTheGlyphInTheColour) {
    Bios b;
    b.call(0x0012);
    // The literal is split because "\x8fA" would be read as one longer hex escape.
    b.print("\x8f" "A", 0x0E);  // П, then A
    EXPECT_EQ(cell_pixels(b.vga, 0, 0), glyph(0x8F, 14, 0));
    EXPECT_EQ(cell_pixels(b.vga, 1, 0), glyph('A', 14, 0));
    EXPECT_EQ(b.call(0x0300).dx, 0x0002);
    // The screen's console dump reads it back; the A beside a Cyrillic
    // letter as the Cyrillic one the font draws alike.
    vpc::Vga screen;
    screen.show_hardware(&b.vga);
    EXPECT_EQ(support::lines(screen.console_text())[0], "\xd0\x9f\xd0\x90");

    // Bit 7 XORs: the same glyph twice leaves black.
    b.call(0x0200, 0, 0, 0x0203);
    // Colour 5 with bit 7 set: 5 XOR 5 is 0. The cursor stays at row 2, column 3, so the calls hit
    // the same cell.
    b.call(0x0941, 0x0085, 1);
    b.call(0x0941, 0x0085, 1);
    EXPECT_EQ(cell_pixels(b.vga, 3, 2), glyph(' ', 0, 0));
    b.call(0x0941, 0x0083, 1);
    EXPECT_EQ(cell_pixels(b.vga, 3, 2), glyph('A', 3, 0));
}

TEST(BiosVideo, GraphicsScrollsPixelRowsAndBlanksInTheColour) {
    Bios b;
    b.call(0x0012);
    b.call(0x0200, 0, 0, 0x1D00);  // the last row
    b.print("Z", 0x0C);
    // The line feed on row 29 moves the picture up one text row, 16 pixel lines, and Z lands in
    // row 28.
    b.print("\r\n");
    EXPECT_EQ(cell_pixels(b.vga, 0, 28), glyph('Z', 12, 0));
    EXPECT_EQ(cell_pixels(b.vga, 0, 29), glyph(' ', 0, 0));
    // Row 28 takes the black row 29, so Z is lost, and the row laid bare is filled with colour 9.
    b.call(0x0601, 0x0900, 0x1C00, 0x1D00);  // rows 28-29, column 0, blanks in colour 9
    EXPECT_EQ(cell_pixels(b.vga, 0, 28), glyph(' ', 0, 0));
    EXPECT_EQ(cell_pixels(b.vga, 0, 29), glyph(' ', 9, 9));
    EXPECT_EQ(cell_pixels(b.vga, 1, 29), glyph(' ', 0, 0)) << "outside the window";
}

}  // namespace
