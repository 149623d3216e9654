// Console text. In text mode it goes through DOS standard output, so a
// redirection gets the bytes exactly; initgraph hands it to the graphics
// screen's cells (screen_console.cpp), which programs without graphics then
// do not link.
#include <stdarg.h>

#include "runtime/dos/dos.h"
#include "runtime/format.h"
#include "runtime/pc.h"

namespace pc {

namespace {

void text_write(const char* bytes, int count) {
    dos::write_stdout(bytes, (uint16_t)count);
}

// The BIOS cursor of the 80x25 text screen.
void text_gotoxy(int col, int row) {
    col = col < 1 ? 1 : col > 80 ? 80 : col;
    row = row < 1 ? 1 : row > 25 ? 25 : row;
    uint16_t dx = (uint16_t)((row - 1) << 8 | (col - 1));
    asm volatile("int $0x10" : : "a"((uint16_t)0x0200), "b"((uint16_t)0), "d"(dx) : "cc", "memory");
}

void console_sink(void*, const char* bytes, int count) {
    dos::console.write(bytes, count);
}

}  // namespace

namespace dos {

Console console = {text_write, text_gotoxy};

void write_stdout(const char* bytes, uint16_t count) {
    uint16_t ax = 0x4000;
    asm volatile("int $0x21" : "+a"(ax) : "b"((uint16_t)1), "c"(count), "d"(bytes) : "cc", "memory");
}

}  // namespace dos

int printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    int n = vformat(console_sink, nullptr, format, args);
    va_end(args);
    return n;
}

void gotoxy(int col, int row) {
    dos::console.gotoxy(col, row);
}

void note(const char*) {}

}  // namespace pc
