// The real player reports an end for every open, whatever the file and the machine.
#include "platform/mediaplayer.h"
#include "platform/testing/mediaplayer.h"

#include "tests/support/installed.h"
#include "tests/support/temp_program_folder.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Runs the event loop until the count moves or a generous bound passes.
void waitForEnd(const int& count, int boundMs) {
    QEventLoop loop;
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
    bound.start(boundMs);
    while (count == 0 && bound.isActive())
        loop.processEvents(QEventLoop::WaitForMoreEvents);
}

TEST(QtMediaPlayer, EveryOpenEndsOnceAfterOpenReturns) {
    testing_support::TempProgramFolder folder;
    ASSERT_TRUE(testing_support::writeBytes(folder.file("\\Garbage.mp3"), QByteArray(4096, 'x')));

    const QString cases[] = {
        folder.file("\\Missing.mp3"),
        folder.file("\\garbage.MP3"), // opened without regard to case
        QStringLiteral(OMBRIX_SOURCE_DIR "/assets/sounds/Bye.mp3"),
    };
    platform::QtMediaPlayer player;
    for (const QString& file : cases) {
        SCOPED_TRACE(file.toStdString());
        int ended = 0;
        auto connection = QObject::connect(&player, &platform::MediaPlayer::playbackEnded, [&] { ++ended; });
        player.open(file);
        EXPECT_EQ(ended, 0);
        EXPECT_EQ(player.fileName(), file);
        waitForEnd(ended, 20000);
        QCoreApplication::processEvents();
        EXPECT_EQ(ended, 1);
        QObject::disconnect(connection);
    }
}

TEST(MediaPlayerFactory, TestsCanInstallTheirOwnPlayer) {
    {
        testing_support::ScopedInstall<platform::MediaPlayerFactory> fake(
            [](QObject* parent) { return std::make_unique<platform::FakeMediaPlayer>(parent); });
        auto player = platform::createMediaPlayer();
        EXPECT_NE(dynamic_cast<platform::FakeMediaPlayer*>(player.get()), nullptr);
    }
    auto player = platform::createMediaPlayer();
    EXPECT_NE(dynamic_cast<platform::QtMediaPlayer*>(player.get()), nullptr);
}

} // namespace
