// Bench program: five seconds of the decoder's built-in sine test.
#include "VS1001.h"

int main() {
    // Sine-test start: "S", 0xEF, "n", then the tone's rate/frequency code.
    SDIWrite(0x53);
    SDIWrite(0xEF);
    SDIWrite(0x6E);
    SDIWrite(0x3E);
    SDIWrite(0x00);
    SDIWrite(0x00);
    SDIWrite(0x00);
    SDIWrite(0x00);

    pc::delay(5000);

    // Sine-test exit: "Exit" and four zeros.
    SDIWrite(0x45);
    SDIWrite(0x78);
    SDIWrite(0x69);
    SDIWrite(0x74);
    SDIWrite(0x00);
    SDIWrite(0x00);
    SDIWrite(0x00);
    SDIWrite(0x00);
    return 0;
}
