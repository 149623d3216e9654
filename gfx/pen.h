// What the graphics calls remember between them: the line and text colour,
// the fill, the text size. Shared by the virtual VGA and the DOS run-time so
// that both start and clamp alike. Freestanding.
#pragma once
#include <stdint.h>

namespace gfx {

// A fresh pen is as mode 12h starts: white, solid white fill, text size 1.
struct Pen {
    int color = 15;
    int fill_pattern = 1;
    int fill_color = 15;
    int text_size = 1;

    void set_fill(int pattern, int value) {
        fill_pattern = pattern;
        fill_color = value;
    }
    void set_text_size(int charsize) { text_size = charsize < 1 ? 1 : charsize > 10 ? 10 : charsize; }

    uint8_t line() const { return uint8_t(color & 15); }
    // Pattern 0 (empty) fills with the background, colour 0; every other
    // pattern is drawn solid.
    uint8_t fill() const { return fill_pattern == 0 ? 0 : uint8_t(fill_color & 15); }
};

}  // namespace gfx
