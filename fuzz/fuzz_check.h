#pragma once
// A broken promise ends the fuzz run with a crash report, in every build type.
#include <cstdlib>

inline void check(bool condition) {
    if (!condition)
        std::abort();
}
