#include "vpc/vga.h"

#include <string.h>

namespace vpc {

const uint8_t vga_palette[16][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xaa}, {0x00, 0xaa, 0x00}, {0x00, 0xaa, 0xaa},
    {0xaa, 0x00, 0x00}, {0xaa, 0x00, 0xaa}, {0xaa, 0x55, 0x00}, {0xaa, 0xaa, 0xaa},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xff}, {0x55, 0xff, 0x55}, {0x55, 0xff, 0xff},
    {0xff, 0x55, 0x55}, {0xff, 0x55, 0xff}, {0xff, 0xff, 0x55}, {0xff, 0xff, 0xff},
};

Vga::Vga() {
    memset(pixels_, 0, sizeof pixels_);
    memset(cells_, ' ', sizeof cells_);
}

void Vga::initgraph() { graphics_ = true; }
void Vga::setcolor(int color) { color_ = color; }
void Vga::setfillstyle(int pattern, int color) { fill_pattern_ = pattern; fill_color_ = color; }
void Vga::bar(int, int, int, int) {}
void Vga::bar3d(int, int, int, int, int, int) {}
void Vga::outtextxy(int, int, const char*) {}
void Vga::settextstyle(int, int, int charsize) { text_size_ = charsize; }
void Vga::gotoxy(int col, int row) { col_ = col; row_ = row; }
void Vga::put(uint8_t) {}
void Vga::write(const char* bytes, int count) {
    for (int i = 0; i < count; ++i) put(static_cast<uint8_t>(bytes[i]));
}
std::string Vga::console_text() const { return {}; }
bool Vga::write_png(const std::string&) const { return false; }

}  // namespace vpc
