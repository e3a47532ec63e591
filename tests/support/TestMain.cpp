// Every test program runs inside a Qt application, so that event loops,
// timers and (in the window tests) widgets work; QT_QPA_PLATFORM=offscreen is
// set by ctest.
#include <QApplication>
#include <QStandardPaths>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QStandardPaths::setTestModeEnabled(true);
    // Widgets need a QApplication; the core tests are content with it too.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
