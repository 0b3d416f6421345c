// The plain picture window: the palette, the marks, printing without them, saving with them,
// and the one fit to the first picture.
#include "program/imagery/form2.h"
#include "program/imagery/viewer.h"

#include "common/windows.h"

#include "platform/testing/filedialog.h"
#include "tests/support/case_name.h"
#include "tests/support/installed.h"
#include "tests/support/temp_program_folder.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPrinter>
#include <QScrollBar>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using Ombrix::Form2;

namespace {

// Fills with one solid colour in a 32-bit RGB format, so pixelColor compares exactly with plain
// colours such as white or pure red.
QImage filled(int w, int h, QColor colour) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Each test works on the single loaded plain window. The fixture's temporary folder and scripted
// file dialog stay installed for the whole test, so prints, saves and dialog answers all go
// through them.
class Form2Test : public ::testing::Test {
protected:
    void TearDown() override {
        // Closing only schedules deletion. Flushing DeferredDelete afterwards lets the next test
        // start with no loaded window, as the unload test checks after its own close.
        if (Form2* w = Ombrix::loadedForm2())
            w->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Goes through the viewer entry point instead of building the window, so a later call reuses
    // the same window and the first picture is the one fitted.
    Form2* shown(const QImage& picture) {
        Ombrix::ShowPictureInViewer(Ombrix::Viewer::Plain, picture);
        return Ombrix::loadedForm2();
    }

    void mouse(QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QWidget* target = Ombrix::loadedForm2()->Picture1;
        // A move reports no triggering button, only the held buttons, as Qt does. Press and
        // release name the left button.
        QMouseEvent event(type, at, target->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          buttons, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
    void drag(QPoint from, QPoint to) {
        // A move at the start point comes before the one at the end, so even a drag between equal
        // points sends a held-button move there.
        mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
        mouse(QEvent::MouseMove, from, Qt::LeftButton);
        mouse(QEvent::MouseMove, to, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
    }

    testing_support::TempProgramFolder folder;
    testing_support::Installed<platform::ScriptedFileDialog> dialogs;
};

// clicks are the palette items triggered in order by name; ticked is the one item expected to be
// checked afterwards.
struct PaletteCase {
    const char* name;
    QList<const char*> clicks;
    const char* ticked;
};

class Form2Palette : public Form2Test, public ::testing::WithParamInterface<PaletteCase> {};

TEST_P(Form2Palette, OneItemIsTicked) {
    Form2* w = Ombrix::form2();
    for (const char* item : GetParam().clicks) {
        // Any name other than red or blue stands for NoDraw.
        QAction* action = QByteArray(item) == "red" ? w->red : QByteArray(item) == "blue" ? w->blue : w->NoDraw;
        action->trigger();
    }
    // All three items are checked, so a case also fails when an earlier item stays ticked, such as
    // red after blue.
    const QByteArray ticked(GetParam().ticked);
    EXPECT_EQ(w->NoDraw->isChecked(), ticked == "NoDraw");
    EXPECT_EQ(w->red->isChecked(), ticked == "red");
    EXPECT_EQ(w->blue->isChecked(), ticked == "blue");
}

INSTANTIATE_TEST_SUITE_P(Cases, Form2Palette,
                         ::testing::Values(PaletteCase{"AtLoad", {}, "NoDraw"},
                                           PaletteCase{"NoDrawAgain", {"NoDraw"}, "NoDraw"},
                                           PaletteCase{"RedTwice", {"red", "red"}, "red"},
                                           PaletteCase{"RedThenNoDraw", {"red", "NoDraw"}, "NoDraw"},
                                           PaletteCase{"RedThenBlue", {"red", "blue"}, "blue"},
                                           PaletteCase{"BlueThenRed", {"blue", "red"}, "red"}),
                         testing_support::NameField());

TEST_F(Form2Test, DragsDrawNothingThenRedThenBlueDiscs) {
    Form2* w = shown(filled(100, 100, Qt::white));
    // NoDraw is ticked at load, so this drag must leave the drawn image identical.
    const QImage before = w->Picture1->drawn;
    drag({20, 20}, {30, 20});
    EXPECT_EQ(w->Picture1->drawn, before);

    w->red->trigger();
    drag({20, 20}, {60, 20});
    // A radius of 100 twips is about 6.7 pixels at 15 twips per pixel, so (26,20), six pixels
    // right of the press, falls inside the first disc.
    EXPECT_EQ(w->Picture1->drawn.pixelColor(20, 20), QColor(255, 0, 0));
    EXPECT_EQ(w->Picture1->drawn.pixelColor(26, 20), QColor(255, 0, 0)); // a disc of radius 100 twips
    // Discs where the mouse passed, not a line between them.
    EXPECT_EQ(w->Picture1->drawn.pixelColor(40, 20), QColor(Qt::white));
    // Moving without a button draws nothing.
    mouse(QEvent::MouseMove, {80, 80}, Qt::NoButton);
    EXPECT_EQ(w->Picture1->drawn.pixelColor(80, 80), QColor(Qt::white));

    w->NoDraw->trigger();
    // A press and release on one spot is enough to leave a disc: none under NoDraw, a blue one
    // once blue is ticked.
    drag({50, 50}, {50, 50});
    EXPECT_EQ(w->Picture1->drawn.pixelColor(50, 50), QColor(Qt::white));
    w->blue->trigger();
    drag({50, 50}, {50, 50});
    EXPECT_EQ(w->Picture1->drawn.pixelColor(50, 50), QColor(0, 0, 255));
    // Marks go only to drawn; the loaded picture stays the plain white one.
    EXPECT_EQ(w->Picture1->loaded, filled(100, 100, Qt::white));
}

// Returns the bytes from the first 'stream' keyword after the first image object up to its
// 'endstream', or an empty array when either is missing. Comparing these isolates the printed
// bitmap from the rest of the PDF, which can differ between files.
QByteArray imageStream(const QByteArray& pdf) {
    const qsizetype image = pdf.indexOf("/Subtype /Image");
    const qsizetype start = pdf.indexOf("stream", image);
    return image < 0 || start < 0 ? QByteArray() : pdf.mid(start, pdf.indexOf("endstream", start) - start);
}

TEST_F(Form2Test, TheSavedBitmapHasTheMarksAndThePrintNone) {
    Form2* w = shown(filled(60, 40, Qt::white));
    // Each print takes a fresh printer from the source, writing a PDF to the given path, and the
    // file is read back right after the Print action.
    auto printTo = [w](const QString& path) {
        w->setPrinterSource([path] {
            auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(path);
            return printer;
        });
        w->Print->trigger();
        return testing_support::readBytes(path);
    };
    const QByteArray unmarked = imageStream(printTo(folder.root() + u"/a.pdf"_s));
    ASSERT_FALSE(unmarked.isEmpty());
    w->red->trigger();
    drag({10, 10}, {10, 10});
    // The red disc drawn between the two prints must not reach the printed image, so both PDFs
    // embed the same image bytes.
    EXPECT_EQ(imageStream(printTo(folder.root() + u"/b.pdf"_s)), unmarked);

    // No printer: nothing happens, the window stays.
    w->setPrinterSource([] { return std::unique_ptr<QPrinter>(); });
    w->Print->trigger();
    EXPECT_EQ(Ombrix::loadedForm2(), w);

    const QString name = folder.root() + u"/marked"_s; // as typed: no extension is added
    // The scripted dialog answers the first Save with a cancel, which must write nothing, and the
    // second Save with the path.
    dialogs.answers = {std::nullopt, name};
    w->Save->trigger();
    EXPECT_TRUE(QDir(folder.root()).entryList({u"marked*"_s}).isEmpty());
    // Only the cancelled request has been made at this point, so the filter text is checked on it.
    ASSERT_EQ(dialogs.requests.size(), 1);
    EXPECT_EQ(dialogs.requests[0].filter, u"BMP File (*.bmp)|*.bmp|"_s);
    w->Save->trigger();
    const QByteArray bytes = testing_support::readBytes(name);
    // The file starts with the BMP signature even though its name has no extension.
    ASSERT_TRUE(bytes.startsWith("BM"));
    const QImage saved = QImage::fromData(bytes, "BMP");
    EXPECT_EQ(saved.pixelColor(10, 10), QColor(255, 0, 0));
    // (10,10) carries the red disc while untouched areas stay white: saving takes the drawn image,
    // unlike printing.
    EXPECT_EQ(saved.pixelColor(50, 30), QColor(Qt::white));
    EXPECT_EQ(QDir(folder.root()).entryList({u"marked*"_s}), QStringList{u"marked"_s});
}

TEST_F(Form2Test, OnlyTheFirstPictureFitsTheWindowAndTheCloseBoxUnloads) {
    Form2* w = shown(filled(300, 80, Qt::white));
    // Showing the first picture starts Timer1. Its tick fits the window once and then stops the
    // timer.
    ASSERT_TRUE(w->Timer1.isActive());
    w->Timer1_Timer();
    EXPECT_FALSE(w->Timer1.isActive());
    const QSize fitted = w->size();
    // The fitted size is the picture plus the menu bar: a 300 by 80 picture gives a window 300
    // wide and 80 plus the menu bar's height tall.
    EXPECT_EQ(fitted, QSize(300, 80 + w->menuBar()->sizeHint().height()));

    // A second picture reuses the same window and resizes Picture1 to 200 by 150, while the window
    // keeps its fitted size.
    EXPECT_EQ(shown(filled(200, 150, Qt::black)), w);
    EXPECT_EQ(w->Picture1->size(), QSize(200, 150));
    EXPECT_EQ(w->size(), fitted);

    w->red->trigger();
    // Red is ticked before closing, so the reloaded window can be seen to reset the palette to
    // NoDraw.
    w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Ombrix::loadedForm2(), nullptr);
    // After the unload, loadedForm2 gives null but form2() makes a fresh window: hidden, with no
    // picture and its fitting timer already running.
    Form2* again = Ombrix::form2();
    EXPECT_NE(again, nullptr);
    EXPECT_TRUE(again->NoDraw->isChecked());
    EXPECT_TRUE(again->Picture1->loaded.isNull());
    EXPECT_FALSE(again->isVisible());
    EXPECT_TRUE(again->Timer1.isActive());
}

TEST_F(Form2Test, AnEmptyFirstPictureLeavesAWindowThatCanBeSeenAndUsed) {
    // A tile clicked before anything was downloaded: the window must still open, with its menu.
    Form2* w = shown(QImage());
    // An empty picture gives no size to fit. The window falls back to kEmptyWidth by kEmptyHeight
    // twips under the menu, made wider if the menu bar needs more room.
    w->Timer1_Timer();
    const int menuHeight = w->menuBar()->sizeHint().height();
    EXPECT_GE(w->width(), w->menuBar()->sizeHint().width());
    EXPECT_GE(w->width(), common::twipsToPixels(Form2::kEmptyWidth));
    EXPECT_EQ(w->height(), menuHeight + common::twipsToPixels(Form2::kEmptyHeight));
    EXPECT_TRUE(w->isVisible());

    const QSize fitted = w->size();
    EXPECT_EQ(shown(filled(300, 200, Qt::black)), w);
    EXPECT_EQ(w->Picture1->size(), QSize(300, 200));
    EXPECT_EQ(w->size(), fitted) << "a later picture keeps the window's size";
}

TEST_F(Form2Test, TheBlendWeighsTheTwoPictures) {
    Form2* w = Ombrix::form2();
    // With Picture1 white, Picture2 black and a weight of 128 out of 255, the blend in
    // Picture3Image is grey 128.
    w->Picture1->setPicture(filled(4, 4, Qt::white));
    w->Picture2 = filled(4, 4, Qt::black);
    w->HScroll1->setValue(128);
    EXPECT_EQ(w->Picture3Image.pixelColor(1, 1), QColor(128, 128, 128));
    EXPECT_FALSE(w->HScroll1->isVisible());
}

} // namespace
