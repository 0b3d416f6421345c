// Test entry point: a QApplication on the offscreen platform, pacing at zero, no real dialogs.
#include <QApplication>
#include <gtest/gtest.h>

#include "platform/clock.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::setPacingFactor(0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
