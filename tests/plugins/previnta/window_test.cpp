// Previnta's window: entries added, drawn on the map, deleted, saved and loaded, with the two
// failure messages; and once through the built deliverable as the entrance starts it.
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include "common/windows.h"
#include "plugins/eastasia_map/eastasia_map.h"
#include "plugins/eastasia_map/map_picture.h"
#include "platform/pluginhost.h"
#include "platform/testing/filedialog.h"
#include "platform/testing/messagebox.h"
#include "previnta_window.h"
#include "tests/plugins/map_window_fixture.h"
#include "tests/support/installed.h"
#include "tests/support/temp_program_folder.h"

using namespace Qt::StringLiterals;
using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;

namespace {

// Shown when an entry cannot be turned into a position; tests compare the whole text, so the
// wording must match exactly.
const QString kDrawFailed = u"処理に失敗しました"_s;
// Shown when a marker's coordinates cannot be computed while the run goes on; the CRLF between the
// two lines is part of what the comparison checks.
const QString kMarkerFailed = u"処理に失敗しました\r\n座標計算に失敗した可能性があります"_s;

// Turns a point given in twips, the unit all expectations use, into the pixel the picture is read
// at; both axes go through common::twipsToPixels.
QPoint pixelAt(int xTwips, int yTwips) {
    return {common::twipsToPixels(xTwips), common::twipsToPixels(yTwips)};
}

// Helpers over the map fixture: every check reads the drawn picture and compares it with the
// fixture's untouched map.
class PrevintaWindow : public MapWindowTest<Previnta::Previnta> {
protected:
    // Replaces the whole list, so a run sees exactly these lines in this order, top to bottom.
    void setEntries(const QStringList& lines) {
        list()->clear();
        list()->addItems(lines);
    }
    QColor pixel(int xTwips, int yTwips) const { return picture().pixelColor(pixelAt(xTwips, yTwips)); }
    // Whether anything was drawn in the 60 x 14 pixels whose top left corner is at the point.
    bool drawnAt(int xTwips, int yTwips) const {
        const QRect box(pixelAt(xTwips, yTwips), QSize(60, 14));
        // Compared with the same box of the clean map, so text, dots or lines all count as drawn,
        // whatever their colour.
        return picture().copy(box) != map.copy(box);
    }
    QStringList messageTexts() const {
        QStringList texts;
        // Keeps the messages in order, so comparing with a one-item list checks both that exactly
        // one message appeared and which one.
        for (const platform::MessageRecord& m : messages.records)
            texts << m.text;
        return texts;
    }
};

// Positions follow from the fields: each unit of the first field is 86 twips of x (130 gives 2580,
// 140 gives 3440), and each unit of the second is 100 twips up (20 gives 4000, 30 gives 3000).
TEST_F(PrevintaWindow, DefaultEntryDrawsItsDotAndRangeCircleAndEraseKeepsTheList) {
    // Label21 adds an entry built from the input fields; as the window opens they give the line
    // checked below.
    click("Label21");
    ASSERT_EQ(entries(), QStringList{u"130,20,128,22"_s});
    click("Label15");

    EXPECT_TRUE(messages.records.isEmpty());
    EXPECT_EQ(pixel(2580, 4000), QColor(255, 0, 0));
    // A filled disc of radius 50 twips: every pixel within 3 of the centre pixel.
    const QPoint centre = pixelAt(2580, 4000);
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx)
            if (dx * dx + dy * dy <= 9) {
                EXPECT_EQ(picture().pixelColor(centre + QPoint(dx, dy)), QColor(255, 0, 0)) << dx << "," << dy;
            }
    // The range circle: radius 372 around (2608, 4000), at its top and bottom.
    EXPECT_NE(map.pixelColor(pixelAt(2608, 4000 - 372)), QColor(Qt::black));
    // The map is not black at this point, so black found here on the picture can only be the drawn
    // circle.
    EXPECT_EQ(pixel(2608, 4000 - 372), QColor(Qt::black));
    EXPECT_EQ(pixel(2608, 4000 + 372), QColor(Qt::black));
    // 72 twips inside the top of the circle, which would be black if the range were filled.
    EXPECT_NE(pixel(2608, 4000 - 300), QColor(Qt::black)) << "a circle, not a disc";
    const QImage once = picture();
    // Label16 erases the drawing only; the entries stay.
    click("Label16");
    EXPECT_EQ(picture(), map) << "erase leaves the map alone";
    EXPECT_EQ(entries(), QStringList{u"130,20,128,22"_s});
    click("Label15");
    // The second run must give exactly the first run's picture, which fails if a run drew over the
    // previous result.
    EXPECT_EQ(picture(), once) << "a draw run starts from the clean map";
}

