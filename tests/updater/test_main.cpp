// Test entry: a QCoreApplication for QProcess, and systemctl and the unit directory pointed at places
// that do not exist, so that a test that forgets its stand-in fails instead of reaching the real system.
#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("BVWINS_SYSTEMCTL", "/nonexistent/bvwins-test/systemctl");
    qputenv("BVWINS_UNIT_DIR", "/nonexistent/bvwins-test/units");
    qunsetenv("NOTIFY_SOCKET");
    qunsetenv("BVWINS_PROGRAM_DIR");
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
