// A picture in the 16 VGA colours, a byte a pixel, for what the window draws
// beside and over the program's screen, with the program's own fonts.
#pragma once
#include <stdint.h>
#include <string_view>
#include <vector>

namespace app {

class Canvas {
public:
    static constexpr int glyph_width = 8, glyph_height = 16;

    Canvas(int width, int height, uint8_t color = 0);

    int width() const { return width_; }
    int height() const { return height_; }
    const uint8_t* pixels() const { return pixels_.data(); }
    uint8_t* pixels() { return pixels_.data(); }
    size_t pixels_size() const { return pixels_.size(); }
    uint8_t pixel(int x, int y) const { return pixels_[size_t(y) * size_t(width_) + size_t(x)]; }

    // Inclusive, clipped.
    void fill(int left, int top, int right, int bottom, uint8_t color);
    void frame(int left, int top, int right, int bottom, uint8_t color);
    // The console's 8x16 glyphs (code page 866, so ASCII as it is), each
    // whole cell drawn: glyph in `fg` on `bg`. Returns the x after the text.
    int text(int x, int y, std::string_view s, uint8_t fg, uint8_t bg);

private:
    int width_, height_;
    std::vector<uint8_t> pixels_;
};

}  // namespace app
