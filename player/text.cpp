/*
 * Walks NUL-terminated strings byte by byte. TextCopyMax alone bounds what it writes; for TextCopy
 * the caller provides room for the whole source and its NUL.
 */
#include "player/text.h"

char* TextCopy(char* dst, const char* src) {
    char* out = dst;
    while ((*out++ = *src++) != 0) {
    }
    return dst;
}

char* TextCopyMax(char* dst, const char* src, int16_t max) {
    int16_t i = 0;
    for (; i < max && src[i] != 0; i++) dst[i] = src[i];
    dst[i] = 0;
    return dst;
}

int16_t TextLength(const char* text) {
    int16_t n = 0;
    while (text[n] != 0) n++;
    return n;
}

int16_t TextSame(const char* a, const char* b) {
    while (*a != 0 && *a == *b) {
        a++;
        b++;
    }
    // "AB" against "ABC" stops with NUL facing 'C', so a mere prefix gives 0.
    return *a == *b ? 1 : 0;
}

const char* LastDot(const char* text) {
    const char* dot = 0;
    for (; *text != 0; text++)
        if (*text == '.') dot = text;
    return dot;
}

int16_t IsMp3Name(const char* name) {
    const char* dot = LastDot(name);
    return dot != 0 && TextSame(dot, ".MP3");
}
