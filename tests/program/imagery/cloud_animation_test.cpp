// The cloud animation page on its own: the frame lists and the speed, the player driven step by
// step over real frame files, the effects on the plain window's copy and the frame loader.
#include "program/imagery/cloud_animation_page.h"
#include "program/imagery/cloud_frames.h"
#include "program/imagery/form2.h"
#include "program/imagery/loadimg.h"
#include "program/imagery/shw.h"

#include "common/click_label.h"
#include "common/pictures.h"
#include "platform/testing/clock.h"
#include "platform/testing/messagebox.h"
#include "tests/support/installed.h"
#include "tests/support/temp_program_folder.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QPointer>
#include <QLineEdit>
#include <QProgressBar>
#include <QSlider>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using Ombrix::CloudAnimationPage;

namespace {

// Names are kept only when they are plain decimal digits with no leading zero and fit in an int,
// as the cases show. Accepted names are ordered by value and get ".jpg" appended. Names that
// already end in ".jpg" go through the same sort, which is the tab's second pass over List2. An
// empty list stays empty.
TEST(CloudFrameLists, OnlyFrameNamesSortedByNumber) {
    struct Case {
        QStringList names;
        // The expected output for `names`, in the form List2 holds after the tab.
        QStringList list2;
    } cases[] = {
        {{u"1"_s, u"10"_s, u"11"_s, u"12"_s, u"2"_s, u"3"_s},
         {u"1.jpg"_s, u"2.jpg"_s, u"3.jpg"_s, u"10.jpg"_s, u"11.jpg"_s, u"12.jpg"_s}},
        {{u"1"_s, u"a"_s, u"1x"_s, u"2"_s}, {u"1.jpg"_s, u"2.jpg"_s}},
        {{u"99999999999"_s, u"2147483647"_s, u"2147483648"_s, u"0"_s}, {u"0.jpg"_s, u"2147483647.jpg"_s}},
        {{u"07"_s, u"-1"_s, u""_s, u"7"_s}, {u"7.jpg"_s}},
        {{u"2.jpg"_s, u"10.jpg"_s, u"1.jpg"_s}, {u"1.jpg"_s, u"2.jpg"_s, u"10.jpg"_s}}, // the tab again
        {{}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Ombrix::sortedCloudFrames(c.names), c.list2) << c.names.join(u',').toStdString();
}

// The text is seconds, turned into milliseconds: "0.5" gives 500 and " 1.25s" gives 1250, so a
// leading space and a trailing unit are tolerated. Text with no number ("x", "") gives 0 rather
// than no value. A result above 65535 or below zero gives nullopt, so "65.535" is the largest
// speed accepted.
TEST(CloudFrameLists, SpeedIsSecondsTurnedIntoAnIntervalWithinRange) {
    struct Case {
        QString text;
        std::optional<int> interval;
    } cases[] = {
        {u"0.5"_s, 500},         {u"2"_s, 2000},          {u"x"_s, 0},
        {u"70"_s, std::nullopt}, {u"65.535"_s, 65535},    {u"65.536"_s, std::nullopt},
        {u" 1.25s"_s, 1250},     {u"-1"_s, std::nullopt}, {u""_s, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Ombrix::playerInterval(c.text), c.interval) << c.text.toStdString();
}

TEST(CloudFrameEffects, InversionThenGreyscaleOnExactBytes) {
    QImage picture(3, 2, QImage::Format_RGB32);
    const QRgb pixels[6] = {qRgb(0, 0, 0),     qRgb(255, 255, 255), qRgb(10, 20, 30),
                            qRgb(200, 100, 1), qRgb(1, 2, 4),       qRgb(90, 0, 255)};
    for (int i = 0; i < 6; ++i)
        picture.setPixel(i % 3, i / 3, pixels[i]);

    // Each flag is tried alone and then both together, over the same six hand-picked pixels.
    const QImage inverted = Ombrix::cloudFrameEffects(picture, true, false);
    const QImage grey = Ombrix::cloudFrameEffects(picture, false, true);
    const QImage both = Ombrix::cloudFrameEffects(picture, true, true);
    // For example (200, 100, 1) gives 301 / 3 = 100, and (90, 0, 255) gives 345 / 3 = 115.
    const int greyOf[6] = {0, 255, 20, 100, 2, 115};            // (r + g + b) / 3, rounded down
    // Inversion comes first, then the average: (200, 100, 1) becomes (55, 155, 254), and 464 / 3 =
    // 154. (90, 0, 255) becomes (165, 255, 0), and 420 / 3 = 140.
    const int greyOfInverted[6] = {255, 0, 235, 154, 252, 140}; // of the complemented bytes
    for (int i = 0; i < 6; ++i) {
        const QRgb p = pixels[i];
        EXPECT_EQ(inverted.pixel(i % 3, i / 3), qRgb(255 - qRed(p), 255 - qGreen(p), 255 - qBlue(p))) << i;
        EXPECT_EQ(grey.pixel(i % 3, i / 3), qRgb(greyOf[i], greyOf[i], greyOf[i])) << i;
        EXPECT_EQ(both.pixel(i % 3, i / 3), qRgb(greyOfInverted[i], greyOfInverted[i], greyOfInverted[i])) << i;
    }
    // With neither flag set, the picture comes back equal to the input.
    EXPECT_EQ(Ombrix::cloudFrameEffects(picture, false, false), picture);
}

class CloudAnimation : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        // A fixed manual clock, so nothing in these tests depends on the real time.
        clock.set(QDateTime(QDate(2003, 8, 1), QTime(12, 0, 0)));
        QDir().mkpath(gms());
    }
    void TearDown() override {
        // `page` is a QPointer, so this is a no-op when the page has already been destroyed.
        delete page;
        // Closes any translucent, plain or loader window that the page opened, so none of them
        // outlives this test's temporary folder.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<Ombrix::Shw*>(w) || qobject_cast<Ombrix::Form2*>(w) || qobject_cast<Ombrix::Loadimg*>(w))
                w->close();
        // Widgets scheduled with deleteLater are only destroyed when deferred-delete events are
        // processed, and this flush does that before the next test.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QString gms() const { return folder.path() + u"/GMS"_s; }
    QString frameFile(int number) const { return gms() + u"/"_s + QString::number(number) + u".jpg"_s; }

    // Frames of one colour each, so that every shown picture names its frame.
    void writeFrames(int first, int last) {
        for (int n = first; n <= last; ++n) {
            QImage image(16, 12, QImage::Format_RGB32);
            // JPEG is lossy, so frameOf never compares against these colours. It compares against
            // the same file decoded again, which gives identical pixels.
            image.fill(QColor((n * 37) % 256, (n * 91) % 256, (n * 53) % 256));
            ASSERT_TRUE(image.save(frameFile(n), "JPG", 95));
        }
    }

    CloudAnimationPage* makePage() {
        page = new CloudAnimationPage;
        // The lambda reads `translucent` each time it is called, so a test can switch the viewer
        // kind after the page exists.
        page->translucentViewer = [this] { return translucent; };
        page->statusText = [this](const QString& text) { statusTexts.append(text); };
        // Fills List1 and List2 from the GMS folder. After this, List2 holds bare numbers in
        // directory order until the tab sorts it.
        page->ListCloudFrames({});
        return page;
    }

    // The frame number whose file gives `picture`; -1 for an empty picture, 0 for none.
    int frameOf(const QImage& picture) const {
        if (picture.isNull())
            return -1;
        // Decodes each frame file and compares it with the shown picture. Frames differ in colour,
        // so at most one should match.
        for (const QString& name : QDir(gms()).entryList({u"*.jpg"_s}))
            if (common::LoadPictureUrl(gms() + u"/"_s + name) == picture)
                return common::StripExtension(name).toInt();
        return 0;
    }
    int shown() const { return frameOf(page->image21Picture()); }

    // Steps until the player stops (at most `limit` steps), the frame in Image21 after each.
    QList<int> run(int limit) {
        QList<int> frames;
        for (int i = 0; i < limit && !page->Command6->isEnabled(); ++i) {
            // Steps are driven by calling the slot directly, so no real timer interval passes.
            page->Timer5_Timer();
            frames.append(shown());
        }
        return frames;
    }

    testing_support::TempProgramFolder folder;
    testing_support::Installed<platform::ManualClock> clock;
    testing_support::Installed<platform::RecordingMessageBox> messages;
    QPointer<CloudAnimationPage> page;
    bool translucent = false;
    QStringList statusTexts;
};

TEST_F(CloudAnimation, ListingKeepsOnlyFramesAndTheTabShowsTheFirstByNumber) {
    writeFrames(1, 12);
    // The strays are copies of a real frame, so only their names can exclude them: letters, a
    // doubled extension, and a number beyond int.
    for (const QString& stray : {u"a.jpg"_s, u"12.jpg.jpg"_s, u"99999999999.jpg"_s})
        ASSERT_TRUE(QFile::copy(frameFile(5), gms() + u"/"_s + stray));
    makePage();
    EXPECT_EQ(page->List1.size(), 12);
    // Before the tab, names are in string order, so 10 to 12 come right after 1.
    EXPECT_EQ(page->List2.mid(0, 4), QStringList({u"1"_s, u"10"_s, u"11"_s, u"12"_s}));

    ASSERT_TRUE(page->tabBranch());
    EXPECT_EQ(page->List2.first(), u"1.jpg"_s);
    EXPECT_EQ(page->List2.last(), u"12.jpg"_s);
    EXPECT_TRUE(page->Picture3->isHidden());
    EXPECT_FALSE(page->Image21->isHidden());
    EXPECT_EQ(shown(), 1);
    // The plain window is loaded with frame 1 but not shown.
    EXPECT_EQ(frameOf(Ombrix::form2()->Picture1->loaded), 1);
    EXPECT_FALSE(Ombrix::form2()->isVisible());
    EXPECT_TRUE(page->fsc1->isEnabled());
    // Twelve frames give slider positions 0 to 11.
    EXPECT_EQ(page->fsc1->maximum(), 11);
}

TEST_F(CloudAnimation, OneRunShowsEveryPositionThenStopsAtTheFirstOrRepeats) {
    // Frames 13 to 24 keep position numbers apart from frame numbers: position 0 is frame 13.
    writeFrames(13, 24);
    makePage();
    page->tabBranch();
    page->Command6_Click();
    EXPECT_EQ(page->Timer5.interval(), 500);
    EXPECT_TRUE(page->Timer5.isActive());
    EXPECT_FALSE(page->Command6->isEnabled());
    EXPECT_TRUE(page->Command7->isEnabled());

    // Positions 1 to 11, a step that changes nothing, then the stop step at position 0.
    EXPECT_EQ(run(20), QList<int>({14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 24, 13}));
    EXPECT_FALSE(page->Timer5.isActive());
    // The stop step leaves the interval at 0 as well as stopping the timer.
    EXPECT_EQ(page->Timer5.interval(), 0);
    EXPECT_TRUE(messages.records.isEmpty());
    EXPECT_TRUE(page->Label50->text().startsWith(u"ファイルの日付 "_s));

    page->Check5->setChecked(true);
    page->Command6_Click();
    QList<int> frames;
    // With Check5 on, Play stays disabled, so run() would only end at its limit. A fixed count of
    // steps is taken instead.
    for (int i = 0; i < 14; ++i) {
        page->Timer5_Timer();
        frames.append(shown());
    }
    // The step after the end only resets: position 0 is not shown again.
    EXPECT_EQ(frames, QList<int>({14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 24, 24, 14}));
    EXPECT_TRUE(page->Timer5.isActive());
}

TEST_F(CloudAnimation, ButtonsAndSliderMoveThroughPositionsAndStopAtTheEnds) {
    writeFrames(13, 24);
    makePage();
    page->tabBranch();
    // At position 0, Back disables itself rather than moving.
    page->Command9_Click();
    EXPECT_FALSE(page->Command9->isEnabled());
    for (int i = 0; i < 11; ++i)
        page->Command10_Click();
    EXPECT_EQ(shown(), 24);
    EXPECT_EQ(page->frameIndex, 11);
    EXPECT_TRUE(page->Command10->isEnabled());
    // At position 11, one more Forward disables Forward and leaves the index where it is.
    page->Command10_Click();
    EXPECT_FALSE(page->Command10->isEnabled());
    EXPECT_EQ(page->frameIndex, 11);
    page->Command9_Click();
    EXPECT_EQ(shown(), 23);
    // Stepping back also reloads the plain window's picture, here with frame 23.
    EXPECT_EQ(frameOf(Ombrix::form2()->Picture1->loaded), 23);

    page->Command8_Click();
    EXPECT_EQ(page->frameIndex, 0);
    EXPECT_EQ(shown(), 13);

    // The slider holds positions: frames numbered from 13 on show without a message.
    page->fsc1->setValue(11);
    EXPECT_EQ(shown(), 24);
    EXPECT_TRUE(messages.records.isEmpty());
    EXPECT_TRUE(page->Command6->isEnabled()); // Play re-enables the ends
    page->Command6_Click();
    // Play turns back on both ends that the earlier clicks had disabled.
    EXPECT_TRUE(page->Command9->isEnabled());
    EXPECT_TRUE(page->Command10->isEnabled());
}

TEST_F(CloudAnimation, AFrameDeletedDuringPlayGivesOneMessageAndAnEmptyPicture) {
    writeFrames(13, 24);
    makePage();
    page->tabBranch();
    // Frame 18 is position 5, the fifth step of the run, and so index 4 of the list run() returns.
    ASSERT_TRUE(QFile::remove(frameFile(18)));
    page->Command6_Click();
    QList<int> frames = run(20);
    EXPECT_EQ(frames.value(4), -1);
    // The missing frame does not stop playback: the run still ends with the stop step on position
    // 0.
    EXPECT_EQ(frames.last(), 13);
    ASSERT_EQ(messages.records.size(), 1);
    EXPECT_EQ(messages.records[0].text, u"エラーが発生しました"_s);
    EXPECT_EQ(messages.records[0].icon, platform::MsgIcon::Warning);
    EXPECT_EQ(messages.records[0].title, u"アニメーション再生エラー"_s);
}

TEST_F(CloudAnimation, SpeedWithoutANumberKeepsThePlayerOnWithoutSteps) {
    writeFrames(13, 14);
    makePage();
    page->tabBranch();
    // "x" gives interval 0 (see the speed cases), so Play disables itself but the timer never
    // starts.
    page->Text2->setText(u"x"_s);
    page->Command6_Click();
    EXPECT_FALSE(page->Command6->isEnabled());
    EXPECT_FALSE(page->Timer5.isActive());
    page->Command7_Click();
    // "70" is over the range and gives no interval, so Play leaves its button enabled and does not
    // start.
    page->Text2->setText(u"70"_s);
    page->Command6_Click();
    EXPECT_TRUE(page->Command6->isEnabled());
}

TEST_F(CloudAnimation, EnlargedIntoATranslucentWindowThatTheStopStepFollowsUntilItCloses) {
    writeFrames(13, 16);
    makePage();
    page->tabBranch();
    translucent = true;
    // Moves to position 1, frame 14, before enlarging.
    page->Command10_Click();
    page->Image21_Click();
    Ombrix::Shw* shw = Ombrix::LoadedShw();
    ASSERT_NE(shw, nullptr);
    EXPECT_EQ(frameOf(shw->picture()), 14);
    EXPECT_TRUE(page->ShwFollowsAnimation);

    page->Command6_Click();
    // After Play, the translucent window gets frame 14 on the first step and frame 15 on the
    // second.
    page->Timer5_Timer();
    EXPECT_EQ(frameOf(shw->picture()), 14);
    page->Timer5_Timer();
    EXPECT_EQ(frameOf(shw->picture()), 15);
    run(10);
    EXPECT_EQ(frameOf(shw->picture()), 13); // the stop step's picture, not an empty one

    shw->close();
    // Closing the translucent window clears the follow flag. The next run then reopens no window.
    EXPECT_FALSE(page->ShwFollowsAnimation);
    page->Command6_Click();
    run(10);
    EXPECT_EQ(Ombrix::LoadedShw(), nullptr);
}

TEST_F(CloudAnimation, EffectsChangeOnlyThePlainWindowsCopy) {
    // A lossless picture under a frame's name: the bytes stay exact.
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(qRgb(30, 60, 90));
    picture.setPixel(0, 0, qRgb(255, 0, 0));
    // PNG data under a ".jpg" name decodes without loss, so exact pixel values can be checked.
    ASSERT_TRUE(picture.save(frameFile(1), "PNG"));
    ASSERT_TRUE(picture.save(frameFile(2), "PNG"));
    makePage();
    page->tabBranch();
    page->Check9->setChecked(true);
    page->Check11->setChecked(true);
    page->Image21_Click();
    Ombrix::Form2* form2 = Ombrix::loadedForm2();
    ASSERT_NE(form2, nullptr);
    EXPECT_TRUE(form2->isVisible());
    // With both boxes checked, the plain window draws the inverted-then-grey picture.
    EXPECT_EQ(form2->Picture1->drawn, Ombrix::cloudFrameEffects(picture, true, true));
    // (255, 0, 0) inverts to (0, 255, 255), and 510 / 3 = 170.
    EXPECT_EQ(form2->Picture1->drawn.pixel(0, 0), qRgb(170, 170, 170));
    // The page's own view keeps the untouched picture. It is converted because its stored format
    // may differ from RGB32.
    EXPECT_EQ(page->image21Picture().convertToFormat(QImage::Format_RGB32), picture);

    page->Command6_Click();
    page->Timer5_Timer();
    // Frame 2 is the same picture. (30, 60, 90) inverts to (225, 195, 165), and 585 / 3 = 195.
    EXPECT_EQ(form2->Picture1->drawn.pixel(1, 1), qRgb(195, 195, 195));
    EXPECT_EQ(page->image21Picture().convertToFormat(QImage::Format_RGB32), picture);
}

TEST_F(CloudAnimation, WithoutFramesTheViewIsEmptyAndTheLoaderSaysSo) {
    makePage();
    // The tab still succeeds with an empty folder.
    ASSERT_TRUE(page->tabBranch());
    EXPECT_TRUE(page->image21Picture().isNull());
    EXPECT_FALSE(page->fsc1->isEnabled());
    page->Command5_MouseDown();
    ASSERT_EQ(messages.records.size(), 1);
    EXPECT_EQ(messages.records[0].text, u"画像がありません、アニメーションを表示できません"_s);
    EXPECT_TRUE(messages.records[0].title.isEmpty());
    EXPECT_FALSE(page->Image21->isHidden());
    // No loader window is created when there are no frames.
    EXPECT_EQ(page->loadimg(), nullptr);
    page->Command6_Click();
    // Play takes one step that shows an empty picture, then stops, and it raises no further
    // message.
    EXPECT_EQ(run(5), QList<int>({-1}));
    EXPECT_EQ(messages.records.size(), 1);
}

TEST_F(CloudAnimation, TheLoaderCancelledAfterThreeFramesEndsAtTheFirstAllTheSame) {
    writeFrames(13, 20);
    makePage();
    page->tabBranch();
    int yields = 0;
    QList<int> progress;
    // Called from inside the loader's loop. Each call records the progress bar, and the fourth
    // call clicks the loader's Label3 to cancel.
    page->yield = [&] {
        EXPECT_NE(page->loadimg(), nullptr);
        // Returning early keeps a missing loader from being dereferenced after the failed
        // expectation above.
        if (!page->loadimg())
            return true;
        progress.append(page->loadimg()->ProgressBar1->value());
        if (++yields == 4)
            page->loadimg()->Label3_Click();
        return true;
    };
    page->Command5_MouseDown();
    // Exactly four calls: the loader stops yielding after the cancel.
    EXPECT_EQ(yields, 4);
    EXPECT_EQ(page->loadimg(), nullptr);
    EXPECT_TRUE(page->LoadImageCancelled);
    // After the cancel, the view still shows position 0.
    EXPECT_EQ(shown(), 13);
    EXPECT_FALSE(page->Image21->isHidden());
    EXPECT_TRUE(messages.records.isEmpty());
    ASSERT_GE(statusTexts.size(), 3);
    EXPECT_EQ(statusTexts.first(), u"読み込み中・・・"_s);
    EXPECT_EQ(statusTexts[3], u"読み込み中・・・"_s + folder.path() + u"/GMS/2.jpg / 7 ファイル中"_s);
    EXPECT_EQ(statusTexts.last(), u"完了しますた"_s);
}

} // namespace