TEST_F(PrevintaWindow, LaterEntriesGetDayLabelsAndTheTrack) {
    // Range point on the centre: the circle shrinks to a dot and leaves the label places free.
    setEntries({u"130,20,130,20"_s, u"140,30,140,30"_s, u"150,40,150,40"_s});
    click("Label15");

    EXPECT_TRUE(messages.records.isEmpty());
    // The first entry gets no label: its label place, 100 twips right of and below its centre,
    // stays as on the map.
    EXPECT_FALSE(drawnAt(2580 + 100, 4000 + 100));
    // The second and third entries are labelled at that same offset.
    EXPECT_TRUE(drawnAt(3440 + 100, 3000 + 100));
    EXPECT_TRUE(drawnAt(4300 + 100, 2000 + 100));
    // Both track segments, at their midpoints (one pixel either way for the line's steps).
    for (QPoint mid : {QPoint((2580 + 3440) / 2, (4000 + 3000) / 2), QPoint((3440 + 4300) / 2, (3000 + 2000) / 2)}) {
        bool ink = false;
        const QPoint p = pixelAt(mid.x(), mid.y());
        // Any of the three pixels in the midpoint's column counts, since the line's steps may pass
        // a pixel above or below it.
        for (int dy = -1; dy <= 1; ++dy)
            ink = ink || picture().pixelColor(p + QPoint(0, dy)) == QColor(Qt::black);
        EXPECT_TRUE(ink) << mid.x() << "," << mid.y();
    }
}

TEST_F(PrevintaWindow, LabelsAreNumberedFromOneAtTheSecondEntry) {
    // The same label drawn by hand on a clean map matches what the run drew.
    setEntries({u"130,20,130,20"_s, u"140,30,140,30"_s});
    click("Label15");
    const QImage drawn = picture();
    // A fresh MapPicture given the font of the window's Picture1, so the text it prints is
    // rendered the same way.
    auto* reference = new eastasia::MapPicture;
    reference->setFont(window->findChild<eastasia::MapPicture*>(u"Picture1"_s)->font());
    // The second entry, 140,30, has its centre at (3440, 3000); its label sits 100 twips to the
    // right and below, and it is numbered 1.
    reference->print(3440 + 100, 3000 + 100, u"1日後の予想位置"_s);
    const QRect box(pixelAt(3440 + 100, 3000 + 100), QSize(80, 14));
    EXPECT_EQ(drawn.copy(box), reference->image().copy(box));
    // EXPECT_EQ does not return on failure, so this line runs either way.
    delete reference;
}

TEST_F(PrevintaWindow, AFailedEntryStopsTheRunAndKeepsWhatWasDrawn) {
    // Each bad line stands second, between a good first and a good third entry, so one run shows
    // both what was drawn before the failure and what was not drawn after it.
    const struct {
        const char* name;
        QString bad;
    } cases[] = {{"latitude out of range", u"140,400,140,30"_s},
                 {"no number", u"140,abc,140,30"_s},
                 {"three fields", u"140,30,140"_s}};
    for (const auto& c : cases) {
        // Only the message record is cleared per case; the picture needs no reset because every
        // run starts again from the clean map.
        messages.records.clear();
        setEntries({u"130,20,128,22"_s, c.bad, u"150,40,150,40"_s});
        click("Label15");
        EXPECT_EQ(messageTexts(), QStringList{kDrawFailed}) << c.name;
        ASSERT_FALSE(messages.records.isEmpty());
        // The failure is shown with no icon and only an OK button.
        EXPECT_EQ(messages.records[0].icon, MsgIcon::None);
        EXPECT_EQ(messages.records[0].buttons, MsgButtons::Ok);
        EXPECT_EQ(pixel(2580, 4000), QColor(255, 0, 0)) << c.name;
        // The third entry, 150,40, would put its red dot at (4300, 2000).
        EXPECT_NE(pixel(4300, 2000), QColor(255, 0, 0)) << c.name << ": the run stopped";
    }
}

