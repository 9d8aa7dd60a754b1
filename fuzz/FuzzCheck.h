#pragma once

#include <cstdio>
#include <cstdlib>

// A property every input must keep.  A broken one is reported on standard
// error (standard output is closed while fuzzing) and aborts, which libFuzzer
// records as a crash with the input that caused it.
#define FUZZ_CHECK(condition, ...)                                                        \
    do {                                                                                  \
        if (!(condition)) {                                                               \
            std::fprintf(stderr, "%s:%d: check failed: %s\n  ", __FILE__, __LINE__, #condition); \
            std::fprintf(stderr, __VA_ARGS__);                                            \
            std::fprintf(stderr, "\n");                                                   \
            std::abort();                                                                 \
        }                                                                                 \
    } while (0)
