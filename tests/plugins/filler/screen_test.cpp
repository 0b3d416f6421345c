// The filler screen driven tick by tick against the sample sites, with a set clock, a fake
// music player and a recording speech control; the request log is the witness.
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "core/settings.h"
#include "core/settings_keys.h"
#include "common/windows.h"
#include "core/folders.h"
#include "platform/testing/clock.h"
#include "platform/testing/mediaplayer.h"
#include "platform/testing/speech.h"
#include "plugins/filler/flr.h"
#include "plugins/filler/form1.h"
#include "tests/support/held_sites.h"
#include "tests/support/installed.h"
#include "tests/support/sample_sites_test.h"

using namespace Qt::StringLiterals;
using filler::Form1;

namespace {

// Every clock setting in this file falls on one fixed day, so only the hour, minute and second
// vary.
QDateTime at(int hour, int minute, int second = 0) {
    return QDateTime(QDate(2003, 8, 1), QTime(hour, minute, second));
}

// Base fixture: the sample sites, timers fired only by hand through tick(), a manual clock
// starting at 12:30, and a factory that makes fake players in the current playerMode.
class FillerScreenBase : public testing_support::SampleSitesTest {
protected:
    void SetUp() override {
        SampleSitesTest::SetUp();
        // Driven timers fire only when a test calls tick, and TearDown turns this back off after
        // closing the form.
        filler::setTimersDriven(true);
        clock.set(at(12, 30));
    }

    void TearDown() override {
        // A test may already have closed the form, in which case loadedForm1 gives null and
        // nothing is closed.
        if (Form1* form = filler::loadedForm1())
            form->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        filler::setTimersDriven(false);
    }

    // main, then the splash and the start-up load.
    Form1* open() {
        filler::flr().main();
        Form1* form = filler::loadedForm1();
        // The splash timer is ticked before the load timer, in that order. The tests after open
        // expect the start-up pictures and requests to be in place already.
        form->Timer1_1->tick();
        form->Timer1->tick();
        return form;
    }

    // For each request containing part, keeps the last path segment of the request's second
    // space-separated field, so a second field of /a/b.gif gives b.gif.
    QStringList requestsOf(const QString& part) {
        QStringList found;
        for (const QString& r : sites->requests())
            if (r.contains(part))
                found << r.section(u' ', 1, 1).section(u'/', -1);
        return found;
    }

    // Points the agency site at the served address plus a prefix, such as __status/404/, so the
    // bulletin page can be made to fail. An empty prefix gives the plain path.
    void useAgencyPrefix(const QString& prefix) {
        WriteIniString(u"Sites"_s, u"agency"_s, sites->httpAddress() + prefix + u"agency/"_s,
                       platform::inProgramFolder(u"\\Sites.ini"_s));
    }

