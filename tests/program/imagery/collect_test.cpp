// The collected-image viewer over real frame files: where each frame goes, the record a click
// reads, cancelling, scrolling by bar and wheel, and the fly-in.
#include "program/imagery/collect.h"
#include "program/imagery/form2.h"
#include "program/imagery/shw.h"

#include "common/click_label.h"
#include "common/pictures.h"
#include "platform/testing/messagebox.h"
#include "tests/support/installed.h"
#include "tests/support/temp_program_folder.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QFileInfo>
#include <QScrollBar>
#include <QSet>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using Ombrix::Collect;

namespace {

// Each test works on its own temporary program folder, with an empty GMS subfolder made in SetUp.
class CollectTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        QDir().mkpath(folder.path() + u"/GMS"_s);
    }
    void TearDown() override {
        // Deleting through `data()` is a no-op when the window has already been destroyed. A test
        // may also delete it itself.
        delete window.data();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<Ombrix::Shw*>(w) || qobject_cast<Ombrix::Form2*>(w))
                w->close();
        // Processes deferred deletes so that windows closed above are gone before the next test.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QString frameFile(int number) const { return folder.path() + u"/GMS/"_s + QString::number(number) + u".jpg"_s; }

    // Frames `first`..`last` in List2's sorted form, each of its own size and colour.
    void writeFrames(int first, int last) {
        for (int n = first; n <= last; ++n) {
            // Width 10 + n gives each frame its own size, and the colour differs per frame, so any
            // picture identifies its frame.
            QImage image(10 + n, 8, QImage::Format_RGB32);
            image.fill(QColor((n * 37) % 256, (n * 91) % 256, 40));
            ASSERT_TRUE(image.save(frameFile(n), "JPG", 95));
            // Appended in number order, which is the form the viewer's frame-list callback
            // returns.
            frames.append(QString::number(n) + u".jpg"_s);
        }
    }

    Collect* open() {
        // Both callbacks read fixture members when called, so `frames` and `translucent` can
        // change after the window opens.
        window = new Collect([this] { return frames; }, [this] { return translucent; });
        // The viewer calls this inside its loading loops. `onYield` lets a test act mid-load, for
        // example by cancelling.
        window->yield = [this] {
            if (onYield)
                onYield();
            return true;
        };
        window->show();
        return window;
    }

    void wheel(int delta) {
        const QPointF at(window->width() / 2.0, window->height() / 2.0);
        // A synthetic vertical wheel event at the window's centre. A negative delta moves the bar
        // down, as the scrolling test shows.
        QWheelEvent event(at, window->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        // sendEvent delivers the event synchronously, so the bar's value can be checked right
        // after the call.
        QApplication::sendEvent(window, &event);
    }

    testing_support::TempProgramFolder folder;
    testing_support::Installed<platform::RecordingMessageBox> messages;
    QStringList frames;
    bool translucent = false;
    std::function<void()> onYield;
    QPointer<Collect> window;
};

TEST_F(CollectTest, NineFramesFillFourColumnsInThreeRows) {
    writeFrames(1, 9);
    open()->Label1_Click();
    EXPECT_TRUE(messages.records.isEmpty());
    EXPECT_EQ(window->Label2->text(), u"Status : 完了しました"_s);
    EXPECT_TRUE(window->Label1->isEnabled());
    EXPECT_FALSE(window->Label3->isEnabled());
    for (int i = 0; i < 9; ++i) {
        // Position i goes to column i % 4 and row i / 4, so frame 9 (i = 8) lands in column 0, row
        // 2.
        EXPECT_EQ(window->picture(i % 4, i / 4), common::LoadPictureUrl(frameFile(i + 1))) << i;
        // Each element keeps only what it shows.
        EXPECT_EQ(window->thumbnail(i % 4, i / 4).size(), window->columns[i % 4][i / 4]->contentsRect().size()) << i;
    }
    for (int column = 0; column < 4; ++column) {
        ASSERT_EQ(window->columns[column].size(), 3);
        EXPECT_TRUE(window->columns[column][2]->isVisible()) << column;
    }
    // The third row: frame 8 beside three empty framed boxes.
    for (int column = 1; column < 4; ++column)
        EXPECT_TRUE(window->thumbnail(column, 2).isNull() && window->picture(column, 2).isNull());
    // Row 1's top with the bar at 0 is 1.5 × 1 × 855 = 1282.5 twips, which the viewer places at
    // 1283.
    EXPECT_EQ(window->columns[0][1]->y(), common::twipsToPixels(1283));
}

