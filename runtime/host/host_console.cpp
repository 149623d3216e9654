// Console text of the host run-time: formatted here, shown by the machine.
#include <errno.h>
#include <stdio.h>
#include <set>
#include <string>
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

void note(const char* text) {
    // The same remark again (a directory listed anew) says nothing new.
    static std::set<std::string> told;
    if (!told.insert(text).second) return;
    fprintf(stderr, "%s: %s\n", program_invocation_short_name, text);
}

}  // namespace pc
