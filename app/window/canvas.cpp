/*
 * Draws filled boxes, outlines and 8x16 text into a byte-per-pixel buffer stored row by row,
 * clipping at the edges so that callers may pass coordinates outside the picture.
 */
#include "app/window/canvas.h"
#include <string.h>
#include "gfx/fonts.h"

namespace app {

Canvas::Canvas(int width, int height, uint8_t color)
    : width_(width), height_(height), pixels_(size_t(width) * size_t(height), color) {}

void Canvas::fill(int left, int top, int right, int bottom, uint8_t color) {
    if (left < 0) left = 0;
    if (top < 0) top = 0;
    if (right >= width_) right = width_ - 1;
    if (bottom >= height_) bottom = height_ - 1;
    // A box wholly outside ends up reversed by the clipping; memset would turn its negative width
    // into a huge size.
    if (left > right || top > bottom) return;
    for (int y = top; y <= bottom; ++y)
        memset(pixels_.data() + size_t(y) * size_t(width_) + size_t(left), color, size_t(right - left + 1));
}

void Canvas::frame(int left, int top, int right, int bottom, uint8_t color) {
    fill(left, top, right, top, color);
    fill(left, bottom, right, bottom, color);
    fill(left, top, left, bottom, color);
    fill(right, top, right, bottom, color);
}

int Canvas::text(int x, int y, std::string_view s, uint8_t fg, uint8_t bg) {
    // Unsigned, so that codes above 127 index the font's upper half rather than going negative.
    for (unsigned char ch : s) {
        const uint8_t* glyph = gfx::font8x16[ch];
        for (int row = 0; row < glyph_height; ++row) {
            int py = y + row;
            if (py < 0 || py >= height_) continue;
            for (int col = 0; col < glyph_width; ++col) {
                int px = x + col;
                if (px < 0 || px >= width_) continue;
                // Bit 7 of a glyph row is its leftmost pixel.
                pixels_[size_t(py) * size_t(width_) + size_t(px)] = (glyph[row] & (0x80 >> col)) ? fg : bg;
            }
        }
        // Advances for clipped glyphs too, so the returned x does not depend on clipping.
        x += glyph_width;
    }
    return x;
}

}  // namespace app
