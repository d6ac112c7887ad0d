#include <QApplication>

#include <gtest/gtest.h>

// Pages, dialogs and editors run on the offscreen platform (set by ctest; set here too so that a
// run of the program by hand shows no window).
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
