// Test entry point: a QApplication on the offscreen platform in the users' locale, pacing at
// zero, no real dialogs.
#include <QApplication>
#include <gtest/gtest.h>

#include "core/clock.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The users run a Japanese desktop: its fonts (fontconfig follows the locale's language) and
    // Qt's texts are what the windows are checked with, whatever the shell that started the tests.
    qputenv("LC_ALL", "ja_JP.UTF-8");
    qputenv("LANG", "ja_JP.UTF-8");
    QApplication app(argc, argv);
    platform::setPacingFactor(0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
