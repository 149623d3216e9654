// Test helper: prints the BIOS tick count (18.2 a second since midnight), so a
// test can time a program in DOSBox's own clock.
#include "runtime/pc.h"

int main() {
    uint16_t high, low;
    uint16_t ax = 0x0000;  // also clears the midnight flag; harmless in a test
    asm volatile("int $0x1A" : "=c"(high), "=d"(low), "+a"(ax) : : "cc");
    pc::printf("%lu\r\n", (unsigned long)high << 16 | low);
    return 0;
}
