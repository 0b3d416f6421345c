// The speech control on its own thread: an engine held in its making (the speech daemon with no
// audio output) holds neither the user-interface thread nor the process's end, and what it says
// late about texts stopped meanwhile is dropped.
#include "platform/speech.h"
#include "platform/testing/speech.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using platform::HeldSpeechEngine;
using platform::SpeechOnThread;

namespace {

constexpr int kHangGuardMs = 30000;

struct Events {
    explicit Events(platform::Speech& speech) {
        QObject::connect(&speech, &platform::Speech::speechEnded, [this] { ++ended; });
        QObject::connect(&speech, &platform::Speech::speechFailed, [this] { ++failed; });
    }
    int ended = 0;
    int failed = 0;
};

TEST(SpeechOnThread, AHeldEngineLeavesTheThreadRunningAndGetsOnlyTheTextsNotStopped) {
    HeldSpeechEngine held;
    SpeechOnThread speech(held.maker());
    Events events(speech);
    speech.speak(u"一"_s);
    speech.speak(u"二"_s);
    ASSERT_TRUE(held.waitUntilHeld());

    bool probed = false;
    QTimer::singleShot(0, [&] { probed = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return probed; }, kHangGuardMs));

    // The first queue is stopped before the engine answers; the second gets three texts.
    speech.stop();
    speech.speak(u"三"_s);
    speech.speak(u"四"_s);
    speech.speak(u"五"_s);
    held.letGo();
    // The stopped texts are not spoken when the engine comes.
    const QStringList all{u"(stop)"_s, u"三"_s, u"四"_s, u"五"_s};
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.heard() == all; }, kHangGuardMs))
        << held.heard().join(u' ').toStdString();
    QCoreApplication::sendPostedEvents();
    // The engine ended each text alone; only the end of the last text handed over counts.
    EXPECT_EQ(events.ended, 1);
    EXPECT_EQ(events.failed, 0);

    speech.speak(u"六"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return events.ended == 2; }, kHangGuardMs));
}

TEST(SpeechOnThread, WithoutAnEngineEachQueueFailsOnceAndItsOtherTextsAreDropped) {
    SpeechOnThread speech([]() -> platform::Speech* { return nullptr; });
    Events events(speech);
    speech.speak(u"一"_s);
    speech.speak(u"二"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return events.failed == 1; }, kHangGuardMs));
    speech.speak(u"三"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return events.failed == 2; }, kHangGuardMs));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(events.failed, 2);
    EXPECT_EQ(events.ended, 0);
}

// In a child process of this test: the control goes and the process ends while the engine is
// still held in its making, as when Ombrix is ended with the speech daemon not answering.
TEST(SpeechOnThread, TheProcessEndsWhileTheEngineIsHeldForEver) {
    constexpr char kChild[] = "OMBRIX_HELD_SPEECH_CHILD";
    if (qEnvironmentVariableIsSet(kChild)) {
        auto* held = new HeldSpeechEngine; // never let go
        auto* speech = new SpeechOnThread(held->maker());
        speech->speak(u"一"_s);
        ASSERT_TRUE(held->waitUntilHeld());
        delete speech;
        return;
    }
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChild), u"1"_s);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {u"--gtest_filter=SpeechOnThread.TheProcessEndsWhileTheEngineIsHeldForEver"_s});
    const bool ended = child.waitForFinished(kHangGuardMs);
    if (!ended) {
        child.kill();
        child.waitForFinished();
    }
    const std::string output = child.readAll().toStdString();
    ASSERT_TRUE(ended) << output;
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output;
    EXPECT_EQ(child.exitCode(), 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test."), std::string::npos) << output;
}

} // namespace
