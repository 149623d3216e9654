// The VGA as hardware against planes, pixels and colours worked out by hand:
// the write and read modes with the latches, the registers, the DAC, text
// mode, and reading console text back off the screen.
#include <gtest/gtest.h>
#include <string.h>

#include <memory>
#include <string>
#include <vector>

#include "gfx/fonts.h"
#include "gfx/raster.h"
#include "support/files.h"
#include "support/process.h"
#include "support/screen.h"
#include "support/temp_dir.h"
#include "vpc/cell_text.h"
#include "vpc/cp866.h"
#include "vpc/vga.h"
#include "vpc/vga_hardware.h"
#include "vpc/virtual_clock.h"

namespace {

using vpc::VgaHardware;

constexpr uint32_t text_window = 0x18000;  // B800:0000

void gc(VgaHardware& vga, uint8_t index, uint8_t value) {
    vga.port_out(0x3CE, index);
    vga.port_out(0x3CF, value);
}
void seq(VgaHardware& vga, uint8_t index, uint8_t value) {
    vga.port_out(0x3C4, index);
    vga.port_out(0x3C5, value);
}
void crtc(VgaHardware& vga, uint8_t index, uint8_t value) {
    vga.port_out(0x3D4, index);
    vga.port_out(0x3D5, value);
}
void attribute(VgaHardware& vga, uint8_t index, uint8_t value) {
    vga.port_in(0x3DA);  // the flip-flop to "index"
    vga.port_out(0x3C0, index);
    vga.port_out(0x3C0, value);
    vga.port_out(0x3C0, 0x20);  // the screen back on
}

std::unique_ptr<VgaHardware> mode12() {
    auto vga = std::make_unique<VgaHardware>();
    vga->set_mode(0x12);
    return vga;
}

struct Planes {
    uint8_t p[4];
    bool operator==(const Planes& o) const { return memcmp(p, o.p, 4) == 0; }
};
std::ostream& operator<<(std::ostream& os, const Planes& v) {
    char text[32];
    snprintf(text, sizeof text, "{%02X %02X %02X %02X}", v.p[0], v.p[1], v.p[2], v.p[3]);
    return os << text;
}

void put_planes(VgaHardware& vga, uint16_t at, Planes v) {
    for (int p = 0; p < 4; ++p) vga.set_plane(p, at, v.p[p]);
}
Planes planes_at(const VgaHardware& vga, uint16_t at) {
    return {{vga.plane(0, at), vga.plane(1, at), vga.plane(2, at), vga.plane(3, at)}};
}

struct Reg {
    uint8_t index, value;
};

// The latches come from L, the write goes to W, whose old bytes differ from
// L's: bits a write does not take from the CPU come from the latches, not
// from the memory written.
constexpr uint16_t L = 100, W = 200;
constexpr Planes latched = {{0x11, 0x22, 0x33, 0x44}};
constexpr Planes old_w = {{0xAA, 0xBB, 0xCC, 0xDD}};

struct WriteCase {
    const char* name;
    std::vector<Reg> gc;  // graphics controller registers set
    uint8_t map_mask;
    uint8_t cpu;
    Planes want;
};

// Function bits of register 3: 00 replace, 08 AND, 10 OR, 18 XOR.
const WriteCase write_cases[] = {
    {"mode 0 replace", {}, 0x0F, 0x5A, {{0x5A, 0x5A, 0x5A, 0x5A}}},
    {"mode 0 map mask keeps planes 1 and 3", {}, 0x05, 0x5A, {{0x5A, 0xBB, 0x5A, 0xDD}}},
    {"mode 0 bit mask takes the rest from the latches", {{8, 0x0F}}, 0x0F, 0x5A, {{0x1A, 0x2A, 0x3A, 0x4A}}},
    {"mode 0 set/reset on every plane", {{0, 0x05}, {1, 0x0F}}, 0x0F, 0x5A, {{0xFF, 0x00, 0xFF, 0x00}}},
    {"mode 0 set/reset on planes 0 and 1 only", {{0, 0x05}, {1, 0x03}}, 0x0F, 0x5A, {{0xFF, 0x00, 0x5A, 0x5A}}},
    {"mode 0 set/reset without enable is ignored", {{0, 0x0F}}, 0x0F, 0x5A, {{0x5A, 0x5A, 0x5A, 0x5A}}},
    {"mode 0 rotate right 3", {{3, 0x03}}, 0x0F, 0x5A, {{0x4B, 0x4B, 0x4B, 0x4B}}},
    {"mode 0 AND", {{3, 0x08}}, 0x0F, 0x5A, {{0x10, 0x02, 0x12, 0x40}}},
    {"mode 0 OR", {{3, 0x10}}, 0x0F, 0x5A, {{0x5B, 0x7A, 0x7B, 0x5E}}},
    {"mode 0 XOR", {{3, 0x18}}, 0x0F, 0x5A, {{0x4B, 0x78, 0x69, 0x1E}}},
    {"mode 0 rotate then XOR", {{3, 0x1B}}, 0x0F, 0x5A, {{0x5A, 0x69, 0x78, 0x0F}}},
    {"mode 0 set/reset XOR under a bit mask", {{0, 0x0F}, {1, 0x0F}, {3, 0x18}, {8, 0xF0}}, 0x0F, 0x00,
     {{0xE1, 0xD2, 0xC3, 0xB4}}},
    {"mode 1 copies the latches", {{5, 0x01}}, 0x0F, 0x00, {{0x11, 0x22, 0x33, 0x44}}},
    {"mode 1 ignores bit mask and function", {{5, 0x01}, {8, 0x00}, {3, 0x18}}, 0x0F, 0xFF,
     {{0x11, 0x22, 0x33, 0x44}}},
    {"mode 1 under the map mask", {{5, 0x01}}, 0x0A, 0x00, {{0xAA, 0x22, 0xCC, 0x44}}},
    {"mode 2 colour under a bit mask", {{5, 0x02}, {8, 0x3C}}, 0x0F, 0x06, {{0x01, 0x3E, 0x3F, 0x40}}},
    {"mode 2 OR", {{5, 0x02}, {3, 0x10}}, 0x0F, 0x06, {{0x11, 0xFF, 0xFF, 0x44}}},
    {"mode 2 ignores rotate and set/reset", {{5, 0x02}, {3, 0x05}, {0, 0x0F}, {1, 0x0F}}, 0x0F, 0x09,
     {{0xFF, 0x00, 0x00, 0xFF}}},
    {"mode 3 set/reset through CPU and bit mask", {{5, 0x03}, {0, 0x09}, {8, 0xF0}}, 0x0F, 0x3C,
     {{0x31, 0x02, 0x03, 0x74}}},
    {"mode 3 rotates the CPU byte first", {{5, 0x03}, {0, 0x09}, {8, 0xF0}, {3, 0x04}}, 0x0F, 0xC3,
     {{0x31, 0x02, 0x03, 0x74}}},
    {"mode 3 ignores enable set/reset", {{5, 0x03}, {0, 0x06}, {1, 0x00}}, 0x0F, 0xFF,
     {{0x00, 0xFF, 0xFF, 0x00}}},
    {"mode 3 AND", {{5, 0x03}, {0, 0x0F}, {3, 0x08}}, 0x0F, 0xFF, {{0x11, 0x22, 0x33, 0x44}}},
};

TEST(VgaHardwareWrite, EachModeRegisterAndFunction) {
    for (const WriteCase& c : write_cases) {
        SCOPED_TRACE(c.name);
        auto vga = mode12();
        put_planes(*vga, L, latched);
        put_planes(*vga, W, old_w);
        for (Reg r : c.gc) gc(*vga, r.index, r.value);
        seq(*vga, 2, c.map_mask);
        vga->mem_read(L);  // loads the latches
        vga->mem_write(W, c.cpu);
        EXPECT_EQ(planes_at(*vga, W), c.want);
        EXPECT_EQ(planes_at(*vga, L), latched) << "the latches' source is untouched";
    }
}

TEST(VgaHardwareRead, ModeZeroReadsTheSelectedPlaneAndLoadsAllFour) {
    auto vga = mode12();
    put_planes(*vga, L, latched);
    for (uint8_t p = 0; p < 4; ++p) {
        gc(*vga, 4, p);
        EXPECT_EQ(vga->mem_read(L), latched.p[p]) << "plane " << int(p);
    }
    // The latches hold all four planes, whatever plane was read.
    gc(*vga, 4, 2);
    vga->mem_read(L);
    gc(*vga, 5, 0x01);
    vga->mem_write(W, 0);
    EXPECT_EQ(planes_at(*vga, W), latched);
}

struct CompareCase {
    uint8_t compare, dont_care, want;
};

TEST(VgaHardwareRead, ModeOneComparesColours) {
    // Pixel colours, bit 7 first: planes 0..3 = F0 CC AA 00.
    const CompareCase cases[] = {
        {0x03, 0x0F, 0x40},  // colour 3 exactly: only the second pixel (1,1,0,0)
        {0x03, 0x03, 0xC0},  // planes 0 and 1 set, 2 and 3 ignored
        {0x00, 0x0F, 0x01},  // colour 0: the last pixel
        {0x07, 0x0F, 0x80},  // colour 7: the first
        {0x0F, 0x00, 0xFF},  // nothing compared: every pixel matches
        {0x08, 0x08, 0x00},  // plane 3 set: none
    };
    auto vga = mode12();
    put_planes(*vga, L, {{0xF0, 0xCC, 0xAA, 0x00}});
    gc(*vga, 5, 0x08);
    for (const CompareCase& c : cases) {
        gc(*vga, 2, c.compare);
        gc(*vga, 7, c.dont_care);
        EXPECT_EQ(vga->mem_read(L), c.want) << "compare " << int(c.compare) << " don't care " << int(c.dont_care);
    }
    // A compare read loads the latches as well.
    gc(*vga, 5, 0x09);  // write mode 1, read mode 1
    vga->mem_read(L);
    vga->mem_write(W, 0);
    EXPECT_EQ(planes_at(*vga, W), (Planes{{0xF0, 0xCC, 0xAA, 0x00}}));
}

TEST(VgaHardwareMemory, TheMappedWindowAnswers) {
    auto vga = mode12();
    vga->mem_write(0xFFFF, 0x81);
    EXPECT_EQ(vga->plane(0, 0xFFFF), 0x81);
    vga->mem_write(0x10000, 0x42);  // B000: outside the 64K window of mode 12h
    EXPECT_EQ(vga->mem_read(0x10000), 0xFF);
    EXPECT_EQ(vga->plane(0, 0x0000), 0x00);

    vga->set_mode(0x03);
    EXPECT_EQ(vga->mem_read(0x0000), 0xFF) << "A000 is not mapped in text mode";
    vga->mem_write(text_window + 0, 'K');
    vga->mem_write(text_window + 1, 0x1E);
    EXPECT_EQ(vga->mem_read(text_window + 0), 'K');
    EXPECT_EQ(vga->mem_read(text_window + 1), 0x1E);
    EXPECT_EQ(vga->text_char(0, 0), 'K');
    EXPECT_EQ(vga->text_attr(0, 0), 0x1E);
    EXPECT_EQ(vga->text_char(1, 0), ' ');
    EXPECT_EQ(vga->text_attr(1, 0), 0x07) << "the mode set clears to light grey spaces";
    // The font lives in plane 2, where text-mode addressing does not reach.
    EXPECT_EQ(vga->plane(2, 'A' * 32 + 5), gfx::font8x16['A'][5]);

    // Memory map select 0: all 128K, the planes repeating.
    vga->set_mode(0x12);
    gc(*vga, 6, 0x01);
    vga->mem_write(0x10005, 0x77);
    EXPECT_EQ(vga->plane(3, 5), 0x77);
}

TEST(VgaHardwareMemory, ModeSetClearsUnlessAsked) {
    auto vga = mode12();
    vga->mem_write(10, 0xFF);
    vga->set_mode(0x12, false);
    EXPECT_EQ(vga->plane(1, 10), 0xFF);
    vga->set_mode(0x12);
    EXPECT_EQ(vga->plane(1, 10), 0x00);
    EXPECT_EQ(vga->mode(), 0x12);
    vga->set_mode(0x13);  // not modelled: nothing changes
    EXPECT_EQ(vga->mode(), 0x12);
    EXPECT_FALSE(VgaHardware::supports_mode(0x13));
    EXPECT_TRUE(VgaHardware::supports_mode(0x03));
}

TEST(VgaHardwarePorts, RegistersReadBackThroughTheirIndex) {
    auto vga = mode12();
    EXPECT_EQ(vga->misc_output(), 0xE3);
    EXPECT_EQ(vga->port_in(0x3CC), 0xE3);
    vga->port_out(0x3CE, 8);
    EXPECT_EQ(vga->port_in(0x3CF), 0xFF) << "the bit mask as the BIOS leaves it";
    seq(*vga, 2, 0x03);
    EXPECT_EQ(vga->port_in(0x3C5), 0x03);
    crtc(*vga, 0x0E, 0x12);
    EXPECT_EQ(vga->port_in(0x3D5), 0x12);
    // CRTC 0-7 are protected while bit 7 of register 11h is set.
    EXPECT_TRUE(vga->crtc(0x11) & 0x80);
    crtc(*vga, 0x01, 0x00);
    EXPECT_EQ(vga->crtc(0x01), 0x4F);
    EXPECT_EQ(vga->port_in(0x3A0), 0xFF) << "nothing answers there";
    // A 16-bit OUT: index, then data.
    vga->port_out_word(0x3CE, 0x0305);
    EXPECT_EQ(vga->graphics_controller(5), 0x03);
    EXPECT_EQ(vga->port_in(0x3CE), 0x05);
}

TEST(VgaHardwarePorts, AttributeFlipFlopResetsOnStatusRead) {
    auto vga = mode12();
    vga->port_out(0x3C0, 0x01);  // flip-flop as the mode set left it: index
    vga->port_out(0x3C0, 0x3F);
    EXPECT_EQ(vga->attribute(1), 0x3F);
    vga->port_out(0x3C0, 0x04);  // now an index again
    vga->port_in(0x3DA);
    vga->port_out(0x3C0, 0x03);  // after the reset: an index, not data for 4
    vga->port_out(0x3C0, 0x15);
    EXPECT_EQ(vga->attribute(4), 0x04);
    EXPECT_EQ(vga->attribute(3), 0x15);
    EXPECT_EQ(vga->port_in(0x3C0), 0x03);
    EXPECT_EQ(vga->port_in(0x3C1), 0x15);
}

TEST(VgaHardwarePorts, RetraceComesAndGoesWithoutAClock) {
    auto vga = mode12();
    int in_retrace = 0, edges = 0;
    bool before = false;
    for (int i = 0; i < 20000; ++i) {
        bool now = vga->port_in(0x3DA) & 0x08;
        in_retrace += now;
        edges += now != before;
        before = now;
    }
    EXPECT_GT(in_retrace, 0);
    EXPECT_LT(in_retrace, 20000 / 10);
    EXPECT_GE(edges, 4);
}

TEST(VgaHardwarePorts, RetraceFollowsTheClock) {
    vpc::Clock clock;
    auto vga = mode12();
    vga->set_clock(&clock);
    // 525 lines of 31.778 us: retrace on lines 490-491, from 15571 us.
    const struct {
        uint64_t at_us;
        bool retrace;
    } cases[] = {{0, false}, {15560, false}, {15580, true}, {15630, true}, {15640, false},
                 {16683 + 15580, true}};
    uint64_t now = 0;
    for (auto c : cases) {
        clock.advance(c.at_us - now);
        now = c.at_us;
        EXPECT_EQ(bool(vga->port_in(0x3DA) & 0x08), c.retrace) << c.at_us << " us";
    }
}

TEST(VgaHardwareDac, WritesReadsAndColours) {
    auto vga = mode12();
    uint8_t rgb[16][3];
    vga->palette(rgb);
    EXPECT_EQ(memcmp(rgb, vpc::vga_palette, sizeof rgb), 0) << "the BIOS's 16 colours";

    vga->port_out(0x3C8, 0x14);  // brown's entry, through attribute 6
    for (uint8_t v : {0xFF, 0x20, 0x01, 0x02, 0x03, 0x04}) vga->port_out(0x3C9, v);
    EXPECT_EQ(vga->port_in(0x3C8), 0x16) << "two entries written";
    vga->port_out(0x3C7, 0x14);
    EXPECT_EQ(vga->port_in(0x3C7), 0x03) << "reading";
    const uint8_t want[6] = {0x3F, 0x20, 0x01, 0x02, 0x03, 0x04};
    for (uint8_t w : want) EXPECT_EQ(vga->port_in(0x3C9), w);
    vga->palette(rgb);
    EXPECT_EQ(rgb[6][0], 255);
    EXPECT_EQ(rgb[6][1], 130);  // 32 * 255 / 63, rounded
    EXPECT_EQ(rgb[6][2], 4);

    // The attribute palette picks the DAC entry: colour 1 shown as entry 0x3F.
    attribute(*vga, 1, 0x3F);
    vga->palette(rgb);
    EXPECT_EQ(rgb[1][0], 255);
    EXPECT_EQ(rgb[1][2], 255);
}

TEST(VgaHardwareRender, PlanarPixelsAndStartAddress) {
    auto vga = mode12();
    gc(*vga, 5, 0x02);
    gc(*vga, 8, 0x81);
    vga->mem_read(0);
    vga->mem_write(0, 0x0C);                  // pixels 0 and 7 of line 0 in colour 12
    vga->mem_write(80 * 479 + 79, 0x05);      // the last byte: pixels 632 and 639
    std::vector<uint8_t> px(640 * 480);
    vga->render(px.data());
    EXPECT_EQ(px[0], 12);
    EXPECT_EQ(px[1], 0);
    EXPECT_EQ(px[7], 12);
    EXPECT_EQ(px[639 + 479 * 640], 5);
    EXPECT_EQ(px[632 + 479 * 640], 5);
    EXPECT_EQ(px[633 + 479 * 640], 0);
    // Colour plane enable drops plane 2.
    attribute(*vga, 0x12, 0x0B);
    vga->render(px.data());
    EXPECT_EQ(px[0], 8);
    attribute(*vga, 0x12, 0x0F);
    // The start address one line on: line 0 now shows line 1.
    crtc(*vga, 0x0D, 80);
    vga->render(px.data());
    EXPECT_EQ(px[0], 0);
    EXPECT_EQ(px[479 * 640 + 639], 0);
    EXPECT_EQ(px[478 * 640 + 639], 5);
}

// The 8x16 cell at 0-based (col, row) of text mode, as rendered.
testing::AssertionResult text_cell_is(const std::vector<uint8_t>& px, int col, int row, uint8_t ch, uint8_t fg,
                                      uint8_t bg, int cursor_from = 99, int cursor_to = -1) {
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 8; ++c) {
            bool on = (gfx::font8x16[ch][r] & (0x80 >> c)) || (r >= cursor_from && r <= cursor_to);
            uint8_t got = px[size_t(VgaHardware::text_top + row * 16 + r) * 640 + col * 8 + c];
            if (got != (on ? fg : bg))
                return testing::AssertionFailure() << "row " << r << " column " << c << " is " << int(got);
        }
    return testing::AssertionSuccess();
}

