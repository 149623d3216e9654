// A property a fuzz target holds to: when it fails, say which and abort, so
// libFuzzer keeps the input as a finding.
#pragma once
#include <stdio.h>
#include <stdlib.h>

#define FUZZ_CHECK(cond, ...)                                       \
    do {                                                            \
        if (!(cond)) {                                              \
            fprintf(stderr, "fuzz check failed: %s\n  ", #cond);    \
            fprintf(stderr, __VA_ARGS__);                           \
            fputc('\n', stderr);                                    \
            abort();                                                \
        }                                                           \
    } while (0)
