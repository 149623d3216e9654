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

}  // namespace pc
