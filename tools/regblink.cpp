// Bench program: toggle the volume register five times, half a second at 0.
#include "VS1001.h"

int main() {
    for (int i = 0; i < 5; i++) {
        SCIWrite(REG_VOL, 0);
        pc::delay(500);
        SCIWrite(REG_VOL, 0xFFFF);
    }
    return 0;
}
