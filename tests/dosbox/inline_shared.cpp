// The writer's half of the inline-variable check (main in inline_check.cpp).
#include "tests/dosbox/inline_shared.h"

void WriteShared(int16_t value) { shared = value; }
int16_t ReadShared() { return shared; }
