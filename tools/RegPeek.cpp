// Bench program: write the volume register, read it back, say whether it held.
#include "VS1001.h"

int main() {
    SCIWrite(REG_VOL, 12345);
    int16_t a = RegPeek(REG_VOL);
    if (a == 12345) {
        // "Тест чтения SCI пройден" in code page 866.
        pc::printf("\x92\xA5\xE1\xE2 \xE7\xE2\xA5\xAD\xA8\xEF SCI \xAF\xE0\xAE\xA9\xA4\xA5\xAD");
    } else {
        // "Ошибка чтения SCI" in code page 866.
        pc::printf("\x8E\xE8\xA8\xA1\xAA\xA0 \xE7\xE2\xA5\xAD\xA8\xEF SCI");
    }
    return 0;
}
