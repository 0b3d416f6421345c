// Test entry point: a QApplication on the offscreen platform in the users' locale, pacing at
// zero, no real dialogs.
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>

#include "core/clock.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The users run a Japanese desktop: its fonts (fontconfig follows the locale's language) and
    // Qt's texts are what the windows are checked with, whatever the shell that started the tests.
    qputenv("LC_ALL", "ja_JP.UTF-8");
    qputenv("LANG", "ja_JP.UTF-8");
    // A runtime folder of the process's own: the session lock, the speech daemon's and the
    // sound server's sockets a test meets are the ones it made, never those of the user's
    // desktop or of a test running beside it. The programs a test starts share it.
    QTemporaryDir runtime;
    if (!runtime.isValid()) {
        fprintf(stderr, "no temporary folder for the runtime folder\n");
        return 1;
    }
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    QApplication app(argc, argv);
    platform::setPacingFactor(0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