// The thumbnails are scaled once at load; on screen they look as the full pictures did,
// stretched into the same boxes.
TEST_F(CollectTest, ARowLooksAsTheFullPicturesStretchedIntoIt) {
    for (int n = 1; n <= 4; ++n) {
        QImage image(640, 480, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb((x * n) % 256, (y * 3 + x) % 256, (x ^ y) % 256));
        ASSERT_TRUE(image.save(frameFile(n), "JPG", 90));
        frames.append(QString::number(n) + u".jpg"_s);
    }
    open()->Label1_Click();
    ASSERT_TRUE(messages.records.isEmpty());
    // Lets pending layout and paint events run before the grab.
    QApplication::processEvents();
    // The first row's band, across the whole picture area.
    const QRect row(0, 0, window->Picture1->width(), window->columns[0][0]->height());
    const QImage shown = window->Picture1->grab(row).toImage();

    for (int column = 0; column < 4; ++column) {
        common::ClickLabel* element = window->columns[column][0];
        // Replaces each thumbnail with its full picture, stretched into the same box, as the
        // comparison point.
        element->setScaledContents(true);
        element->setPixmap(QPixmap::fromImage(common::LoadPictureUrl(frameFile(column + 1))));
    }
    const QImage stretched = window->Picture1->grab(row).toImage();
    ASSERT_FALSE(shown.isNull());
    QSet<QRgb> colours;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            colours.insert(shown.pixel(x, y));
    EXPECT_GT(colours.size(), 1000); // the pictures themselves, not empty boxes
    EXPECT_EQ(shown, stretched);
}

TEST_F(CollectTest, TheClickNamesTheFileWhoseSizeAndDateItShows) {
    // Twelve frames, 2 to 13, fill positions 0 to 11. Position 11 is column 11 % 4 = 3, row 11 / 4
    // = 2.
    writeFrames(2, 13); // frame 12 stands at position 10, frame 13 at 11
    open()->Label1_Click();
    window->Picture_Click(3, 2);
    const QFileInfo frame13(frameFile(13));
    EXPECT_EQ(window->Label5->text(), u"ファイル名 13.jpg"_s);
    EXPECT_EQ(window->Label6->text(), u"ファイルサイズ "_s + QString::number(frame13.size()) + u" Byte"_s);
    // The date label uses the file's last-modified time in the "yyyy/MM/dd H:mm:ss" form.
    EXPECT_EQ(window->Label7->text(), u"ファイルの日付 "_s + frame13.lastModified().toString(u"yyyy/MM/dd H:mm:ss"_s));
    // The third column's size stands on a line of its own.
    window->Picture_Click(2, 2);
    EXPECT_EQ(window->Label5->text(), u"ファイル名 12.jpg"_s);
    // Position 10 is column 2 of row 2 and holds frame 12.
    EXPECT_TRUE(window->Label6->text().startsWith(u"ファイルサイズ \r\n"_s));
}

TEST_F(CollectTest, TheFlyInGrowsInThirtyOneStepsAndHandsOverOnTheThirtySecond) {
    writeFrames(1, 4);
    open()->Label1_Click();
    // Column 1, row 0 is position 1, frame 2.
    window->Picture_Click(1, 0);
    ASSERT_TRUE(window->Timer1.isActive());
    window->Timer1_Timer();
    // The first step moves the box from (4320, 1440, 255, 255) by −115 in x and +100 in y, and
    // grows it by 55: (4205, 1540, 310, 310).
    EXPECT_EQ(window->flyInTwips(), QRect(4205, 1540, 310, 310));
    for (int step = 2; step <= 31; ++step)
        window->Timer1_Timer();
    // After 31 steps: 4320 − 3565 = 755, 1440 + 3100 = 4540, and a side of 255 + 1705 = 1960.
    EXPECT_EQ(window->flyInTwips(), QRect(4320 - 31 * 115, 1440 + 31 * 100, 255 + 31 * 55, 255 + 31 * 55));
    EXPECT_TRUE(window->Timer1.isActive());
    EXPECT_TRUE(window->previewPicture().isNull());
    // The 32nd step stops the timer, hides the moving image, puts frame 2 into the preview, and
    // returns the box to its start.
    window->Timer1_Timer();
    EXPECT_FALSE(window->Timer1.isActive());
    EXPECT_FALSE(window->Image3->isVisible());
    EXPECT_EQ(window->previewPicture(), common::LoadPictureUrl(frameFile(2)));
    EXPECT_EQ(window->flyInTwips(), QRect(4320, 1440, 255, 255));
}

