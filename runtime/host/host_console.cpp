// Console text of the host run-time: formatted here, shown by the machine.
#include "runtime/format.h"
#include "runtime/host/host.h"
#include "runtime/pc.h"
#include "vpc/machine.h"

namespace pc {
namespace {

void to_console(void* machine, const char* bytes, int count) {
    static_cast<vpc::Machine*>(machine)->console_write(bytes, count);
}

}  // namespace

int printf(const char* format, ...) {
    vpc::Machine& machine = host::machine();
    va_list args;
    va_start(args, format);
    int n = vformat(&to_console, &machine, format, args);
    va_end(args);
    return n;
}

void gotoxy(int col, int row) { host::machine().vga().gotoxy(col, row); }

char* itoa(int value, char* buffer, int radix) {
    if (radix < 2 || radix > 36) {
        buffer[0] = '\0';
        return buffer;
    }
    // Only base 10 has a sign; other bases show the two's-complement bits.
    bool negative = radix == 10 && value < 0;
    unsigned magnitude = negative ? 0u - unsigned(value) : unsigned(value);
    char reversed[33];
    int n = 0;
    do {
        unsigned digit = magnitude % unsigned(radix);
        reversed[n++] = char(digit < 10 ? '0' + digit : 'a' + digit - 10);
        magnitude /= unsigned(radix);
    } while (magnitude != 0);
    char* p = buffer;
    if (negative) *p++ = '-';
    while (n > 0) *p++ = reversed[--n];
    *p = '\0';
    return buffer;
}

}  // namespace pc
