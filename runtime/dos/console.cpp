#include <stdarg.h>

#include "runtime/dos/dos.h"
#include "runtime/format.h"
#include "runtime/pc.h"

namespace pc {

namespace dos {

void write_stdout(const char* bytes, uint16_t count) {
    uint16_t ax = 0x4000;
    asm volatile("int $0x21" : "+a"(ax) : "b"((uint16_t)1), "c"(count), "d"(bytes) : "cc", "memory");
}

}  // namespace dos

namespace {

void console_sink(void*, const char* bytes, int count) {
    dos::write_stdout(bytes, (uint16_t)count);
}

}  // namespace

int printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    int n = vformat(console_sink, nullptr, format, args);
    va_end(args);
    return n;
}

void gotoxy(int col, int row) {
    if (col < 1) col = 1;
    if (col > 80) col = 80;
    if (row < 1) row = 1;
    if (row > 25) row = 25;
    uint16_t dx = (uint16_t)((row - 1) << 8 | (col - 1));
    asm volatile("int $0x10" : : "a"((uint16_t)0x0200), "b"((uint16_t)0), "d"(dx) : "cc", "memory");
}

}  // namespace pc
