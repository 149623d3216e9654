// The drawing algorithms of the 640x480x16 screen, shared by the virtual VGA
// (a byte a pixel) and the DOS run-time (planar mode 12h) so that both targets
// set exactly the same pixels. Freestanding: no libc, no heap.
//
// A surface S provides
//   void span(int x0, int x1, int y, uint8_t color);  // x0 <= x1, all on screen
//   void pixel(int x, int y, uint8_t color);          // on screen
// Everything here clips before calling it.
#pragma once
#include <stdint.h>

#include "gfx/fonts.h"

namespace gfx {

constexpr int screen_width = 640, screen_height = 480;

// Far enough outside the screen that nothing drawn from there can reach it,
// near enough that sums and differences of two coordinates stay in an int.
constexpr int coord_limit = 1 << 20;

inline int clamp_coord(int v) {
    return v < -coord_limit ? -coord_limit : v > coord_limit ? coord_limit : v;
}

// Inclusive rectangle, clipped; nothing when right < left or bottom < top.
template <class S>
void fill_rect(S& s, int left, int top, int right, int bottom, uint8_t color) {
    if (left < 0) left = 0;
    if (top < 0) top = 0;
    if (right >= screen_width) right = screen_width - 1;
    if (bottom >= screen_height) bottom = screen_height - 1;
    if (left > right || top > bottom) return;
    for (int y = top; y <= bottom; ++y) s.span(left, right, y, color);
}

template <class S>
void put_pixel(S& s, int x, int y, uint8_t color) {
    if (x >= 0 && x < screen_width && y >= 0 && y < screen_height) s.pixel(x, y, color);
}

// Bresenham, both end points drawn; the same pixels whichever target draws.
template <class S>
void line(S& s, int x0, int y0, int x1, int y1, uint8_t color) {
    x0 = clamp_coord(x0), y0 = clamp_coord(y0), x1 = clamp_coord(x1), y1 = clamp_coord(y1);
    if (y0 == y1) {  // the common case, as a span
        fill_rect(s, x0 < x1 ? x0 : x1, y0, x0 < x1 ? x1 : x0, y0, color);
        return;
    }
    int dx = x1 > x0 ? x1 - x0 : x0 - x1, sx = x0 < x1 ? 1 : -1;
    int dy = y1 > y0 ? y0 - y1 : y1 - y0, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        put_pixel(s, x0, y0, color);
        if (x0 == x1 && y0 == y1) return;
        int e2 = 2 * err;
        if (e2 >= dy) err += dy, x0 += sx;
        if (e2 <= dx) err += dx, y0 += sy;
    }
}

template <class S>
void rectangle(S& s, int left, int top, int right, int bottom, uint8_t color) {
    line(s, left, top, right, top, color);
    line(s, right, top, right, bottom, color);
    line(s, right, bottom, left, bottom, color);
    line(s, left, bottom, left, top, color);
}

template <class S>
void bar(S& s, int left, int top, int right, int bottom, uint8_t fill) {
    fill_rect(s, clamp_coord(left), clamp_coord(top), clamp_coord(right), clamp_coord(bottom), fill);
}

// The front face filled and outlined; for depth > 0 the right face and, with
// top, the top face recede up and to the right by (depth, depth * 3 / 4).
template <class S>
void bar3d(S& s, int left, int top, int right, int bottom, int depth, bool with_top, uint8_t color,
           uint8_t fill) {
    left = clamp_coord(left), top = clamp_coord(top), right = clamp_coord(right);
    bottom = clamp_coord(bottom), depth = clamp_coord(depth);
    fill_rect(s, left, top, right, bottom, fill);
    rectangle(s, left, top, right, bottom, color);
    if (depth <= 0) return;
    int dy = depth * 3 / 4;
    line(s, right, bottom, right + depth, bottom - dy, color);
    line(s, right + depth, bottom - dy, right + depth, top - dy, color);
    line(s, right, top, right + depth, top - dy, color);
    if (with_top) {
        line(s, left, top, left + depth, top - dy, color);
        line(s, left + depth, top - dy, right + depth, top - dy, color);
    }
}

// 8x8 glyphs scaled to size x size blocks a pixel; only the glyphs' own
// pixels are set. No wrapping: what runs off the screen is clipped.
template <class S>
void text(S& s, int x, int y, const char* str, int size, uint8_t color) {
    x = clamp_coord(x), y = clamp_coord(y);
    if (size < 1) size = 1;
    for (; *str && x < screen_width; ++str, x += 8 * size) {
        const uint8_t* glyph = font8x8[uint8_t(*str)];
        for (int row = 0; row < 8; ++row) {
            uint8_t bits = glyph[row];
            int py = y + row * size;
            for (int col = 0; col < 8;) {
                if (!(bits & (0x80 >> col))) {
                    ++col;
                    continue;
                }
                int run = col;
                while (run < 8 && (bits & (0x80 >> run))) ++run;
                fill_rect(s, x + col * size, py, x + run * size - 1, py + size - 1, color);
                col = run;
            }
        }
    }
}

// ---- console cells ---------------------------------------------------------

constexpr int cell_width = 8, cell_height = 16;
constexpr int console_columns = screen_width / cell_width, console_rows = screen_height / cell_height;
constexpr uint8_t console_foreground = 7, console_background = 0;

// The whole 8x16 cell at 1-based (col, row): glyph in fg on the background.
template <class S>
void draw_cell(S& s, int col, int row, uint8_t ch, uint8_t fg) {
    if (col < 1 || col > console_columns || row < 1 || row > console_rows) return;
    int x = (col - 1) * cell_width, y = (row - 1) * cell_height;
    const uint8_t* glyph = font8x16[ch];
    for (int r = 0; r < cell_height; ++r) {
        uint8_t bits = glyph[r];
        for (int c = 0; c < cell_width;) {
            bool on = bits & (0x80 >> c);
            int run = c + 1;
            while (run < cell_width && bool(bits & (0x80 >> run)) == on) ++run;
            s.span(x + c, x + run - 1, y + r, on ? fg : console_background);
            c = run;
        }
    }
}

// After the surface moved the screen up one text row: the last row blanked.
template <class S>
void blank_last_text_row(S& s) {
    fill_rect(s, 0, screen_height - cell_height, screen_width - 1, screen_height - 1, console_background);
}

}  // namespace gfx
