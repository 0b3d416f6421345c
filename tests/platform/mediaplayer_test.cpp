// The real player: MP3 played by the sound helper through the sound server, the Qt player where
// the helper cannot play it, and one end for every open, whatever the file and the machine.
#include "platform/mediaplayer.h"
#include "platform/soundhelper/exitcodes.h"
#include "platform/testing/mediaplayer.h"

#include "tests/support/installed.h"
#include "tests/support/pulse_server.h"
#include "tests/support/temp_program_folder.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QString kSounds = QStringLiteral(OMBRIX_SOURCE_DIR "/assets/sounds/");
const QString kHelper = QStringLiteral(OMBRIX_SOUND_HELPER);
// Longer than Bye.mp3 (2.9 s of sound) takes to play through the test server's null sink: up to
// about 5 s.
constexpr int kLongerThanTheSoundMs = 6500;

// Runs the event loop until the count moves or a generous bound passes.
void waitForEnd(const int& count, int boundMs) {
    QEventLoop loop;
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
    bound.start(boundMs);
    while (count == 0 && bound.isActive())
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
}

// Runs the event loop until the condition holds or the bound passes.
bool waitUntil(const std::function<bool()>& condition, int boundMs = 20000) {
    QDeadlineTimer bound(boundMs);
    while (!condition() && !bound.hasExpired()) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    return condition();
}

// The sound helpers this process has started and not reaped yet (a zombie counts).
QList<int> soundHelpers() {
    QList<int> found;
    const QByteArray self = QByteArray::number(QCoreApplication::applicationPid());
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ..."
        const QByteArray text = stat.readAll();
        const qsizetype open = text.indexOf('('), close = text.lastIndexOf(')');
        if (open < 0 || close < open)
            continue;
        if (text.mid(open + 1, close - open - 1) == "ombrix-sound" && text.mid(close + 2).split(' ').value(1) == self)
            found.append(pid.toInt());
    }
    return found;
}

bool mapped(const char* library) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}

// Points the process at a sound server for the scope, and back at none after it.
class ScopedPulseServer {
public:
    explicit ScopedPulseServer(const QByteArray& address) { qputenv("PULSE_SERVER", address); }
    ~ScopedPulseServer() { qunsetenv("PULSE_SERVER"); }
};

using testing_support::PulseServer;

