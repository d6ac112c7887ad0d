#pragma once
// Deadlines of waits for an event (a log line, a started peer, an exit). A sanitizer build runs
// every program several times slower and sets BVWINS_TEST_DEADLINE_SCALE to a whole factor that
// stretches them; a wait still ends as soon as its event arrives.

#include <QtGlobal>

#include <algorithm>

inline int test_deadline(int ms) {
    static const int scale = std::max(1, qEnvironmentVariableIntValue("BVWINS_TEST_DEADLINE_SCALE"));
    return ms * scale;
}
