// The main of every GoogleTest binary: Qt on the offscreen platform unless a
// test run chose another (the X11 tests set QT_QPA_PLATFORM=xcb), and the
// platform in test mode so no dialog can block.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "pxtest.h"

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    pxtest::Enable();
    return RUN_ALL_TESTS();
}