TEST(VgaHardwareRender, TextCellsCursorBlinkAndBorder) {
    VgaHardware vga;  // mode 3, as after boot
    EXPECT_EQ(vga.mode(), 0x03);
    EXPECT_FALSE(vga.graphics());
    const uint32_t cell = text_window + 2 * (80 * 1 + 2);  // column 2, row 1
    vga.mem_write(cell, 0x8F);                              // Cyrillic П
    vga.mem_write(cell + 1, 0x1E);                          // yellow on blue
    vga.mem_write(cell + 2, 'x');
    vga.mem_write(cell + 3, 0xC1);  // blue on red, blinking; or on light red
    std::vector<uint8_t> px(640 * 480, 0xEE);
    vga.render(px.data());
    EXPECT_TRUE(text_cell_is(px, 2, 1, 0x8F, 14, 1));
    EXPECT_TRUE(text_cell_is(px, 3, 1, 'x', 1, 4)) << "blink on: bit 7 blinks, background 4";
    // The cursor: lines 13-14 of the cursor's cell (the BIOS's underline).
    EXPECT_TRUE(text_cell_is(px, 0, 0, ' ', 7, 0, 13, 14));
    for (int y : {0, 39, 440, 479}) EXPECT_EQ(px[size_t(y) * 640 + 320], 0) << "border line " << y;

    attribute(vga, 0x10, 0x04);  // blink off: bit 7 is background intensity
    crtc(vga, 0x0E, 0x00);
    crtc(vga, 0x0F, 80 + 2);  // cursor onto column 2, row 1
    crtc(vga, 0x0A, 0x00);
    crtc(vga, 0x0B, 0x0F);  // a block
    vga.render(px.data());
    EXPECT_TRUE(text_cell_is(px, 3, 1, 'x', 1, 12));
    EXPECT_TRUE(text_cell_is(px, 2, 1, 0x8F, 14, 1, 0, 15));
    EXPECT_TRUE(text_cell_is(px, 0, 0, ' ', 7, 0));
    EXPECT_EQ(vga.cursor_col(), 2);
    EXPECT_EQ(vga.cursor_row(), 1);
    crtc(vga, 0x0A, 0x20);  // cursor off
    vga.render(px.data());
    EXPECT_TRUE(text_cell_is(px, 2, 1, 0x8F, 14, 1));
}

