// Invariants the code relies on without testing them on its fast paths:
// checked in the Debug and sanitizer builds (KUVO_ASSERTS, set by the build),
// where a broken one stops the run at once with its file and line instead of
// writing past a buffer or waiting for ever; compiled away in the others.
#pragma once

#if KUVO_ASSERTS
#include <stdio.h>
#include <stdlib.h>

namespace vpc {
[[noreturn, gnu::cold, gnu::noinline]] inline void invariant_broken(const char* what, const char* file, int line) {
    fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, what);
    abort();
}
}  // namespace vpc

#define KUVO_ASSERT(condition) ((condition) ? void(0) : ::vpc::invariant_broken(#condition, __FILE__, __LINE__))
#else
// Not evaluated; the names in it still count as used.
#define KUVO_ASSERT(condition) ((void)sizeof(!(condition)))
#endif
