// gcc emits calls to these for copies and clears of arrays and structures,
// even freestanding.
#include <stddef.h>

extern "C" {

void* memcpy(void* to, const void* from, size_t n) {
    char* d = (char*)to;
    const char* s = (const char*)from;
    while (n--) *d++ = *s++;
    return to;
}

void* memmove(void* to, const void* from, size_t n) {
    char* d = (char*)to;
    const char* s = (const char*)from;
    // With the destination above the source, bytes move from the last down, so an overlap is read
    // before it is overwritten: to = from + 1, n = 3 copies byte 2, then 1, then 0.
    if (d < s) {
        while (n--) *d++ = *s++;
    } else {
        while (n--) d[n] = s[n];
    }
    return to;
}

void* memset(void* to, int value, size_t n) {
    char* d = (char*)to;
    while (n--) *d++ = (char)value;
    return to;
}

int memcmp(const void* a, const void* b, size_t n) {
    // Unsigned bytes make 0x80 rank above 0x7F even where plain char is signed.
    const unsigned char* x = (const unsigned char*)a;
    const unsigned char* y = (const unsigned char*)b;
    for (; n; --n, ++x, ++y) {
        if (*x != *y) return *x < *y ? -1 : 1;
    }
    return 0;
}

}
