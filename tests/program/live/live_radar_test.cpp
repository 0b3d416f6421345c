// The live radar window: schedules from Liver.dat records, the choice of a source, the reloads
// at the scheduled minutes, the keys, and the panel that appends sources to the file.
#include <QComboBox>
#include <QDir>
#include <QPointer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "common/click_label.h"
#include "common/windows.h"
#include "core/codepage.h"
#include "platform/testing/clock.h"
#include "platform/testing/messagebox.h"
#include "program/imagery/form2.h"
#include "program/imagery/shw.h"
#include "program/live/live_radar.h"
#include "tests/support/held_sites.h"
#include "tests/support/installed.h"
#include "tests/support/sample_sites.h"
#include "tests/support/temp_program_folder.h"

using namespace Qt::StringLiterals;

namespace {

// The warning and title shown for a missing list and for a record without a schedule.
const QString kError = u"エラーが発生しました"_s;
const QString kErrorTitle = u"Dide Virivデータエラー"_s;

// Encodes test text that cp932 can hold; value() assumes the conversion succeeded.
QByteArray cp932(const QString& text) {
    return platform::codepage::toCp932(text).value();
}

// Records read name, address, last minute, interval; minutes run from 00 by the interval while
// they stay within the last: 50,10 gives 00 to 50 (six), 0,5 and 20,30 give only 00.
TEST(LiveSchedule, MinutesUpToTheLastOne) {
    struct Case {
        QString record;
        QStringList minutes;
    };
    const Case cases[] = {
        {u"a,u,50,10"_s, {u"00"_s, u"10"_s, u"20"_s, u"30"_s, u"40"_s, u"50"_s}},
        {u"a,u,55,5"_s,
         {u"00"_s, u"05"_s, u"10"_s, u"15"_s, u"20"_s, u"25"_s, u"30"_s, u"35"_s, u"40"_s, u"45"_s, u"50"_s, u"55"_s}},
        {u"a,u,0,5"_s, {u"00"_s}},
        {u"a,u,20,30"_s, {u"00"_s}},
        {u"a,u,59,1"_s, {}},
    };
    for (const Case& c : cases) {
        const std::optional<QStringList> minutes = Ombrix::liveSchedule(c.record);
        ASSERT_TRUE(minutes) << c.record.toStdString();
        // An empty expected list marks 59,1, whose sixty minutes are checked by count only.
        if (c.minutes.isEmpty())
            EXPECT_EQ(minutes->size(), 60);
        else
            EXPECT_EQ(*minutes, c.minutes) << c.record.toStdString();
    }
}

// A missing or empty fourth field, a non-number, an interval of 0 or below, a last minute of 60,
// or a single field each give no schedule.
TEST(LiveSchedule, RecordsThatCannotGiveOne) {
    for (const QString& record :
         {u"a,u,50"_s, u"a,u,x,10"_s, u"a,u,50,0"_s, u"a,u,60,10"_s, u"a,u,50,-5"_s, u"a,u,50,"_s, u"a"_s})
        EXPECT_FALSE(Ombrix::liveSchedule(record)) << record.toStdString();
}

// Refused: an empty field, a comma inside the name or address that would split the record, an
// interval of 0, and a name cp932 cannot encode.
TEST(LiveRecordAppend, RefusesWhatWouldNotReadBack) {
    struct Case {
        QString name, address, minute, interval;
    };
    const Case cases[] = {
        {u""_s, u"http://x/r.png"_s, u"50"_s, u"10"_s},      {u"関東"_s, u""_s, u"50"_s, u"10"_s},
        {u"関,東"_s, u"http://x/r.png"_s, u"50"_s, u"10"_s}, {u"関東"_s, u"http://x/r.png,1"_s, u"50"_s, u"10"_s},
        {u"関東"_s, u"http://x/r.png"_s, u""_s, u"10"_s},    {u"関東"_s, u"http://x/r.png"_s, u"50"_s, u""_s},
        {u"関東"_s, u"http://x/r.png"_s, u"50"_s, u"0"_s},   {u"한국"_s, u"http://x/r.png"_s, u"50"_s, u"10"_s},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(Ombrix::appendLiveRecord("a,b,0,1\r\n", c.name, c.address, c.minute, c.interval))
            << c.name.toStdString() << " " << c.address.toStdString() << " " << c.minute.toStdString() << " "
            << c.interval.toStdString();
}

// Each record ends with CRLF; a list without a final CRLF gets one before the new record, and an
// empty list gets only the record.
TEST(LiveRecordAppend, EachRecordOnALineOfItsOwn) {
    const QByteArray record = cp932(u"近畿,http://x/k.png,30,15\r\n"_s);
    EXPECT_EQ(Ombrix::appendLiveRecord({}, u"近畿"_s, u"http://x/k.png"_s, u"30"_s, u"15"_s), record);
    EXPECT_EQ(Ombrix::appendLiveRecord("a,b,0,1", u"近畿"_s, u"http://x/k.png"_s, u"30"_s, u"15"_s),
              "a,b,0,1\r\n" + record);
    EXPECT_EQ(Ombrix::appendLiveRecord("a,b,0,1\r\n", u"近畿"_s, u"http://x/k.png"_s, u"30"_s, u"15"_s),
              "a,b,0,1\r\n" + record);
}

// The sample list names pictures that the sample sites serve at their default address.
TEST(LiveSample, NamesPicturesOfTheSampleSites) {
    const QString sites = testing_support::SampleSites::sitesSourceFolder();
    QFile file(sites + u"/../../assets/Liver.dat"_s);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The sample list ends with CRLF; chopped(2) drops it so the split leaves no empty last line.
    ASSERT_TRUE(bytes.endsWith("\r\n"));
    const QStringList lines = platform::codepage::fromCp932(bytes.chopped(2)).split(u"\r\n"_s);
    ASSERT_GE(lines.size(), 2);
    // Every address must lie on the sample server's default address; the rest of it, after this
    // prefix, is the picture's path under the sites' www folder.
    const QString prefix = u"http://127.0.0.1:%1/"_s.arg(common::sites::kSampleHttpPort);
    for (const QString& line : lines) {
        EXPECT_TRUE(Ombrix::liveSchedule(line)) << line.toStdString();
        const QString address = line.section(u',', 1, 1);
        ASSERT_TRUE(address.startsWith(prefix)) << line.toStdString();
        EXPECT_FALSE(QImage(sites + u"/www/"_s + address.mid(prefix.size())).isNull()) << line.toStdString();
    }
}

// The window against sites that serve a www folder of the test's own, so a test can replace a
// picture between two loads.
class LiveWindow : public ::testing::Test {
protected:
    // kanto.png is blue and kanto2.png green; kinki.png is never written, so a record naming it
    // points at a missing picture.
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(www.isValid());
        ASSERT_TRUE(QDir().mkpath(www.path() + u"/weatherimage/radar"_s));
        putPicture(u"kanto.png"_s, Qt::blue);
        putPicture(u"kanto2.png"_s, Qt::green);
        testing_support::SampleSitesOptions options;
        options.wwwFolder = www.path();
        sites = std::make_unique<testing_support::SampleSites>(folder.path(), options);
        ASSERT_TRUE(sites->isRunning()) << sites->error().toStdString();
    }

    // Also called inside the looping tests, so that each round opens new windows.
    void TearDown() override {
        if (Ombrix::Live* w = Ombrix::Live::loaded())
            w->close();
        if (Ombrix::Form2* w = Ombrix::loadedForm2())
            w->close();
        if (Ombrix::Shw* w = Ombrix::LoadedShw())
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // One flat colour fills the whole picture, so colourOf's pixel (1,1) tells which file was
    // loaded.
    void putPicture(const QString& name, Qt::GlobalColor colour) {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(www.path() + u"/weatherimage/radar/"_s + name, "PNG"));
    }

    // A picture's address under the sites' weather image base, in its radar folder.
    QString radar(const QString& name) const {
        return sites->base(common::sites::Role::WeatherImage) + u"radar/"_s + name;
    }

    void writeList(const QString& text) {
        ASSERT_TRUE(testing_support::writeBytes(folder.file(u"\\Liver.dat"_s), cp932(text)));
    }

    QByteArray listBytes() const {
        QFile file(folder.file(u"\\Liver.dat"_s));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The callback tells the window whether clicks and reloads go to the translucent viewer (Shw)
    // or to the plain one (Form2).
    Ombrix::Live* open(bool translucent = false) {
        return Ombrix::Live::load([translucent] { return translucent; });
    }

    // A null image gives an invalid colour, which equals none of the test colours.
    static QColor colourOf(const QImage& image) { return image.isNull() ? QColor() : image.pixelColor(1, 1); }

    testing_support::TempProgramFolder folder;
    QTemporaryDir www;
    std::unique_ptr<testing_support::SampleSites> sites;
    testing_support::Installed<platform::RecordingMessageBox> messages;
};

TEST_F(LiveWindow, LoadListsTheSourcesAndStaysOnTop) {
    // The blank line between the two records is skipped, so two rows are listed.
    writeList(u"関東,%1,50,10\r\n\r\n近畿,%2,30,15"_s.arg(radar(u"kanto.png"_s), radar(u"kinki.png"_s)));
    Ombrix::Live* window = open();

    ASSERT_EQ(window->List1->count(), 2);
    EXPECT_EQ(window->List1->item(0)->text(), u"関東"_s);
    EXPECT_EQ(window->List1->item(1)->text(), u"近畿"_s);
    // The add panel's lists: List3 offers minutes 00 to 59 and List4 the interval, with 60 entries
    // each.
    EXPECT_EQ(window->List3->count(), 60);
    EXPECT_EQ(window->List4->item(59)->text(), u"59"_s);
    EXPECT_TRUE(common::IsTopMost(window));
    EXPECT_TRUE(window->Timer1.isActive());
    EXPECT_EQ(window->Timer1.interval(), 60000);
    EXPECT_TRUE(messages.records.isEmpty());
}

// No Liver.dat at all: one warning under the data error title, no rows, and no topmost state.
TEST_F(LiveWindow, MissingListWarnsAndLeavesTheWindowBelowOthers) {
    Ombrix::Live* window = open();

    ASSERT_EQ(messages.records.size(), 1);
    EXPECT_EQ(messages.records[0].text, kError);
    EXPECT_EQ(messages.records[0].icon, platform::MsgIcon::Warning);
    EXPECT_EQ(messages.records[0].title, kErrorTitle);
    EXPECT_EQ(window->List1->count(), 0);
    EXPECT_FALSE(common::IsTopMost(window));
}

// The chosen row's record counts, even when its name stands inside an earlier line.
TEST_F(LiveWindow, ChoiceTakesTheRecordOfTheChosenRow) {
    // "関東" stands inside the first line's "関東広域"; row 1 must still take the second record, 55,5,
    // giving twelve minutes, the second being 05.
    writeList(u"関東広域,%1,50,10\r\n関東,%2,55,5\r\n"_s.arg(radar(u"kanto.png"_s), radar(u"kanto2.png"_s)));
    Ombrix::Live* window = open();

    window->List1->setCurrentRow(1);

    EXPECT_EQ(window->List2->count(), 12);
    EXPECT_EQ(window->List2->itemText(1), u"05"_s);
    EXPECT_EQ(colourOf(window->picture()), QColor(Qt::green));
    // The plain window gets it too, loaded but not shown.
    Ombrix::Form2* plain = Ombrix::loadedForm2();
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->isVisible());
    EXPECT_EQ(colourOf(plain->Picture1->loaded), QColor(Qt::green));
    EXPECT_TRUE(messages.records.isEmpty());
}

// Opening the window chooses nothing: the list takes the focus, which makes its first row
// current, and still no picture is fetched and no schedule (nor a bad record's error) appears.
TEST_F(LiveWindow, NothingIsChosenUntilTheUserPicks) {
    // The first record lacks an interval; had focusing the list counted as a choice, its warning
    // would already have appeared.
    writeList(u"三つ,%1,50\r\n関東,%2,50,10\r\n"_s.arg(radar(u"kinki.png"_s), radar(u"kanto.png"_s)));
    Ombrix::Live* window = open();
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    window->List1->setFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(window->List1->hasFocus());

    EXPECT_TRUE(messages.records.isEmpty());
    EXPECT_EQ(window->List2->count(), 0);
    EXPECT_TRUE(window->picture().isNull());
    EXPECT_FALSE(Ombrix::loadedForm2());

    // Clicking row 1 picks 関東 (50,10): six minutes and the blue picture.
    const QRect second = window->List1->visualItemRect(window->List1->item(1));
    QTest::mouseClick(window->List1->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(window->List2->count(), 6);
    EXPECT_EQ(colourOf(window->picture()), QColor(Qt::blue));
    EXPECT_TRUE(messages.records.isEmpty());
}

TEST_F(LiveWindow, RecordWithoutScheduleIsReportedWhenChosen) {
    // Three bad records: no interval, a non-number, an interval of 0.
    writeList(u"三つ,%1,50\r\nx,%1,x,10\r\n零,%1,50,0\r\n"_s.arg(radar(u"kanto.png"_s)));
    Ombrix::Live* window = open();
    ASSERT_EQ(window->List1->count(), 3);

    for (int row = 0; row < 3; ++row) {
        window->List1->setCurrentRow(row);
        EXPECT_EQ(window->List2->count(), 0) << row;
        ASSERT_EQ(messages.records.size(), row + 1);
        EXPECT_EQ(messages.records.last().text, kError);
        EXPECT_EQ(messages.records.last().title, kErrorTitle);
    }
    // With no usable schedule a tick leaves the label at its initial "情報".
    window->Timer1_Timer();
    EXPECT_EQ(window->Label1->text(), u"情報"_s);
}

// A tick in a scheduled minute reloads the picture from its address into the window and into
// the picture window of the load's choice; other minutes leave everything as it was.
TEST_F(LiveWindow, TickAtAScheduledMinuteReloads) {
    testing_support::Installed<platform::ManualClock> clock;
    for (bool translucent : {false, true}) {
        SCOPED_TRACE(translucent);
        // 14:25 is not among 00, 10, …, 50, so the first tick changes nothing.
        clock.set(QDateTime(QDate(2004, 9, 7), QTime(14, 25, 0)));
        putPicture(u"kanto.png"_s, Qt::blue);
        writeList(u"関東,%1,50,10\r\n"_s.arg(radar(u"kanto.png"_s)));
        Ombrix::Live* window = open(translucent);
        // With the translucent choice the viewer is made before the choice, so the reload has a
        // Shw to fill.
        Ombrix::Shw* shw = translucent ? Ombrix::NewShw() : nullptr;
        window->List1->setCurrentRow(0);
        // Replaced after the choice loaded blue: only a reload can bring red.
        putPicture(u"kanto.png"_s, Qt::red);

        window->Timer1_Timer(); // 14:25
        EXPECT_EQ(window->Label1->text(), u"情報"_s);
        EXPECT_EQ(colourOf(window->picture()), QColor(Qt::blue));

        // Minute 20 is scheduled; the seconds do not matter. The label reads "更新完了 20分" and List2
        // moves to "20".
        clock.set(QDateTime(QDate(2004, 9, 7), QTime(14, 20, 30)));
        window->Timer1_Timer();
        EXPECT_EQ(window->Label1->text(), u"更新完了 20分"_s);
        EXPECT_EQ(window->List2->currentText(), u"20"_s);
        EXPECT_EQ(colourOf(window->picture()), QColor(Qt::red));
        if (translucent)
            EXPECT_EQ(colourOf(shw->picture()), QColor(Qt::red));
        else
            EXPECT_EQ(colourOf(Ombrix::form2()->Picture1->loaded), QColor(Qt::red));
        TearDown();
    }
}

// The reload while the site holds the picture: the thread goes on, "更新しています・・・" is
// up meanwhile, and the picture comes as before. Closed meanwhile, the reload ends quietly.
TEST_F(LiveWindow, ReloadLeavesTheThreadFreeWhileTheSiteWaits) {
    testing_support::Installed<platform::ManualClock> clock;
    for (bool closeMeanwhile : {false, true}) {
        SCOPED_TRACE(closeMeanwhile);
        clock.set(QDateTime(QDate(2004, 9, 7), QTime(14, 25, 0)));
        putPicture(u"kanto.png"_s, Qt::blue);
        writeList(u"関東,%1,50,10\r\n"_s.arg(radar(u"kanto.png"_s)));
        // QPointer, since closing meanwhile may delete the window before the checks.
        QPointer<Ombrix::Live> window = open();
        window->show();
        window->List1->setCurrentRow(0);
        putPicture(u"kanto.png"_s, Qt::red);
        clock.set(QDateTime(QDate(2004, 9, 7), QTime(14, 20, 30)));
        QString labelMeanwhile;
        // The first callable starts the reload by emitting the timer's timeout; the second runs
        // while the site holds the answer, which is when the label is read and the window possibly
        // closed.
        const testing_support::HeldRun run = testing_support::runWhileHeld(
            *sites, [&] { QMetaObject::invokeMethod(&window->Timer1, "timeout"); },
            [&] {
                labelMeanwhile = window->Label1->text();
                if (closeMeanwhile)
                    window->close();
            });
        // A timer fired and a posted event was delivered while the answer was held: the thread
        // kept running its events.
        EXPECT_TRUE(run.timerFired);
        EXPECT_TRUE(run.postedDelivered);
        EXPECT_EQ(labelMeanwhile, u"更新しています・・・"_s);
        if (closeMeanwhile) {
            QCoreApplication::sendPostedEvents();
            EXPECT_TRUE(!window || !window->isVisible());
            if (window) {
                // A window that survives the close keeps the blue picture: the late answer is not
                // shown.
                EXPECT_EQ(colourOf(window->picture()), QColor(Qt::blue));
            }
        } else {
            EXPECT_EQ(window->Label1->text(), u"更新完了 20分"_s);
            EXPECT_EQ(colourOf(window->picture()), QColor(Qt::red));
        }
        EXPECT_TRUE(messages.records.isEmpty());
        TearDown();
    }
}

TEST_F(LiveWindow, ClickEnlargesInTheChosenViewer) {
    writeList(u"関東,%1,50,10\r\n"_s.arg(radar(u"kanto.png"_s)));
    {
        // Not translucent: the click shows Form2 and never makes a Shw.
        Ombrix::Live* window = open(false);
        window->List1->setCurrentRow(0);
        QTest::mouseClick(window->Image1, Qt::LeftButton);
        ASSERT_TRUE(Ombrix::loadedForm2());
        EXPECT_TRUE(Ombrix::loadedForm2()->isVisible());
        EXPECT_FALSE(Ombrix::LoadedShw());
        TearDown();
    }
    // Translucent: the click shows a Shw holding the current, blue, picture.
    Ombrix::Live* window = open(true);
    window->List1->setCurrentRow(0);
    QTest::mouseClick(window->Image1, Qt::LeftButton);
    Ombrix::Shw* shw = Ombrix::LoadedShw();
    ASSERT_TRUE(shw);
    EXPECT_TRUE(shw->isVisible());
    EXPECT_EQ(colourOf(shw->picture()), QColor(Qt::blue));
}

// Keys 1 and 2 of the main keyboard set and release the topmost state, also while a control
// has the focus; the keypad's do nothing.
TEST_F(LiveWindow, KeysOneAndTwoOfTheMainKeyboard) {
    writeList(u"関東,%1,50,10\r\n"_s.arg(radar(u"kanto.png"_s)));
    Ombrix::Live* window = open();
    ASSERT_TRUE(common::IsTopMost(window));

    // The keypad's 2 carries KeypadModifier and is ignored; only the main keyboard's 2 releases
    // the topmost state.
    QTest::keyClick(window, Qt::Key_2, Qt::KeypadModifier);
    EXPECT_TRUE(common::IsTopMost(window));
    QTest::keyClick(window, Qt::Key_2);
    EXPECT_FALSE(common::IsTopMost(window));
    QTest::keyClick(window, Qt::Key_1, Qt::KeypadModifier);
    EXPECT_FALSE(common::IsTopMost(window));
    // Sent to the list, so the key works while a control has the focus.
    QTest::keyClick(window->List1, Qt::Key_1);
    EXPECT_TRUE(common::IsTopMost(window));
}

TEST_F(LiveWindow, AddPanelAppendsOrRefuses) {
    writeList(u"関東,%1,50,10"_s.arg(radar(u"kanto.png"_s)));
    const QByteArray before = listBytes();
    Ombrix::Live* window = open();

    QTest::mouseClick(window->Label7, Qt::LeftButton);
    EXPECT_TRUE(window->Frame1->isVisible());
    window->Text1->setText(u"近畿"_s);
    window->List3->setCurrentRow(30);
    window->List4->setCurrentRow(15);
    // No address yet: the panel refuses, says so in Label14, and leaves the file as it was.
    QTest::mouseClick(window->Label13, Qt::LeftButton);
    EXPECT_EQ(window->Label14->text(), u"正しく入力してください"_s);
    EXPECT_TRUE(window->Frame1->isVisible()) << "the answer stays readable";
    EXPECT_EQ(listBytes(), before);
    // A press on a caption of the panel is no click on the window either.
    for (QLabel* caption : window->Frame1->findChildren<QLabel*>())
        if (caption->text() == u"名前"_s)
            QTest::mouseClick(caption, Qt::LeftButton);
    EXPECT_TRUE(window->Frame1->isVisible());

    window->Text2->setText(u"http://x/k.png"_s);
    QTest::mouseClick(window->Label13, Qt::LeftButton);
    EXPECT_EQ(window->Label14->text(), u"正しく書き込まれました"_s);
    EXPECT_TRUE(window->Frame1->isVisible());
    // Name changed, other fields kept: a second record with the same address and schedule.
    window->Text1->setText(u"九州"_s);
    QTest::mouseClick(window->Label13, Qt::LeftButton);
    EXPECT_EQ(listBytes(), before + cp932(u"\r\n近畿,http://x/k.png,30,15\r\n九州,http://x/k.png,30,15\r\n"_s));
    // Listed from the next load on.
    EXPECT_EQ(window->List1->count(), 1);

    // A click near the window's bottom-left corner, outside the panel, hides it.
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(2, window->height() - 2));
    EXPECT_TRUE(window->Frame1->isHidden());
    // The link opens the panel and a second click on it closes it.
    QTest::mouseClick(window->Label7, Qt::LeftButton);
    EXPECT_TRUE(window->Frame1->isVisible());
    QTest::mouseClick(window->Label7, Qt::LeftButton);
    EXPECT_TRUE(window->Frame1->isHidden());
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A new load reads the file again: one old record plus two appended.
    EXPECT_EQ(open()->List1->count(), 3);
}

} // namespace
