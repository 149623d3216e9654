// The VGA screen in 640x480x16 and the console of 80x30 text cells (8x16
// pixels, code page 866) drawn on it. Graphics operations are a BGI subset:
// rectangles are inclusive, text sets glyph pixels only.
#pragma once
#include <stdio.h>
#include <stdint.h>
#include <string>

#include "gfx/pen.h"

namespace vpc {

class Vga {
public:
    static constexpr int width = 640, height = 480;
    static constexpr int columns = 80, rows = 30;

    Vga();

    // Graphics.
    void initgraph();  // mode 12h: screen cleared, colour 15, solid white fill, font size 1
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

    const uint8_t* pixels() const { return pixels_; }  // colour index per pixel
    // Steps once per drawing call: the screen may differ from when it read the same.
    uint64_t changes() const { return changes_; }
    uint8_t pixel(int x, int y) const { return pixels_[y * width + x]; }
    uint8_t cell(int col, int row) const { return cells_[(row - 1) * columns + (col - 1)]; }
    int cursor_col() const { return col_; }
    int cursor_row() const { return row_; }

    // 30 lines of up to 80 characters, UTF-8, trailing spaces removed.
    std::string console_text() const;
    // 640x480 palette PNG in the 16 VGA colours; false (and errno) on failure.
    bool write_png(const std::string& path) const;
    // The same into an open stream, which stays open (unflushed errors stay in it).
    bool write_png(FILE* file) const;

private:
    struct Screen;  // the drawing surface and console target over pixels_ and cells_

    uint8_t pixels_[width * height];
    uint8_t cells_[columns * rows];
    bool graphics_ = false;
    gfx::Pen pen_;
    int col_ = 1, row_ = 1;
    uint64_t changes_ = 0;
};

// The 16 VGA colours as RGB (mode 12h default palette).
extern const uint8_t vga_palette[16][3];

}  // namespace vpc