// ---- reading text back off the screen ----------------------------------------

struct Pixels {
    std::vector<uint8_t> px = std::vector<uint8_t>(640 * 480, 0);
    uint8_t pixel_colour = 0;
    void span(int x0, int x1, int y, uint8_t c) { memset(px.data() + y * 640 + x0, c, size_t(x1 - x0 + 1)); }
    void pixel(int x, int y, uint8_t c) { px[size_t(y) * 640 + x] = c; }
    void text(int col, int row, const std::string& bytes, uint8_t fg, uint8_t bg) {
        for (size_t i = 0; i < bytes.size(); ++i) {
            int x = (col + int(i)) * 8, y = row * 16;
            gfx::fill_rect(*this, x, y, x + 7, y + 15, bg);
            gfx::draw_cell(*this, col + int(i) + 1, row + 1, uint8_t(bytes[i]), fg);
            // draw_cell paints the console's black background: repaint it.
            for (int r = 0; r < 16; ++r)
                for (int c = 0; c < 8; ++c)
                    if (!(gfx::font8x16[uint8_t(bytes[i])][r] & (0x80 >> c))) pixel(x + c, y + r, bg);
        }
    }
    std::string row(int r) {
        uint8_t chars[80];
        vpc::row_chars(px.data(), r * 16, chars);
        std::string s(reinterpret_cast<char*>(chars), 80);
        return s.substr(0, s.find_last_not_of(' ') + 1);
    }
};