TEST_F(CollectTest, ACancelledRowPreparationIsMadeUpByTheNextLoad) {
    writeFrames(1, 9);
    open();
    // Cancels during the first yield of the load, before the rows are prepared.
    onYield = [this] { window->Label3_Click(); };
    window->Label1_Click();
    EXPECT_FALSE(window->rowsCreated());
    // A cancelled load still ends with the same status text and re-enables Load.
    EXPECT_EQ(window->Label2->text(), u"Status : 完了しました"_s);
    EXPECT_TRUE(window->Label1->isEnabled());

    onYield = {};
    window->Label1_Click();
    EXPECT_TRUE(messages.records.isEmpty());
    EXPECT_TRUE(window->rowsCreated());
    // The second load builds the missing rows: frame 9 fills column 0 of row 2.
    EXPECT_EQ(window->picture(0, 2), common::LoadPictureUrl(frameFile(9)));
}

TEST_F(CollectTest, FailuresSayErrorAndLeaveTheWheelUnhooked) {
    struct Case {
        const char* name;
        int frames;
        int missing; // a frame number whose file is gone; 0 for none
    } cases[] = {{"no frames", 0, 0}, {"a frame file gone", 6, 5}};
    for (const Case& c : cases) {
        frames.clear();
        messages.records.clear();
        writeFrames(1, c.frames);
        // The name stays in `frames`, so the viewer fails when it reaches that file.
        if (c.missing)
            QFile::remove(frameFile(c.missing));
        open()->Label1_Click();
        ASSERT_EQ(messages.records.size(), 1) << c.name;
        EXPECT_EQ(messages.records[0].text, u"エラー"_s);
        EXPECT_TRUE(messages.records[0].title.isEmpty());
        EXPECT_TRUE(window->Label1->isEnabled());
        EXPECT_FALSE(window->Label3->isEnabled());
        EXPECT_FALSE(window->wheelHooked());
        if (c.missing) { // the thumbnails before the failure stay
            EXPECT_EQ(window->picture(0, 0), common::LoadPictureUrl(frameFile(1)));
        }
        // Each case opens a fresh window. TearDown's delete is then a no-op for the last one.
        delete window.data();
    }
}

TEST_F(CollectTest, TheBarAndTheWheelScrollTheRows) {
    writeFrames(1, 9);
    open();
    wheel(-120);
    // The wheel does nothing before a load has completed.
    EXPECT_EQ(window->VScroll1->value(), 0); // not before a completed load
    window->Label1_Click();
    // The bar's range after loading nine frames (three rows).
    EXPECT_EQ(window->VScroll1->maximum(), 4935);

    window->VScroll1->setValue(120);
    // 1.5 × r × 855 − 120 × 9 / 12
    EXPECT_EQ(Ombrix::collectRowTop(2, 855, 120, 9), 2475);
    EXPECT_EQ(window->columns[3][2]->y(), common::twipsToPixels(2475));
    // Row 0 is shifted by the same 90 twips, so it starts above the top at −90.
    EXPECT_EQ(window->columns[1][0]->y(), common::twipsToPixels(-90));

    wheel(-120);
    // One notch down adds 20, from 120 to 140. Two notches up take it to 100.
    EXPECT_EQ(window->VScroll1->value(), 140);
    wheel(120);
    wheel(120);
    EXPECT_EQ(window->VScroll1->value(), 100);
    for (int i = 0; i < 300; ++i)
        wheel(-120);
    // 300 notches would pass the maximum, but the value stops at 4935.
    EXPECT_EQ(window->VScroll1->value(), 4935);

    window->close();
    ASSERT_TRUE(window);
    // Closing unhooks the wheel and drops the extra rows, and it does not destroy the window.
    EXPECT_FALSE(window->wheelHooked());
    EXPECT_EQ(window->columns[0].size(), 1);
}

TEST_F(CollectTest, DoubleClickReusesTheCurrentTranslucentWindowOrShowsThePlainOne) {
    writeFrames(1, 2);
    open()->Label1_Click();
    // Column 1, row 0 is frame 2. With no translucent viewer, the plain window is shown.
    window->Picture_DblClick(1, 0);
    ASSERT_NE(Ombrix::loadedForm2(), nullptr);
    EXPECT_TRUE(Ombrix::loadedForm2()->isVisible());
    EXPECT_EQ(Ombrix::loadedForm2()->Picture1->loaded, common::LoadPictureUrl(frameFile(2)));

    translucent = true;
    // An existing translucent window is made beforehand. The double-click must reuse it, not
    // create another.
    Ombrix::Shw* current = Ombrix::NewShw();
    window->Picture_DblClick(0, 0);
    EXPECT_EQ(Ombrix::LoadedShw(), current);
    EXPECT_EQ(current->picture(), common::LoadPictureUrl(frameFile(1)));
}

} // namespace