// How the helper ends, told by its exit code; its input ending (the caller closed it or died)
// stops it like "stop".
TEST(SoundHelper, ExitCodeSaysHowItEnded) {
    PulseServer server;
    ASSERT_TRUE(server.ready()) << server.error().toStdString();
    QTemporaryDir folder;
    const QString garbage = folder.filePath(QStringLiteral("Garbage.mp3"));
    ASSERT_TRUE(testing_support::writeBytes(garbage, QByteArray(4096, 'x')));
    const QByteArray nowhere = "unix:" + QFile::encodeName(folder.filePath(QStringLiteral("none")));
    const bool device =
        !QDir(QStringLiteral("/dev/snd")).entryList({QStringLiteral("pcmC*D*p")}, QDir::System).isEmpty();

    struct Case {
        const char* what;
        QString file;
        QByteArray server;
        QByteArray input;
        bool closeInput;
        int code;
    } cases[] = {
        {"played to its end", kSounds + QStringLiteral("Bye.mp3"), server.address(), {}, false, soundhelper::kPlayed},
        {"no MP3", garbage, server.address(), {}, false, soundhelper::kHandOver},
        {"no server",
         kSounds + QStringLiteral("Bye.mp3"),
         nowhere,
         {},
         false,
         device ? soundhelper::kHandOver : soundhelper::kUnplayable},
        {"told to stop", kSounds + QStringLiteral("Bye.mp3"), server.address(), "pause\nstop\n", false,
         soundhelper::kStopped},
        {"input ended while paused", kSounds + QStringLiteral("Bye.mp3"), server.address(), "pause\n", true,
         soundhelper::kStopped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QProcess helper;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PULSE_SERVER"), QString::fromUtf8(c.server));
        helper.setProcessEnvironment(env);
        helper.start(kHelper, {c.file});
        ASSERT_TRUE(helper.waitForStarted());
        helper.write(c.input);
        if (c.closeInput)
            helper.closeWriteChannel();
        ASSERT_TRUE(helper.waitForFinished(20000));
        EXPECT_EQ(helper.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(helper.exitCode(), c.code);
    }
}

// Every open ends once, after open() has returned; the MP3 is played by the helper, so the
// process maps neither Qt Multimedia nor the decoder nor the sound server's client, while a
// file the decoder refuses still ends through the Qt player.
TEST(PulseMediaPlayer, EveryOpenEndsOnceAfterOpenReturns) {
    PulseServer server;
    ASSERT_TRUE(server.ready()) << server.error().toStdString();
    ScopedPulseServer use(server.address());
    testing_support::TempProgramFolder folder;
    ASSERT_TRUE(testing_support::writeBytes(folder.file("\\Garbage.mp3"), QByteArray(4096, 'x')));

    struct Case {
        QString file;
        bool leavesTheProcessLight;
    } cases[] = {
        {kSounds + QStringLiteral("bye.MP3"), true}, // opened without regard to case
        {folder.file("\\Missing.mp3"), true},
        {folder.file("\\garbage.MP3"), false},
    };
    platform::PulseMediaPlayer player;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        int ended = 0;
        auto connection = QObject::connect(&player, &platform::MediaPlayer::playbackEnded, [&] { ++ended; });
        player.open(c.file);
        EXPECT_EQ(ended, 0);
        EXPECT_EQ(player.fileName(), c.file);
        waitForEnd(ended, 20000);
        EXPECT_EQ(ended, 1);
        EXPECT_TRUE(soundHelpers().isEmpty());
        if (c.leavesTheProcessLight) {
            for (const char* library : {"libQt6Multimedia", "libpulse", "libmpg123"})
                EXPECT_FALSE(mapped(library)) << library;
        }
        QObject::disconnect(connection);
    }
}

// Pause holds the helper's sound past its length and play resumes it; stop and the player's
// end take the helper with them, without the event.
TEST(PulseMediaPlayer, PauseStopAndTheEndReachTheHelper) {
    PulseServer server;
    ASSERT_TRUE(server.ready()) << server.error().toStdString();
    ScopedPulseServer use(server.address());
    int ended = 0;
    {
        platform::PulseMediaPlayer player;
        QObject::connect(&player, &platform::MediaPlayer::playbackEnded, [&] { ++ended; });

        player.open(kSounds + QStringLiteral("Bye.mp3"));
        player.pause();
        waitForEnd(ended, kLongerThanTheSoundMs);
        EXPECT_EQ(ended, 0);
        EXPECT_EQ(soundHelpers().size(), 1);
        player.play();
        waitForEnd(ended, 20000);
        EXPECT_EQ(ended, 1);
        EXPECT_TRUE(soundHelpers().isEmpty());

        player.open(kSounds + QStringLiteral("Night.mp3"));
        player.pause();
        ASSERT_TRUE(waitUntil([] { return soundHelpers().size() == 1; }));
        player.stop();
        EXPECT_TRUE(soundHelpers().isEmpty());
        QCoreApplication::processEvents();
        EXPECT_EQ(ended, 1);
        // play() after stop() starts the sound again; a second open() while it plays replaces it.
        player.play();
        ASSERT_TRUE(waitUntil([] { return soundHelpers().size() == 1; }));
        const int replaced = soundHelpers().value(0);
        player.pause();
        player.open(kSounds + QStringLiteral("Morning.mp3"));
        player.pause();
        EXPECT_FALSE(soundHelpers().contains(replaced));
        ASSERT_TRUE(waitUntil([] { return soundHelpers().size() == 1; }));
    }
    EXPECT_TRUE(soundHelpers().isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(ended, 1);
}

TEST(PulseMediaPlayer, PlayAfterTheEndPlaysAgainWithoutASecondEvent) {
    PulseServer server;
    ASSERT_TRUE(server.ready()) << server.error().toStdString();
    ScopedPulseServer use(server.address());
    platform::PulseMediaPlayer player;
    int ended = 0;
    QObject::connect(&player, &platform::MediaPlayer::playbackEnded, [&] { ++ended; });

    player.open(kSounds + QStringLiteral("Bye.mp3"));
    waitForEnd(ended, 20000);
    EXPECT_EQ(ended, 1);
    player.play();
    ASSERT_TRUE(waitUntil([] { return soundHelpers().size() == 1; }));
    ASSERT_TRUE(waitUntil([] { return soundHelpers().isEmpty(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(ended, 1);
}

// Without its helper the player still sounds: the Qt player takes the file.
TEST(PulseMediaPlayer, MissingHelperHandsOverToTheQtPlayer) {
    PulseServer server;
    ASSERT_TRUE(server.ready()) << server.error().toStdString();
    ScopedPulseServer use(server.address());
    QTemporaryDir empty;
    platform::PulseMediaPlayer player(nullptr, empty.filePath(QStringLiteral("ombrix-sound")));
    int ended = 0;
    QObject::connect(&player, &platform::MediaPlayer::playbackEnded, [&] { ++ended; });
    player.open(kSounds + QStringLiteral("Bye.mp3"));
    EXPECT_EQ(ended, 0);
    waitForEnd(ended, 20000);
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(mapped("libQt6Multimedia"));
}

// Where no server answers, the Qt player takes the file if a device could play it; with no
// device at all the sound counts as played without loading the media framework.
TEST(PulseMediaPlayer, EndsOnceWhereNoServerAnswers) {
    QTemporaryDir nowhere;
    ScopedPulseServer use("unix:" + QFile::encodeName(nowhere.filePath(QStringLiteral("none"))));
    const bool loadedBefore = mapped("libQt6Multimedia");
    platform::PulseMediaPlayer player;
    int ended = 0, failed = 0;
    QObject::connect(&player, &platform::MediaPlayer::playbackEnded, [&] { ++ended; });
    QObject::connect(&player, &platform::MediaPlayer::playbackFailed, [&] { ++failed; });
    player.open(kSounds + QStringLiteral("Bye.mp3"));
    EXPECT_EQ(ended, 0);
    waitForEnd(ended, 20000);
    EXPECT_EQ(ended, 1);
    if (!loadedBefore &&
        QDir(QStringLiteral("/dev/snd")).entryList({QStringLiteral("pcmC*D*p")}, QDir::System).isEmpty()) {
        EXPECT_EQ(failed, 1);
        EXPECT_FALSE(mapped("libQt6Multimedia"));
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
    EXPECT_NE(dynamic_cast<platform::PulseMediaPlayer*>(player.get()), nullptr);
}

} // namespace
