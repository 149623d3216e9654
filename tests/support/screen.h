// The virtual screen in tests: a screen to draw a reference rendering on,
// pixel comparisons that say where they differ, console rows and cells, and
// PNG files read back as colour indices.
#pragma once
#include <gtest/gtest.h>
#include <stdint.h>

#include <memory>
#include <string>
#include <vector>

#include "vpc/vga.h"

namespace support {

// A screen in graphics mode, as initgraph leaves it.
std::unique_ptr<vpc::Vga> graphics_screen();

// Both 640x480 screens equal in the inclusive rectangle (clipped to the
// screen; the default is all of it); on failure the number of differing
// pixels, the first one and, for a small area, a picture of both.
testing::AssertionResult same_pixels(const vpc::Vga& got, const vpc::Vga& want, int left = 0, int top = 0,
                                     int right = vpc::Vga::width - 1, int bottom = vpc::Vga::height - 1);
testing::AssertionResult same_pixels(const uint8_t* got, const uint8_t* want, int left, int top, int right,
                                     int bottom);

// Pixels of `color` in the inclusive rectangle (clipped to the screen).
int count_pixels(const vpc::Vga& vga, int left, int top, int right, int bottom, uint8_t color);

// Console row `row` (1-based) as the console dump shows it; "" past the last.
std::string console_line(const vpc::Vga& vga, int row);
// The bytes of the console cells `from` to `to` (1-based, inclusive) of `row`.
std::string console_cells(const vpc::Vga& vga, int row, int from, int to);

// Reads a palette or RGB(A) PNG into one VGA colour index a pixel (the
// nearest of the 16 colours). False when the file cannot be read as a PNG.
bool read_png_indices(const std::string& path, std::vector<uint8_t>& indices, int* width = nullptr,
                      int* height = nullptr);

}  // namespace support
