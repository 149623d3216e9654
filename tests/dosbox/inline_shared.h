// One inline variable defined in a header and used from two translation
// units: every object carries its own copy, and the link must send the
// references of all of them to the one copy it keeps.
#pragma once
#include <stdint.h>

inline int16_t shared = 0;

void WriteShared(int16_t value);
int16_t ReadShared();
