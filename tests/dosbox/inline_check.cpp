// Test program for the link: each unit writes the shared inline variable and
// the other reads it back. A reference left to a discarded copy reads the PSP
// (20cd) or its own stale copy instead.
#include "runtime/pc.h"
#include "tests/dosbox/inline_shared.h"

int main() {
    WriteShared(0x1234);
    int16_t here = shared;
    shared = 0x4321;
    int16_t there = ReadShared();
    pc::printf("here %x there %x\r\n", (uint16_t)here, (uint16_t)there);
    return 0;
}