// With y = 6000 − 100 × the second field, −260 gives 32000 and 300 gives −24000; their difference,
// 56000, is above 32767.
TEST_F(PrevintaWindow, AMarkerThatOverflowsIsReportedAndTheRunGoesOn) {
    // y1 - y2 = 32000 - (-24000) leaves the 16-bit range; the centre still counts.
    setEntries({u"130,-260,130,300"_s, u"140,30,140,30"_s, u"150,40,150,40"_s});
    click("Label15");
    // Only the marker message appears, not the general failure one, so the run was not stopped.
    EXPECT_EQ(messageTexts(), QStringList{kMarkerFailed});
    // Beside the centres, where the track does not pass.
    EXPECT_EQ(picture().pixelColor(pixelAt(3440, 3000) + QPoint(2, 0)), QColor(255, 0, 0));
    EXPECT_EQ(picture().pixelColor(pixelAt(4300, 2000) + QPoint(2, 0)), QColor(255, 0, 0));
    EXPECT_TRUE(drawnAt(4300 + 100, 2000 + 100)) << "the third entry is still labelled";
}

TEST_F(PrevintaWindow, DeleteTakesOnlyTheSelectedLine) {
    setEntries({u"a"_s, u"b"_s, u"c"_s});
    // With no current row, Label26 removes nothing.
    list()->setCurrentRow(-1);
    click("Label26");
    EXPECT_EQ(entries(), (QStringList{u"a"_s, u"b"_s, u"c"_s}));
    list()->setCurrentRow(1);
    // Row 1, "b", goes; afterwards no row is current, which the third click relies on.
    click("Label26");
    EXPECT_EQ(entries(), (QStringList{u"a"_s, u"c"_s}));
    click("Label26");
    EXPECT_EQ(entries(), (QStringList{u"a"_s, u"c"_s})) << "nothing stays selected";
}

TEST_F(PrevintaWindow, SavesTheEntriesAsCp932TextAndTheMapAsBitmap) {
    // Text1 gives the first field; the other inputs, left as they open, add "20,128,22" to each
    // line.
    window->findChild<QLineEdit*>(u"Text1"_s)->setText(u"１３０"_s);
    click("Label21");
    window->findChild<QLineEdit*>(u"Text1"_s)->setText(u"135"_s);
    click("Label21");
    const QString text = folder.file(u"\\forecast.txt"_s), bitmap = folder.file(u"\\forecast.bmp"_s);
    // Answers are used in order: the text save, the first bitmap save, then a cancelled second
    // bitmap save, which must pass without a message, as checked at the end.
    dialogs.answers = {text, bitmap, std::nullopt};
    click("Label27");
    // The full-width first field is stored as CP932 bytes rather than ASCII digits, and every
    // line, the last included, ends in CRLF.
    EXPECT_EQ(testing_support::readBytes(text), QByteArray("\x82\x50\x82\x52\x82\x4f,20,128,22\r\n135,20,128,22\r\n"));

    setEntries({u"135,20,133,22"_s});
    // A run over the single 135,20 entry gives the saved bitmap a drawing to compare.
    click("Label15");
    click("Label18");
    click("Label18");
    ASSERT_EQ(dialogs.requests.size(), 3);
    EXPECT_EQ(dialogs.requests[0].mode, platform::FileDialogRequest::Mode::Save);
    EXPECT_EQ(dialogs.requests[0].filter, u"TXT (*.txt)|*.txt|"_s);
    EXPECT_EQ(dialogs.requests[1].filter, u"BMP (*.bmp)|*.bmp|"_s);
    // The image is read back as BMP and converted to the picture's 32-bit format, since the file's
    // own pixel format may differ.
    const QImage saved(bitmap, "BMP");
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), picture());
    // 135 gives x = 86 × 35 = 3010 twips, where the entry's red dot lies.
    EXPECT_EQ(saved.pixelColor(pixelAt(86 * 35, 4000)), QColor(255, 0, 0));
    EXPECT_TRUE(messages.records.isEmpty());
}

