// Modrake's window: a model file opened, plotted on the map with its track, labels and list,
// and saved as a bitmap; and once through the built deliverable as the entrance starts it.
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include "common/windows.h"
#include "form1.h"
#include "platform/pluginhost.h"
#include "platform/testing/filedialog.h"
#include "platform/testing/messagebox.h"
#include "plugins/eastasia_map/eastasia_map.h"
#include "plugins/eastasia_map/map_picture.h"
#include "tests/plugins/map_window_fixture.h"
#include "tests/support/installed.h"
#include "tests/support/temp_program_folder.h"

using namespace Qt::StringLiterals;

namespace {

// Expectations are written in twips, like the model's places, and turned into picture pixels by
// common::twipsToPixels on each axis.
QPoint pixelAt(double xTwips, double yTwips) {
    return {common::twipsToPixels(float(xTwips)), common::twipsToPixels(float(yTwips))};
}

class ModrakeWindow : public MapWindowTest<Modrake::Form1> {
protected:
    // Opens a model file holding these bytes and draws it.
    void openAndDraw(const QByteArray& bytes) {
        const QString file = folder.file(u"\\model.txt"_s);
        ASSERT_TRUE(testing_support::writeBytes(file, bytes));
        // The open dialog answers with this file. Label21 asks for the file and Label15 draws what
        // was read, so the clicks must come in this order.
        dialogs.answers = {file};
        click("Label21");
        click("Label15");
    }
    // Pixels that differ from the bare map.
    QList<QPoint> drawnPixels() const {
        const QImage now = picture();
        QList<QPoint> changed;
        // The bare map was converted to RGB32 in SetUp, so any pixel that differs here was drawn
        // on.
        for (int y = 0; y < now.height(); ++y)
            for (int x = 0; x < now.width(); ++x)
                if (now.pixel(x, y) != map.pixel(x, y))
                    changed << QPoint(x, y);
        return changed;
    }
    bool drawnIn(const QRect& box) const { return picture().copy(box) != map.copy(box); }
    // The 60 × 14 pixel box starts at the given place, where a label's text would begin.
    bool drawnAt(double xTwips, double yTwips) const { return drawnIn(QRect(pixelAt(xTwips, yTwips), QSize(60, 14))); }
};

TEST_F(ModrakeWindow, OneLineIsOneRedDotAndOneListEntry) {
    openAndDraw("T=0 N20.0 E130.0\r\n");
    ASSERT_EQ(dialogs.requests.size(), 1);
    EXPECT_EQ(dialogs.requests[0].mode, platform::FileDialogRequest::Mode::Open);
    EXPECT_EQ(dialogs.requests[0].filter, QString()) << "Open sets no filter";
    EXPECT_EQ(entries(), QStringList{u"N20.0,E130.0"_s});
    EXPECT_EQ(drawnPixels(), QList<QPoint>{pixelAt(2580, 4000)}) << "no line, no label";
    EXPECT_EQ(picture().pixelColor(pixelAt(2580, 4000)), QColor(255, 0, 0));
    EXPECT_TRUE(messages.records.isEmpty());
}

TEST_F(ModrakeWindow, LaterLinesGetTrackAndLabelsOnAlternateSides) {
    openAndDraw("T=0 N20.0 E130.0\r\nT=12 N25.0 E140.0\r\nT=24 N30.0 E150.0\r\n");
    EXPECT_EQ(entries(), (QStringList{u"N20.0,E130.0"_s, u"N25.0,E140.0"_s, u"N30.0,E150.0"_s}));
    // These are the second and third places: 86 × 40 = 3440, 6000 − 2500 = 3500 and 86 × 50 =
    // 4300, 6000 − 3000 = 3000.
    const QPointF p1(3440, 3500), p2(4300, 3000);
    const QPoint mid = pixelAt((2580 + p1.x()) / 2, (4000 + p1.y()) / 2);
    bool track = false;
    // The track's midpoint may round a pixel up or down, so the rows just above and below it also
    // count.
    for (int dy = -1; dy <= 1; ++dy)
        track = track || picture().pixelColor(mid + QPoint(0, dy)) == QColor(Qt::black);
    EXPECT_TRUE(track);
    // Line 1 is odd: its label starts at x - x / 2 - 350; line 2's 300 twips right of it.
    EXPECT_TRUE(drawnAt(p1.x() - p1.x() / 2 - 350, p1.y()));
    EXPECT_FALSE(drawnAt(p1.x() + 300, p1.y()));
    EXPECT_TRUE(drawnAt(p2.x() + 300, p2.y()));
    EXPECT_FALSE(drawnAt(2580 + 300, 4000)) << "line 0 has no label";
}

TEST_F(ModrakeWindow, AShortLineLosesOnlyItsOwnSteps) {
    // The second line lacks its E field. It still gets a list entry, N21.0 with an empty
    // longitude, but no place.
    openAndDraw("T=0 N20.0 E130.0\r\nT=6 N21.0\r\nT=12 N22.0 E132.0\r\n");
    EXPECT_EQ(entries(), (QStringList{u"N20.0,E130.0"_s, u"N21.0,"_s, u"N22.0,E132.0"_s}));
    // The third line is plotted at its own place with its own label; no track reaches it,
    // since the line before it has no place.
    EXPECT_EQ(picture().pixelColor(pixelAt(2752, 3800)), QColor(255, 0, 0));
    EXPECT_TRUE(drawnAt(2752 + 300, 3800));
    // Midway between the first and third dots, at (2666, 3900) in twips, a 3 × 3 box must still
    // match the bare map.
    const QPoint mid = pixelAt((2580 + 2752) / 2, (4000 + 3800) / 2);
    EXPECT_FALSE(drawnIn(QRect(mid - QPoint(1, 1), QSize(3, 3))));
}

TEST_F(ModrakeWindow, OpeningKeepsTheLinesUnlessAFileWasRead) {
    openAndDraw("T=0 N20.0 E130.0\r\n");
    // The first open is cancelled and the second names a file that was never written; neither may
    // replace the plotted lines.
    dialogs.answers = {std::nullopt, folder.file(u"\\missing.txt"_s)};
    click("Label21");
    click("Label21");
    click("Label15");
    EXPECT_EQ(entries(), QStringList{u"N20.0,E130.0"_s}) << "cancel and a missing file keep the lines";

    openAndDraw("");
    EXPECT_TRUE(entries().isEmpty()) << "an empty file empties them";
    EXPECT_TRUE(drawnPixels().isEmpty());
}

TEST_F(ModrakeWindow, SavesTheMapWithThePlotAsBitmap) {
    openAndDraw("T=0 N20.0 E130.0\r\nT=12 N25.0 E140.0\r\n");
    const QString bitmap = folder.file(u"\\course.bmp"_s);
    // The first save writes the bitmap. The second is cancelled and must raise no message.
    dialogs.answers = {bitmap, std::nullopt};
    click("Label18");
    click("Label18");
    // This counts one open request from openAndDraw plus the two save requests.
    ASSERT_EQ(dialogs.requests.size(), 3);
    EXPECT_EQ(dialogs.requests[1].mode, platform::FileDialogRequest::Mode::Save);
    EXPECT_EQ(dialogs.requests[1].filter, u"BMPファイル (*.bmp)|*.bmp|"_s);
    const QImage saved(bitmap, "BMP");
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), picture());
    EXPECT_NE(picture(), map);
    EXPECT_TRUE(messages.records.isEmpty());
}

