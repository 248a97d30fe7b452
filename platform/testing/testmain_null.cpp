// The main of the GoogleTest binaries of parts that need no toolkit: the
// null driver, no QApplication.
#include <gtest/gtest.h>

#include "pxtest_records.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    pxtest::EnableWithoutToolkit();
    return RUN_ALL_TESTS();
}