    testing_support::Installed<platform::ManualClock> clock;
    platform::FakeMediaPlayer::Mode playerMode = platform::FakeMediaPlayer::Mode::Plays;
    platform::FakeMediaPlayer* player = nullptr;
    // Every player the form makes comes from this factory. player always points at the newest one,
    // so after a form is reopened the tests see the new player.
    testing_support::ScopedInstall<platform::MediaPlayerFactory> players{[this](QObject* parent) {
        auto made = std::make_unique<platform::FakeMediaPlayer>(parent);
        made->mode = playerMode;
        player = made.get();
        return std::unique_ptr<platform::MediaPlayer>(std::move(made));
    }};
};

class FillerScreen : public FillerScreenBase {
protected:
    // FillerScreen records what is spoken and lets the test end speech with finish().
    testing_support::Installed<platform::RecordingSpeech> speech;
};

// At start, each stored number asks for its a and f graphs only when it is valid. Both map images
// and the news page are always requested. Picture4 is empty exactly when no graph was asked for,
// and the bar ends at 100.
TEST_F(FillerScreen, GraphsFollowTheTyphoonNumberAtStartAndInBothReloads) {
    const struct {
        QString stored;
        QStringList graphs;
    } cases[] = {
        {u"5"_s, {u"tyhn05a.gif"_s, u"tyhn05f.gif"_s}},
        {u"9"_s, {u"tyhn09a.gif"_s, u"tyhn09f.gif"_s}},
        {u"10"_s, {u"tyhn10a.gif"_s, u"tyhn10f.gif"_s}},
        {u""_s, {}},
        {u"abc"_s, {}},
        {u"70000"_s, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        ASSERT_TRUE(settings::write(settings::keys::Number, c.stored));
        sites->clearRequests();
        Form1* form = open();
        EXPECT_EQ(requestsOf(u"/weatherservice/"_s), c.graphs);
        EXPECT_EQ(requestsOf(u"amedas"_s), (QStringList{u"amedas-wind-zenkoku.jpg"_s, u"amedas-rain-zenkoku.jpg"_s}));
        EXPECT_EQ(requestsOf(u"/mobilenews/"_s), QStringList{u"sougou.html"_s});
        EXPECT_EQ(form->Picture4->picture().isNull(), c.graphs.isEmpty());
        EXPECT_FALSE(form->Picture1->picture().isNull());
        EXPECT_EQ(form->ProgressBar1->value(), 100);

        // The number read at start holds for the reloads, whatever is stored later.
        ASSERT_TRUE(settings::write(settings::keys::Number, u"7"_s));
        sites->clearRequests();
        // At 13:09:55 neither reload timer asks for graphs. At 13:10 each Timer13 tick asks for
        // the start-up number's graphs again, not those of the 7 stored since.
        clock.set(at(13, 9, 55));
        form->Timer13->tick();
        form->Timer12->tick();
        EXPECT_TRUE(requestsOf(u"/weatherservice/"_s).isEmpty());
        clock.set(at(13, 10));
        form->Timer13->tick();
        form->Timer13->tick();
        EXPECT_EQ(requestsOf(u"/weatherservice/"_s), c.graphs + c.graphs);
        EXPECT_EQ(requestsOf(u"amedas"_s).size(), 4);
        sites->clearRequests();
        // At 13:15:30 one Timer12 tick reloads both graphs and both maps once.
        clock.set(at(13, 15, 30));
        form->Timer12->tick();
        EXPECT_EQ(requestsOf(u"/weatherservice/"_s), c.graphs);
        EXPECT_EQ(requestsOf(u"amedas"_s).size(), 2);
        form->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The clock goes back to 12:30 so the next case opens like the first.
        clock.set(at(12, 30));
    }
}

// A reload while the sites hold their answers: the thread goes on meanwhile and the
// pictures come as before.
TEST_F(FillerScreen, TheReloadLeavesTheThreadFreeWhileTheSitesWait) {
    ASSERT_TRUE(settings::write(settings::keys::Number, u"5"_s));
    Form1* form = open();
    sites->clearRequests();
    clock.set(at(13, 15, 30));
    // The sites hold their answers while Timer12 ticks. The timer and posted event that
    // runWhileHeld sets up are still handled, so the reload does not block the event loop.
    const testing_support::HeldRun run = testing_support::runWhileHeld(*sites, [&] { form->Timer12->tick(); });
    EXPECT_TRUE(run.timerFired);
    EXPECT_TRUE(run.postedDelivered);
    EXPECT_EQ(requestsOf(u"/weatherservice/"_s), (QStringList{u"tyhn05a.gif"_s, u"tyhn05f.gif"_s}));
    EXPECT_EQ(requestsOf(u"amedas"_s).size(), 2);
    EXPECT_FALSE(form->Picture4->picture().isNull());
    EXPECT_FALSE(form->Picture1->picture().isNull());
}

TEST_F(FillerScreen, TheNewsLineTakesNineLinesAndComesBackFromTheRight) {
    Form1* form = open();
    // Nine news pieces, each followed by CR and a space, the last by CR alone.
    EXPECT_EQ(form->Label1->text(),
              u"ニュース 台風5号 沖縄に接近\r 大雨 九州南部で警戒\r 東京 猛暑日続く\r 高速道路 一部で通行止め\r "
              u"新幹線 ダイヤ乱れ\r 漁船 避難完了\r 停電 約一万戸\r 空の便 欠航相次ぐ\r 気温 平年並み\r"_s);
    EXPECT_TRUE(form->Label1->isVisibleTo(form));
    EXPECT_FALSE(form->Label2->isVisibleTo(form));
    EXPECT_TRUE(form->Timer10->Enabled());
    form->Label1Left = -49995;
    form->Timer10->tick();
    EXPECT_EQ(form->Label1Left, -50005);
    form->Timer10->tick();
    EXPECT_EQ(form->Label1Left, form->Picture5->Width);
}

TEST_F(FillerScreen, TheRingShowsFourThreeTwoOneAndAReloadChangesThePictureOnShowInPlace) {
    ASSERT_TRUE(settings::write(settings::keys::Number, u"5"_s));
    Form1* form = open();
    // The dwell timers bring Picture4, 3, 2 and 1 in that order. The fifth step starts the ring
    // again with Picture4, and each dwell's slide timer then moves that picture up.
    const std::pair<filler::Timer*, filler::PictureBox*> dwells[] = {{form->Timer2, form->Picture4},
                                                                     {form->Timer4, form->Picture3},
                                                                     {form->Timer6, form->Picture2},
                                                                     {form->Timer8, form->Picture1}};
    filler::Timer* slides[] = {form->Timer3, form->Timer5, form->Timer7, form->Timer9};
    QList<filler::PictureBox*> shown;
    for (int step = 0; step < 5; ++step) {
        const auto [dwell, picture] = dwells[step % 4];
        ASSERT_TRUE(dwell->Enabled()) << step;
        dwell->tick();
        // On top of the other three.
        const QObjectList order = form->children();
        for (const auto& [other, otherPicture] : dwells)
            if (otherPicture != picture) {
                // A higher index among the form's children means the picture was raised above the
                // other three.
                EXPECT_GT(order.indexOf(picture), order.indexOf(otherPicture));
            }
        shown << picture;
        filler::Timer* slide = slides[step % 4];
        // At step 1, Picture3 is ten ticks into its slide when the 13:15 reload gives it a new
        // image, with a new cacheKey, at the same Top, and the slide goes on.
        if (step == 1) {
            // A reload in the middle of the slide: the same box, a new picture, the same place.
            for (int i = 0; i < 10; ++i)
                slide->tick();
            const int top = picture->Top;
            const QImage before = picture->picture();
            clock.set(at(13, 15));
            form->Timer12->tick();
            EXPECT_EQ(picture->Top, top);
            EXPECT_NE(before.cacheKey(), picture->picture().cacheKey());
            EXPECT_TRUE(slide->Enabled());
        }
        int ticks = 0;
        // The cap of 1000 ticks turns a slide that never stops into a failure instead of a hang.
        while (slide->Enabled() && ticks++ < 1000)
            slide->tick();
        // A slide ends only once the picture is entirely above the top edge.
        EXPECT_LT(picture->Top, -picture->Height);
    }
    EXPECT_EQ(shown, (QList<filler::PictureBox*>{form->Picture4, form->Picture3, form->Picture2, form->Picture1,
                                                 form->Picture4}));
}

TEST_F(FillerScreen, AltAndEnterRelayOutWithinOneTick) {
    Form1* form = open();
    form->show();
    const QSize normal = form->size();
    QTest::keyPress(form, Qt::Key_Alt);
    QCoreApplication::processEvents();
    ASSERT_TRUE(form->isMaximized());
    ASSERT_NE(form->size(), normal);
    // One Timer11 tick after the size change is enough. Every picture box is then h - 855 twips
    // high and as wide as the form, and Picture5 starts at h - 855.
    form->Timer11->tick();
    const auto expectLaidOut = [form] {
        const int h = form->heightTwips();
        for (filler::PictureBox* p : {form->Picture1, form->Picture2, form->Picture3, form->Picture4}) {
            EXPECT_EQ(p->Height, h - 855);
            EXPECT_EQ(p->width(), form->width());
        }
        EXPECT_EQ(form->Picture5->Top, h - 855);
        EXPECT_EQ(form->Picture5->width(), form->width());
    };
    expectLaidOut();
    QTest::keyPress(form, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_FALSE(form->isMaximized());
    EXPECT_EQ(form->size(), normal);
    form->Timer11->tick();
    expectLaidOut();
    // After restoring, LastWidth holds the form's width in twips as text.
    EXPECT_EQ(form->LastWidth, QString::number(form->widthTwips()));
}

TEST_F(FillerScreen, TheSplashOpensTheMenuButIsNoHandleAndExitClosesBothWindows) {
    clock.set(at(12, 0));
    filler::flr().main();
    Form1* form = filler::loadedForm1();
    form->show();
    const QPoint place = form->pos();
    // Dragging the splash Picture6 must leave the form where it was. A right press on it opens
    // form2's menu instead.
    QTest::mousePress(form->Picture6, Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseMove(form->Picture6, QPoint(80, 90));
    QTest::mouseRelease(form->Picture6, Qt::LeftButton, {}, QPoint(80, 90));
    EXPECT_EQ(form->pos(), place);
    QTest::mousePress(form->Picture6, Qt::RightButton, {}, QPoint(20, 20));
    EXPECT_TRUE(form->form2->Menu->isVisible());
    form->form2->Menu->close();

    // A second main shows the same window.
    filler::flr().main();
    // A second main gives the same Form1 instead of a new one.
    EXPECT_EQ(filler::loadedForm1(), form);

    form->Timer1_1->tick();
    form->Timer1->tick();
    // At 12:00 the Timer14 tick falls in minute zero, which is what brings up the card.
    form->Timer14->tick();
    QPointer<filler::Form3> card = form->form3;
    ASSERT_TRUE(card && card->isVisible());
    // Exit closes the form and the card together. After the deferred deletes neither remains, and
    // a later open starts again with both map requests.
    form->form2->Exit->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(filler::loadedForm1(), nullptr);
    EXPECT_TRUE(card.isNull());

    sites->clearRequests();
    Form1* again = open();
    EXPECT_NE(again, nullptr);
    EXPECT_EQ(requestsOf(u"amedas"_s).size(), 2);
}

// At 14:00:03 one Timer14 tick speaks the bulletin and then the notice for 15. The caption goes to
// the title and the card text to the card. The music stops, Timer14 is disabled with interval 0,
// and Timer15 is armed for 60000 ms.
TEST_F(FillerScreen, TheHourlyBulletinIsSpokenOnceAndReArmedAMinuteLater) {
    Form1* form = open();
    ASSERT_TRUE(player && player->playing);
    clock.set(at(14, 0, 3));
    form->Timer14->tick();
    ASSERT_EQ(speech.spoken.size(), 2);
    EXPECT_TRUE(speech.spoken[0].contains(u"台風第５号は、沖縄の南"_s));
    EXPECT_EQ(speech.spoken[1], u"次の台風情報は、15時にお知らせします"_s);
    EXPECT_EQ(form->windowTitle(), u"次の台風情報は15時にお伝えします"_s);
    ASSERT_TRUE(form->form3);
    EXPECT_TRUE(form->form3->Label6->text().contains(u"台風第５号は沖縄の南"_s));
    EXPECT_FALSE(player->playing);
    EXPECT_FALSE(form->Timer14->Enabled());
    EXPECT_EQ(form->Timer14->Interval(), 0);
    EXPECT_TRUE(form->Timer15->Enabled());
    EXPECT_EQ(form->Timer15->Interval(), 60000);

    // Ending the speech resumes the music and removes the card.
    speech.finish();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(player->playing);
    EXPECT_FALSE(form->form3);

    clock.set(at(14, 1, 3));
    // At 14:01:03 Timer15 re-arms Timer14 at 1000 ms. A tick outside minute zero then neither
    // speaks nor fetches the bulletin again.
    form->Timer15->tick();
    EXPECT_TRUE(form->Timer14->Enabled());
    EXPECT_EQ(form->Timer14->Interval(), 1000);
    form->Timer14->tick();
    EXPECT_EQ(speech.spoken.size(), 2);
    EXPECT_EQ(requestsOf(u"typh_text"_s).size(), 1);
}

TEST_F(FillerScreen, OpeningInMinuteZeroSpeaksAtTheFirstCheckAndATickInsideDoesNothing) {
    // Opened at 9:00:30 without the splash and load ticks, so the first Timer14 check is already
    // in minute zero.
    clock.set(at(9, 0, 30));
    filler::flr().main();
    Form1* form = filler::loadedForm1();
    // Runs inside the bulletin's own message-loop turns.
    QMetaObject::invokeMethod(
        form, [form] { form->Timer14->tick(); }, Qt::QueuedConnection);
    // The queued tick runs inside the bulletin's own message-loop turns and must not start a
    // second bulletin, so there is one fetch and there are two phrases.
    form->Timer14->tick();
    EXPECT_EQ(requestsOf(u"typh_text"_s).size(), 1);
    // Using value(0) accepts any bulletin text while still requiring exactly two phrases, with the
    // notice second.
    EXPECT_EQ(speech.spoken, (QStringList{speech.spoken.value(0), u"次の台風情報は、10時にお知らせします"_s}));
}

TEST_F(FillerScreen, AFailedBulletinKeepsTheCardThroughTheMinuteThenResumesTheMusic) {
    const struct {
        const char* name;
        bool pageFails;
    } cases[] = {{"agency 404", true}, {"speech fails", false}};
    // With a 404 from the agency, nothing is spoken and the music keeps playing. With failing
    // speech, the music has stopped. In both cases the same card stays visible through the minute.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        useAgencyPrefix(c.pageFails ? u"__status/404/"_s : QString());
        speech.mode = c.pageFails ? platform::RecordingSpeech::Mode::Speaks : platform::RecordingSpeech::Mode::Fails;
        speech.spoken.clear();
        Form1* form = open();
        clock.set(at(12, 0, 0));
        form->Timer14->tick();
        QCoreApplication::processEvents();
        QPointer<filler::Form3> card = form->form3;
        ASSERT_TRUE(card && card->isVisible());
        EXPECT_EQ(player->playing, c.pageFails);
        EXPECT_TRUE(form->Timer14->Enabled());
        for (int s = 1; s <= 3; ++s) {
            clock.set(at(12, 0, s));
            form->Timer14->tick();
            QCoreApplication::processEvents();
            EXPECT_EQ(form->form3, card);
            EXPECT_TRUE(card->isVisible());
        }
        // Timer14 retries every second of minute zero, so :00 to :03 give four fetches. With
        // failing speech that is 4 × 2 = 8 phrases.
        EXPECT_EQ(requestsOf(u"typh_text"_s).size(), 4);
        if (!c.pageFails) {
            EXPECT_EQ(speech.spoken.size(), 8);
        }
        // At 12:01:00 the next tick removes the card and the music resumes.
        clock.set(at(12, 1, 0));
        form->Timer14->tick();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(card.isNull());
        EXPECT_TRUE(player->playing);
        form->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        sites->clearRequests();
        clock.set(at(12, 30));
    }
}

TEST_F(FillerScreen, ASpeechThatNeverEndsFailsAtTheEndOfTheMinuteAndTheNextHourIsSpokenAlone) {
    speech.mode = platform::RecordingSpeech::Mode::NeverEnds;
    Form1* form = open();
    clock.set(at(14, 0, 3));
    // The speech never ends, so SpeechWatch is armed to watch it.
    form->Timer14->tick();
    QPointer<filler::Form3> card = form->form3;
    ASSERT_TRUE(card && card->isVisible());
    ASSERT_TRUE(form->SpeechWatch->Enabled());
    clock.set(at(14, 0, 59));
    form->SpeechWatch->tick();
    speech.finish();
    // At 14:00:59 SpeechWatch leaves both queued phrases in place, and finish() does not end this
    // mode. The music stays off.
    EXPECT_EQ(speech.queued, 2);
    EXPECT_FALSE(player->playing);

    // No end by the end of minute 00: failed speech, and the failure's ending.
    clock.set(at(14, 1, 0));
    form->SpeechWatch->tick();
    // At 14:01:00 the watch empties the queue and disables itself. The next Timer14 tick ends the
    // bulletin as a failure, without fetching it again.
    EXPECT_EQ(speech.queued, 0);
    EXPECT_FALSE(form->SpeechWatch->Enabled());
    form->Timer14->tick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(card.isNull());
    EXPECT_TRUE(player->playing);
    EXPECT_EQ(requestsOf(u"typh_text"_s).size(), 1);

    clock.set(at(15, 0, 0));
    form->Timer14->tick();
    // At 15:00 only the new bulletin is spoken, making 2 + 2 = 4 phrases with 2 of them queued.
    // The notice names 16.
    EXPECT_EQ(speech.spoken.size(), 4);
    EXPECT_EQ(speech.queued, 2);
    EXPECT_EQ(speech.spoken[3], u"次の台風情報は、16時にお知らせします"_s);
}

// The speech control on its own thread, as the real one, with an engine whose making the test
// holds: the speech daemon not answering, as where no audio output works.
class FillerHeldSpeech : public FillerScreenBase {
protected:
    // The test holds the engine while it is being made and releases it with letGo. threaded runs
    // the speech control on its own thread with that engine, and installed makes it the Speech the
    // form uses.
    platform::HeldSpeechEngine engine;
    platform::SpeechOnThread threaded{engine.maker()};
    testing_support::ScopedInstall<platform::Speech*> installed{&threaded};
};

TEST_F(FillerHeldSpeech, AnEngineHeldInItsMakingLeavesTheScreenRunningAndFailsAtTheBulletinsBound) {
    Form1* form = open();
    clock.set(at(14, 0, 3));
    form->Timer14->tick();
    ASSERT_TRUE(engine.waitUntilHeld());
    // The user-interface thread runs on while the engine is being made.
    bool probed = false;
    // A zero-delay single shot on the form still fires while the engine is held, which shows the
    // user-interface thread is not blocked.
    QTimer::singleShot(0, form, [&] { probed = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return probed; }, 30000));
    QPointer<filler::Form3> card = form->form3;
    ASSERT_TRUE(card && card->isVisible());
    EXPECT_FALSE(player->playing);

    // SpeechWatch behaves as it does with a never-ending speech: it still runs at 14:00:59 and
    // gives up at 14:01:00. The tick after that removes the card and resumes the music.
    clock.set(at(14, 0, 59));
    form->SpeechWatch->tick();
    EXPECT_TRUE(form->SpeechWatch->Enabled());
    clock.set(at(14, 1, 0));
    form->SpeechWatch->tick();
    EXPECT_FALSE(form->SpeechWatch->Enabled());
    form->Timer14->tick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(card.isNull());
    EXPECT_TRUE(player->playing);

    // The engine answers at last: the cut bulletin is not said, the next hour's is spoken and ends.
    engine.letGo();
    clock.set(at(15, 0, 0));
    form->Timer14->tick();
    card = form->form3;
    EXPECT_TRUE(card);
    // After letGo, the 15:00 bulletin ends on its own. The engine hears a stop first, then the
    // bulletin, then the notice for 16, and never the 14:00 bulletin.
    EXPECT_TRUE(QTest::qWaitFor([&] { return card.isNull() && player->playing && engine.heard().size() == 3; }, 30000));
    EXPECT_FALSE(form->SpeechWatch->Enabled());
    const QStringList heard = engine.heard();
    ASSERT_EQ(heard.size(), 3);
    EXPECT_EQ(heard[0], u"(stop)"_s);
    EXPECT_EQ(heard[2], u"次の台風情報は、16時にお知らせします"_s);
}

TEST_F(FillerScreen, MusicThatPlayedLoopsAndMusicThatCannotPlayIsOpenedOnce) {
    ASSERT_TRUE(settings::write(settings::keys::FBGME, u"1"_s));
    ASSERT_TRUE(settings::write(settings::keys::FBGM, u"/music/own.mp3"_s));
    open();
    // Music that played is opened again on each finish, so one start plus two finishes gives three
    // openings of the same file.
    player->finish();
    player->finish();
    EXPECT_EQ(player->opened, QStringList(3, u"/music/own.mp3"_s));
    filler::loadedForm1()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The form closed above, so the next open makes a new player, and that player fails at once.
    playerMode = platform::FakeMediaPlayer::Mode::FailsAtOnce;
    ASSERT_TRUE(settings::write(settings::keys::FBGME, u"0"_s));
    open();
    // Even after five rounds of events, the failing default file is opened only once.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(player->opened, QStringList{platform::inProgramFolder(u"\\sound.mp3"_s)});
}

} // namespace