TEST(CellText, EveryGlyphReadsAsOneThatDrawsTheSame) {
    // Each after an 'x' (box lines and blocks alone read as a drawing).
    Pixels s;
    for (int ch = 0x20; ch < 0x100; ++ch) s.text(ch % 40 * 2, ch / 40, std::string("x") + char(ch), 7, 0);
    for (int ch = 0x20; ch < 0x100; ++ch) {
        if (ch == 0xDB) continue;  // the full block: one colour, read as a bar (below)
        uint8_t got = vpc::cell_char(s.px.data(), ch % 40 * 2 + 1, ch / 40);
        EXPECT_EQ(memcmp(gfx::font8x16[got], gfx::font8x16[ch], 16), 0) << std::hex << ch << " read as " << int(got);
    }
}

TEST(CellText, WordsColoursAndWhatIsNotText) {
    const struct {
        const char* name;
        std::string bytes;
        uint8_t fg, bg;
        std::string want;
    } cases[] = {
        {"Latin", "KOMA TEXT", 7, 0, "KOMA TEXT"},
        // "КОМА" and "ТЕХ" are drawn exactly as Latin letters: the word's other
        // letters decide.
        {"Cyrillic word", "\x8a\x8e\x8c\x80\xa1 \x92\x85\x95", 7, 0, "\x8a\x8e\x8c\x80\xa1 TEX"},
        {"lookalikes alone read Latin", "\x8a\x8e\x8c\x80", 7, 0, "KOMA"},
        {"a lookalike beside a Cyrillic letter", "A\x81", 15, 1, "\x80\x81"},
        {"colours", "Hi!", 14, 4, "Hi!"},
        {"double box lines read single", "A\xc9\xcd\xbb", 7, 0, "A\xda\xc4\xbf"},
        {"left half block on black", "1\xdd", 7, 0, "1\xdd"},
        {"right half block on black", "1\xde", 7, 0, "1\xde"},
        {"full block is a bar", "\xdb", 7, 0, ""},
        {"box lines alone are a drawing", "\xc4\xc4 \xdd", 7, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Pixels s;
        s.text(3, 2, c.bytes, c.fg, c.bg);
        std::string row = s.row(2);
        EXPECT_EQ(row.empty() ? row : row.substr(3), c.want);
    }
    // A third colour in a cell: a picture, not text.
    Pixels s;
    s.text(0, 0, "A", 7, 0);
    s.pixel(0, 0, 4);
    EXPECT_EQ(s.row(0), "");
}

// The player's screens as the host build draws them read back as its own
// console dump: what a DOS run's dump is checked against.
TEST(CellText, ReadsThePlayersConsoleOffItsScreens) {
    support::TempDir work;
    work.file("id3v2/SONG.MP3", support::read_file(std::string(KUVO_FIXTURES) + "/stereo-22k-64-id3.mp3"));
    work.file("bad/BAD.MP3", "not an mpeg stream at all");
    const struct {
        const char* name;
        std::string drive, keys;
    } sessions[] = {
        {"browser", KUVO_SAMPLES, "500ms Down 200ms Down"},
        {"playing", KUVO_SAMPLES, "500ms Down 200ms Enter 1500ms I 300ms"},
        {"playlist", KUVO_SAMPLES, "500ms 2 2s"},
        {"id3v2", work.path("id3v2"), "500ms Down 200ms Enter 1500ms"},
        {"refused", work.path("bad"), "500ms Down 200ms Enter 1s"},
    };
    for (const auto& s : sessions) {
        SCOPED_TRACE(s.name);
        support::ProcessResult r = support::run_process(
            support::bin("kuvo"),
            {"--headless", "--drive-d", s.drive, "--keys", s.keys, "--screenshot", work.path("s.png"),
             "--console-dump", work.path("s.txt")},
            work);
        std::vector<uint8_t> px;
        ASSERT_TRUE(support::read_png_indices(work.path("s.png"), px)) << r.err;
        std::string text;
        for (int row = 0; row < 30; ++row) {
            uint8_t chars[80];
            vpc::row_chars(px.data(), row * 16, chars);
            size_t kept = text.size();
            for (uint8_t ch : chars) {
                vpc::append_cp866_as_utf8(text, ch);
                if (ch != ' ') kept = text.size();
            }
            text.resize(kept);
            text += '\n';
        }
        EXPECT_EQ(text, support::read_file(work.path("s.txt")));
    }
}

// ---- the screen showing the hardware -------------------------------------------

TEST(VgaShowingHardware, PixelsChangesTextAndPng) {
    VgaHardware hardware;
    vpc::Vga vga;
    uint64_t before = vga.changes();
    vga.show_hardware(&hardware);
    EXPECT_NE(vga.changes(), before);
    const std::string prompt = "C:\\>dir";
    for (size_t i = 0; i < prompt.size(); ++i) {
        uint64_t seen = vga.changes();
        hardware.mem_write(text_window + 160 * 24 + 2 * uint32_t(i), uint8_t(prompt[i]));
        EXPECT_NE(vga.changes(), seen);
    }
    std::string want(24, '\n');
    want += "C:\\>dir\n";
    EXPECT_EQ(vga.console_text(), want) << "text mode's 25 lines";
    EXPECT_EQ(vga.pixel(0, VgaHardware::text_top + 24 * 16 + 3), gfx::font8x16['C'][3] & 0x80 ? 7 : 0);

    // Mode 12h: the program's own 8x16 cells read back.
    hardware.set_mode(0x12);
    gc(hardware, 5, 0x02);
    for (int r = 0; r < 16; ++r) {
        gc(hardware, 8, gfx::font8x16[0xAF][r]);  // Cyrillic п
        hardware.mem_read(uint32_t(r + 16) * 80 + 5);
        hardware.mem_write(uint32_t(r + 16) * 80 + 5, 0x07);
    }
    std::string text = vga.console_text();
    EXPECT_EQ(support::lines(text).size(), 30u);
    EXPECT_EQ(support::lines(text)[1], "     \xd0\xbf");

    // The PNG in the hardware's colours.
    hardware.port_out(0x3C8, 7);
    for (int i = 0; i < 3; ++i) hardware.port_out(0x3C9, 0x3F);
    support::TempDir dir;
    ASSERT_TRUE(vga.write_png(dir.path("s.png")));
    std::string png = support::read_file(dir.path("s.png"));
    size_t plte = png.find("PLTE");
    ASSERT_NE(plte, std::string::npos);
    EXPECT_EQ(uint8_t(png[plte + 4 + 7 * 3]), 255);

    // initgraph: the class's own drawing again.
    vga.initgraph();
    EXPECT_EQ(vga.hardware(), nullptr);
    EXPECT_EQ(vga.pixel(40, 16), 0);
}

}  // namespace
