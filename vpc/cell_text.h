// Reading console text back off a 640x480 screen of colour indices by
// matching each 8x16 cell against the console font: how the screen of a DOS
// program that draws its own text (mode 12h) gives a console dump.
#pragma once
#include <stdint.h>

namespace vpc {

// The CP866 byte whose glyph the cell at 0-based (col, row) shows, or ' '.
// Foreground is every pixel that differs from the cell's background (the
// colour of its top-left pixel, where the font leaves a blank row). A cell
// of one colour reads as a space: a full block cannot be told from a bar.
// Glyphs the font draws alike read as one of them: the single-line box
// characters, and Latin letters, or Cyrillic ones among Cyrillic letters.
// Shades, box lines and blocks (B0h-DFh) are text only in a word (a run of
// cells with no space) with another character: alone they are taken for
// the segments and bars a program draws (the player's clock).
uint8_t cell_char(const uint8_t* pixels, int col, int row);

// A whole row of 80 cells at pixel line `top`, as CP866 bytes.
void row_chars(const uint8_t* pixels, int top, uint8_t out[80]);

}  // namespace vpc
