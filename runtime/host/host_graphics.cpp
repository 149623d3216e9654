// The graphics calls of the run-time, drawn on the virtual PC's VGA.
#include "runtime/host/host.h"
#include "runtime/pc.h"
#include "vpc/machine.h"

namespace pc {

namespace {
vpc::Vga& vga() { return host::machine().vga(); }
}  // namespace

// Autodetection always finds the VGA in its 640x480 mode; the driver
// directory is not needed.
void initgraph(int* driver, int* mode, const char*) {
    vga().initgraph();
    if (driver) *driver = 9;  // VGA
    if (mode) *mode = 2;      // 640x480, 16 colours
}

void setcolor(int color) { vga().setcolor(color); }
void setfillstyle(int pattern, int color) { vga().setfillstyle(pattern, color); }
void bar(int left, int top, int right, int bottom) { vga().bar(left, top, right, bottom); }

void bar3d(int left, int top, int right, int bottom, int depth, int topflag) {
    vga().bar3d(left, top, right, bottom, depth, topflag);
}

void outtextxy(int x, int y, const char* text) { vga().outtextxy(x, y, text); }
void settextstyle(int font, int direction, int charsize) { vga().settextstyle(font, direction, charsize); }

}  // namespace pc
