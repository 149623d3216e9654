// The VGA screen in 640x480x16 and the console of 80x30 text cells (8x16
// pixels, code page 866) drawn on it. Graphics operations are a BGI subset:
// rectangles are inclusive, text sets glyph pixels only.
//
// Or the screen shows a VgaHardware (a CPU running a DOS program programs
// it): pixels, console text and PNGs then come from the hardware, rendered
// when read, not on each write.
#pragma once
#include <stdio.h>
#include <stdint.h>
#include <string>

#include "gfx/pen.h"

namespace vpc {

class VgaHardware;

class Vga {
public:
    static constexpr int width = 640, height = 480;
    static constexpr int columns = 80, rows = 30;

    Vga();

    // From now on the screen is the hardware's (null: this class's own
    // drawing, as before). The hardware must outlive its showing here; a copy
    // of this Vga shows the same hardware.
    void show_hardware(const VgaHardware* hardware);
    const VgaHardware* hardware() const { return hardware_; }

    // Graphics.
    // Mode 12h: screen cleared, colour 15, solid white fill, font size 1; the
    // screen is this class's own drawing again.
    void initgraph();
    bool graphics() const { return graphics_; }
    void setcolor(int color);
    void setfillstyle(int pattern, int color);
    void bar(int left, int top, int right, int bottom);
    void bar3d(int left, int top, int right, int bottom, int depth, int topflag);
    void outtextxy(int x, int y, const char* text);
    void settextstyle(int font, int direction, int charsize);

    // Console: CP866 bytes in light grey on black, whole 8x16 cells; '\n'
    // starts a new line, a new line past the last row scrolls the whole screen.
    void gotoxy(int col, int row);  // clamped to the screen
    void put(uint8_t ch);
    void write(const char* bytes, int count);

    // Colour index per pixel.
    const uint8_t* pixels() const {
        if (hardware_) [[unlikely]] refresh();
        return pixels_;
    }
    // Steps once per drawing call: the screen may differ from when it read the same.
    uint64_t changes() const;
    uint8_t pixel(int x, int y) const { return pixels()[y * width + x]; }
    uint8_t cell(int col, int row) const { return cells_[(row - 1) * columns + (col - 1)]; }
    int cursor_col() const { return col_; }
    int cursor_row() const { return row_; }

    // 30 lines of up to 80 characters, UTF-8, trailing spaces removed. From
    // hardware: text mode's 25 lines, or in graphics the 8x16 cells read back
    // against the console font (vpc/cell_text.h).
    std::string console_text() const;
    // The RGB of each colour index: the 16 VGA colours, or the hardware's
    // attribute palette and DAC.
    void palette(uint8_t rgb[16][3]) const;
    // 640x480 palette PNG in palette()'s colours; false (and errno) on failure.
    bool write_png(const std::string& path) const;
    // The same into an open stream, which stays open (unflushed errors stay in it).
    bool write_png(FILE* file) const;

private:
    struct Screen;  // the drawing surface and console target over pixels_ and cells_

    void refresh() const;  // pixels_ from the hardware, when it changed

    // Rendered into from the hardware, so changed by const readers.
    mutable uint8_t pixels_[width * height];
    const VgaHardware* hardware_ = nullptr;
    mutable uint64_t rendered_ = 0;  // the hardware's changes() rendered
    mutable bool rendered_any_ = false;
    uint8_t cells_[columns * rows];
    bool graphics_ = false;
    gfx::Pen pen_;
    int col_ = 1, row_ = 1;
    uint64_t changes_ = 0;
};

// The 16 VGA colours as RGB (mode 12h default palette).
extern const uint8_t vga_palette[16][3];

}  // namespace vpc
