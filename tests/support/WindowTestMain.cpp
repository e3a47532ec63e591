// The window's test programs run inside a widgets application;
// QT_QPA_PLATFORM=offscreen is set by ctest.
#include "BuiltInViewer.h"

#include <QApplication>
#include <QStandardPaths>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    useBuiltInViewer();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
