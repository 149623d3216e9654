// Console cursor semantics shared by the virtual VGA and the DOS run-time, so
// that text lands in the same cells on both. Freestanding.
//
// A target T provides
//   void glyph(int col, int row, uint8_t ch);  // writes the whole cell
//   void scroll();  // whole screen (graphics too) up one text row, last row blank
#pragma once
#include <stdint.h>

#include "gfx/raster.h"

namespace gfx {

struct Cursor {
    int col = 1, row = 1;  // 1-based
};

inline void console_goto(Cursor& cursor, int col, int row) {
    cursor.col = col < 1 ? 1 : col > console_columns ? console_columns : col;
    cursor.row = row < 1 ? 1 : row > console_rows ? console_rows : row;
}

template <class T>
void console_new_line(Cursor& cursor, T& target) {
    cursor.col = 1;
    if (cursor.row < console_rows)
        ++cursor.row;
    else
        target.scroll();
}

// '\n' new line, '\r' column 1, BEL ignored, backspace one column left; every
// other byte is a glyph, and writing the 80th column moves on to the next row.
template <class T>
void console_put(Cursor& cursor, T& target, uint8_t ch) {
    switch (ch) {
    case '\n': console_new_line(cursor, target); return;
    case '\r': cursor.col = 1; return;
    case 0x07: return;
    case 0x08: if (cursor.col > 1) --cursor.col; return;
    default: break;
    }
    target.glyph(cursor.col, cursor.row, ch);
    if (cursor.col < console_columns)
        ++cursor.col;
    else
        console_new_line(cursor, target);
}

}  // namespace gfx