TEST(ModrakePlugin, MainShowsTheBorderlessWindowAndCloseUnloadsIt) {
    testing_support::TempProgramFolder folder;
    ASSERT_TRUE(platform::plugins::registerServer(QStringLiteral(MODRAKE_DLL)));
    // Each call creates a fresh object by ProgID, runs main and returns the visible top-level
    // Form1, or null if none is shown.
    auto shown = [] {
        std::unique_ptr<platform::plugins::PluginObject> object =
            platform::plugins::createObject(u"project1.modrake"_s);
        EXPECT_TRUE(object);
        if (object)
            object->main();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == u"Form1"_s && w->isVisible())
                return w;
        return static_cast<QWidget*>(nullptr);
    };
    // A QPointer is used so that it turns null once the window is deleted.
    QPointer<QWidget> window = shown();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->windowFlags().testFlags(Qt::FramelessWindowHint | Qt::Tool));
    EXPECT_EQ(window->size(), QSize(807, 546));
    // A second main must show the same window rather than a new one.
    EXPECT_EQ(shown(), window.data());

    QTest::mouseClick(window->findChild<QLabel*>(u"Label6"_s), Qt::LeftButton);
    // Closing defers the deletion; flushing DeferredDelete events lets the pointer go null here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window);
}

} // namespace
