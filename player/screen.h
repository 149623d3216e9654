// The player's screen regions and the drawing operations on them. Colour 15
// is the drawing colour whenever none of these is running.
#pragma once
#include <stdint.h>

enum { CELL_NARROW = 0, CELL_WIDE = 1 };

// Console text rows 1-9, columns 1-31 blanked; cursor at column 1, row 1.
void ClearReport();
// "VOL: %u  " at column 68, row 6.
void OutVolume(uint16_t level);
void OutEnhancer(int16_t on);
void OutSurround(int16_t on);

// The listing panel, its grid cells and the path line.
void ClearPanel();
void OutPath(const char* path);
void OutEntry(int16_t cell, const char* name);
void MarkCell(int16_t cell, const char* name, int16_t width);
void UnmarkCell(int16_t cell, const char* name);

// Everything below y = 158: the playlist's region.
void ClearLower();
void OutPlayRow(int16_t row, const char* label);
void MarkPlayRow(int16_t row, const char* label);
void UnmarkPlayRow(int16_t row, const char* label);

// Origin of a grid cell: five columns 112 pixels apart, rows 8 pixels apart.
inline int CellLeft(int16_t cell) { return 10 + 112 * (cell % 5); }
inline int CellTop(int16_t cell) { return 160 + 8 * (cell / 5); }
