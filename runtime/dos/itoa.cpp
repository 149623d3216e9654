#include "runtime/pc.h"

namespace pc {

// Radix 10 is signed; any other radix shows the value's bits as unsigned.
char* itoa(int value, char* buffer, int radix) {
    if (radix < 2 || radix > 36) {
        buffer[0] = '\0';
        return buffer;
    }
    char* p = buffer;
    unsigned magnitude = (unsigned)value;
    if (radix == 10 && value < 0) {
        *p++ = '-';
        magnitude = 0u - magnitude;
    }
    char digits[33];
    int n = 0;
    do {
        unsigned d = magnitude % (unsigned)radix;
        digits[n++] = (char)(d < 10 ? '0' + d : 'a' + d - 10);
        magnitude /= (unsigned)radix;
    } while (magnitude != 0);
    while (n > 0) *p++ = digits[--n];
    *p = '\0';
    return buffer;
}

}  // namespace pc
