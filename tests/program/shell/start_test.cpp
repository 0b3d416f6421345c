// The start splash driven tick by tick.
#include "program/shell/start.h"

#include "common/windows.h"
#include "tests/support/temp_program_folder.h"

#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// The build stores the picture raw; what the splash shows must be the drawn picture, pixel for pixel.
TEST(Start, ShowsTheDrawnPicture) {
    Ombrix::Start start({});
    const QImage drawn(QStringLiteral(OMBRIX_SPLASH_PNG));
    ASSERT_FALSE(drawn.isNull());
    const QImage shown = start.Picture1->pixmap().toImage();
    EXPECT_EQ(shown.convertToFormat(QImage::Format_ARGB32), drawn.convertToFormat(QImage::Format_ARGB32));
}

TEST(Start, BarRisesThenProgressRunsThenTrayWindowLoads) {
    testing_support::TempProgramFolder folder;
    for (bool loads : {true, false}) {
        SCOPED_TRACE(loads);
        int loadCalls = 0;
        Ombrix::Start start([&] {
            ++loadCalls;
            return loads;
        });
        start.show();
        QSignalSpy finished(&start, &Ombrix::Start::finished);
        EXPECT_EQ(start.width(), common::twipsToPixels(Ombrix::Start::kWidth));
        EXPECT_TRUE(start.Timer2.isActive());
        EXPECT_FALSE(start.ProgressBar1->isVisible());

        // The bar starts just below the bottom edge and climbs 10 twips a tick.
        const int firstTop = start.barTop();
        EXPECT_GT(firstTop, Ombrix::Start::kHeight - 60);
        int ticks = 0;
        while (start.Timer2.isActive() && ticks < 1000) {
            start.Timer2_Timer();
            ++ticks;
        }
        EXPECT_EQ(ticks, (firstTop - Ombrix::Start::kBarStop + 9) / 10);
        EXPECT_LE(start.barTop(), Ombrix::Start::kBarStop);
        // The bar covers the picture, and the texts lie over both.
        const QObjectList layers = start.children();
        EXPECT_LT(layers.indexOf(start.Picture1), layers.indexOf(start.Label2));
        for (const QObject* over :
             std::initializer_list<const QObject*>{start.Label1, start.Label3, start.Line1, start.ProgressBar1})
            EXPECT_LT(layers.indexOf(start.Label2), layers.indexOf(over));
        EXPECT_TRUE(start.Timer1.isActive());
        EXPECT_TRUE(start.Label3->isVisible());
        EXPECT_EQ(start.Label3->text(), QStringLiteral("起動してます..."));
        EXPECT_TRUE(start.ProgressBar1->isVisible());
        EXPECT_EQ(start.Label1->text(), QStringLiteral("Service Pack 2"));

        start.Timer1_Timer();
        start.Timer1_Timer(); // a late tick does not run the job again
        EXPECT_EQ(start.ProgressBar1->maximum(), 800);
        EXPECT_EQ(start.ProgressBar1->value(), 800);
        EXPECT_EQ(loadCalls, 1);
        ASSERT_EQ(finished.count(), 1);
        EXPECT_EQ(finished.at(0).at(0).toBool(), loads);
        EXPECT_FALSE(start.isVisible());
    }
}

} // namespace

namespace {

// The splash is the one way to the tray window: a close before or during its bar changes
// nothing, and the bar still ends by loading the tray window.
TEST(Start, IgnoresACloseBeforeAndDuringItsBar) {
    testing_support::TempProgramFolder folder;
    int loadCalls = 0;
    Ombrix::Start start([&] {
        ++loadCalls;
        return true;
    });
    start.show();
    QSignalSpy finished(&start, &Ombrix::Start::finished);
    start.close();
    EXPECT_TRUE(start.isVisible());
    start.Timer2.stop();
    QMetaObject::invokeMethod(
        &start, [&start] { start.close(); }, Qt::QueuedConnection);
    start.Timer1_Timer();
    EXPECT_EQ(start.ProgressBar1->value(), 800);
    EXPECT_EQ(loadCalls, 1);
    ASSERT_EQ(finished.count(), 1);
    EXPECT_TRUE(finished.at(0).at(0).toBool());
    EXPECT_FALSE(start.isVisible());
}

} // namespace
