// Test program for the start-up: is .bss zero even where the previous run
// left its bytes, did the static constructor run, and does main's return
// value become the exit status? Run it twice in a row.
#include "runtime/pc.h"

namespace {

char scratch[4096];

struct Marker {
    int value;
    Marker() : value(0x1234) {}
};
Marker marker;

}  // namespace

int main() {
    int dirty = -1;
    for (int i = 0; i < (int)sizeof scratch; ++i) {
        if (scratch[i] != 0) {
            dirty = i;
            break;
        }
    }
    // Leave a pattern behind for the next run to find if .bss is not cleared.
    for (int i = 0; i < (int)sizeof scratch; ++i) scratch[i] = (char)0xA5;
    pc::printf("bss %s %d\r\nconstructor %x\r\n", dirty < 0 ? "zero" : "dirty", dirty, marker.value);
    return 3;
}
