#pragma once
// The check of the fuzz entries: a broken promise ends the run, so that the fuzzer keeps the input.

#include <cstdio>
#include <cstdlib>

namespace fuzz {

inline void check(bool promise, const char* what) {
    if (!promise) {
        std::fprintf(stderr, "broken promise: %s\n", what);
        std::abort();
    }
}

} // namespace fuzz
