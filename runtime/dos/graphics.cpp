// The graphics calls: mode 12h, drawn with the shared raster code so the
// pixels are the host's.
#include "gfx/pen.h"
#include "gfx/raster.h"
#include "runtime/dos/vga_hardware.h"
#include "runtime/pc.h"

namespace pc {

namespace dos {

void Planar::scroll_text_row() {
    const uint16_t row_bytes = 16 * BYTES_PER_LINE;
    uint32_t from = row_bytes, to = 0, n = (uint32_t)(480 * BYTES_PER_LINE - row_bytes);
    graphics_controller(5, 0x01);  // write mode 1: each byte copies all four planes
    asm volatile(
        "pushw %%ds\n\tpushw %%es\n\t"
        "movw %%fs, %%ax\n\tmovw %%ax, %%ds\n\tmovw %%ax, %%es\n\t"
        "rep movsb\n\t"
        "popw %%es\n\tpopw %%ds"
        : "+S"(from), "+D"(to), "+c"(n)
        :
        : "eax", "memory");
    graphics_controller(5, 0x00);
}

}  // namespace dos

namespace {

bool graphics_on = false;  // drawing before initgraph would land in text mode memory
gfx::Pen pen;
static_assert(gfx::Pen().color == WHITE && gfx::Pen().fill_pattern == SOLID_FILL);

uint8_t video_mode() {
    uint16_t ax = 0x0F00;
    asm volatile("int $0x10" : "+a"(ax) : : "ebx", "cc", "memory");
    return (uint8_t)(ax & 0x7F);
}

}  // namespace

// Autodetection finds only a VGA in 640x480x16; the driver directory is not
// needed. Without one there is no screen to run on.
void initgraph(int* driver, int* mode, const char*) {
    uint16_t ax = 0x0012;
    // Some BIOSes do not keep BP across a mode set.
    asm volatile("pushl %%ebp\n\tint $0x10\n\tpopl %%ebp"
                 : "+a"(ax)
                 :
                 : "ebx", "ecx", "edx", "esi", "edi", "cc", "memory");
    if (video_mode() != 0x12) {
        const char message[] = "kuvo: needs a VGA (mode 12h)\r\n";
        dos::write_stdout(message, sizeof message - 1);
        exit(1);
    }
    graphics_on = true;
    dos::use_screen_console();
    pen = gfx::Pen();
    if (driver) *driver = 9;  // VGA
    if (mode) *mode = 2;      // 640x480, 16 colours
}

void setcolor(int value) {
    pen.color = value;
}

void setfillstyle(int pattern, int value) {
    pen.set_fill(pattern, value);
}

void bar(int left, int top, int right, int bottom) {
    if (!graphics_on) return;
    dos::Planar screen;
    gfx::bar(screen, left, top, right, bottom, pen.fill());
}

void bar3d(int left, int top, int right, int bottom, int depth, int topflag) {
    if (!graphics_on) return;
    dos::Planar screen;
    gfx::bar3d(screen, left, top, right, bottom, depth, topflag != 0, pen.line(), pen.fill());
}

void outtextxy(int x, int y, const char* text) {
    if (!graphics_on || !text) return;
    dos::Planar screen;
    gfx::text(screen, x, y, text, pen.text_size, pen.line());
}

void settextstyle(int, int, int charsize) {
    pen.set_text_size(charsize);
}

}  // namespace pc
