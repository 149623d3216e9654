// Console text on the graphics screen: 80x30 cells of 8x16 pixels, with the
// same font, cursor rules and scrolling as the host's screen.
#include "gfx/console.h"
#include "gfx/raster.h"
#include "runtime/dos/vga_hardware.h"
#include "runtime/pc.h"

namespace pc::dos {

namespace {

gfx::Cursor cursor;

struct Cells {
    Planar& screen;
    void glyph(int col, int row, uint8_t ch) {
        gfx::draw_cell(screen, col, row, ch, gfx::console_foreground);
    }
    void scroll() {
        screen.scroll_text_row();
        gfx::blank_last_text_row(screen);
    }
};

void screen_write(const char* bytes, int count) {
    Planar screen;
    Cells cells{screen};
    for (int i = 0; i < count; ++i) gfx::console_put(cursor, cells, (uint8_t)bytes[i]);
}

void screen_gotoxy(int col, int row) {
    gfx::console_goto(cursor, col, row);
}

}  // namespace

void use_screen_console() {
    cursor = gfx::Cursor{};
    console = Console{screen_write, screen_gotoxy};
}

}  // namespace pc::dos
