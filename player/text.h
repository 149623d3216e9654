// The few string helpers the player needs; the freestanding build has no C library.
#pragma once
#include <stdint.h>

// Copies src into dst (NUL included); returns dst.
char* TextCopy(char* dst, const char* src);
// Copies at most `max` characters of src and a NUL: dst holds max + 1.
char* TextCopyMax(char* dst, const char* src, int16_t max);
int16_t TextLength(const char* text);
// 1 when both texts are the same, byte for byte.
int16_t TextSame(const char* a, const char* b);
// The last '.' of text, or null when it has none.
const char* LastDot(const char* text);
// 1 when the name ends in exactly ".MP3" after its last dot.
int16_t IsMp3Name(const char* name);