TEST_F(PrevintaWindow, LoadAsksFirstAndReplacesTheListOnlyFromAFileThatOpened) {
    const QString file = folder.file(u"\\entries.txt"_s);
    // Raw CP932 with CRLF endings; the second line starts with a non-ASCII character so the
    // decoding is exercised.
    ASSERT_TRUE(testing_support::writeBytes(file, QByteArray("140,25,138,27\r\n\x82\x50,20,128,22\r\n")));
    setEntries({u"130,20,128,22"_s});

    // The first load is declined: the warning comes before any file dialog, and No leaves
    // everything as it was.
    messages.answer = MsgResult::No;
    click("Label28");
    ASSERT_EQ(messages.records.size(), 1);
    EXPECT_EQ(messages.records[0].text, u"読み込みを続行すると今の情報は失われます、続行しますか？"_s);
    EXPECT_EQ(messages.records[0].icon, MsgIcon::Warning);
    EXPECT_EQ(messages.records[0].buttons, MsgButtons::YesNo);
    EXPECT_TRUE(dialogs.requests.isEmpty());

    messages.answer = MsgResult::Yes;
    // Three answers for the three loads with Yes: cancel, a name that does not exist, then the
    // real file; the first two must leave the list unchanged.
    dialogs.answers = {std::nullopt, folder.file(u"\\missing.txt"_s), file};
    click("Label28");
    EXPECT_EQ(entries(), QStringList{u"130,20,128,22"_s}) << "cancelled";
    click("Label28");
    EXPECT_EQ(entries(), QStringList{u"130,20,128,22"_s}) << "missing file";
    click("Label28");
    // The list is replaced rather than appended to, and the second line's CP932 character comes
    // back as the full-width text.
    EXPECT_EQ(entries(), (QStringList{u"140,25,138,27"_s, u"１,20,128,22"_s}));
    ASSERT_EQ(dialogs.requests.size(), 3);
    EXPECT_EQ(dialogs.requests[0].mode, platform::FileDialogRequest::Mode::Open);
    EXPECT_EQ(dialogs.requests[0].filter, u"テキストファイル (*.txt)|*.txt|"_s);
    EXPECT_EQ(picture(), map) << "loading does not draw";
}

// Starts the plugin through the plugin host: registers the built library, creates its object by
// name, then calls main.
TEST(PrevintaPlugin, MainShowsTheBorderlessWindowAndCloseUnloadsIt) {
    testing_support::TempProgramFolder folder;
    ASSERT_TRUE(platform::plugins::registerServer(QStringLiteral(PREVINTA_DLL)));
    // Each call creates a new plugin object and returns the visible top-level widget named
    // Previnta, or null when none is shown.
    auto shown = [] {
        std::unique_ptr<platform::plugins::PluginObject> object = platform::plugins::createObject(u"project1.pronta"_s);
        EXPECT_TRUE(object);
        if (object)
            object->main();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == u"Previnta"_s && w->isVisible())
                return w;
        // The cast gives both returns of the lambda one type; a bare nullptr would not deduce to
        // QWidget*.
        return static_cast<QWidget*>(nullptr);
    };
    // QPointer turns null when the widget is deleted, which the check after the close relies on.
    QPointer<QWidget> window = shown();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->windowFlags().testFlags(Qt::FramelessWindowHint | Qt::Tool));
    EXPECT_EQ(window->size(), QSize(805, 574));
    EXPECT_EQ(shown(), window.data()) << "a second start shows the same window";

    // Label24 closes the window; its deletion is deferred, so posted DeferredDelete events are
    // delivered before checking.
    QTest::mouseClick(window->findChild<QLabel*>(u"Label24"_s), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window);
    QWidget* fresh = shown();
    ASSERT_TRUE(fresh);
    // The new window starts from its defaults, so nothing of the closed one was kept.
    EXPECT_EQ(fresh->findChild<QLineEdit*>(u"Text1"_s)->text(), u"130"_s);
    fresh->close();
    // Delivered here so the window is gone before the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
