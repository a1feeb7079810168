// Test program entry: a QApplication (offscreen under CTest) for widget
// tests, with the guards the program's application object installs, then
// GoogleTest.
#include "kit/combowheel.h"
#include "kit/modalfocus.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char **argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    kit::guardcombowheel();
    kit::guardmodalfocus();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
