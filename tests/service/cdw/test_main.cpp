// Test entry: a PulseAudio daemon of its own for the whole program (Qt Multimedia connects to the
// sound server once), systemctl and the unit directory pointed at places that do not exist (a test
// that forgets its stand-in fails instead of reaching the real system), a QCoreApplication.
#include "tests/peers/pulse_null_sink.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

PulseNullSink* pulse = nullptr;

int main(int argc, char** argv) {
    qputenv("BVWINS_SYSTEMCTL", "/nonexistent/bvwins-test/systemctl");
    qputenv("BVWINS_UNIT_DIR", "/nonexistent/bvwins-test/units");
    PulseNullSink sink;
    pulse = sink.start_for_this_process();
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
