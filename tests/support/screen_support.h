// Screen helpers for tests: PNG files back to colour indices, and pixel
// comparisons that say where they differ.
#pragma once
#include <gtest/gtest.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "vpc/vga.h"

namespace screen_test {

// Reads a palette or RGB(A) PNG into one VGA colour index a pixel (the
// nearest of the 16 colours). False when the file cannot be read as a PNG.
bool read_png_indices(const std::string& path, std::vector<uint8_t>& indices, int* width = nullptr,
                      int* height = nullptr);

// Writes a 640x480 image of where two screens differ: equal pixels dimmed
// to dark grey or black, differing pixels in bright red.
bool write_diff_png(const std::string& path, const uint8_t* got, const uint8_t* want);

// Pixels of `color` in the inclusive rectangle (clipped to the screen).
int count_pixels(const vpc::Vga& vga, int left, int top, int right, int bottom, uint8_t color);

// Both 640x480 screens equal in the inclusive rectangle; on failure the
// number of differing pixels, the first one and a picture of the area.
testing::AssertionResult same_pixels(const uint8_t* got, const uint8_t* want, int left, int top,
                                     int right, int bottom);
testing::AssertionResult same_pixels(const vpc::Vga& got, const vpc::Vga& want, int left = 0,
                                     int top = 0, int right = vpc::Vga::width - 1,
                                     int bottom = vpc::Vga::height - 1);

// Console row `row` (1-based) as the console dump shows it; "" past the last.
std::string console_line(const vpc::Vga& vga, int row);
// The bytes of the console cells `from` to `to` (1-based, inclusive) of `row`.
std::string console_cells(const vpc::Vga& vga, int row, int from, int to);

// One hex digit a pixel, a line a row: for failure messages.
std::string region_art(const uint8_t* pixels, int left, int top, int right, int bottom);

}  // namespace screen_test
