// The real player: MP3 through the sound server without the media framework, the Qt player
// where no server answers, and one end for every open, whatever the file and the machine.
#include "platform/mediaplayer.h"
#include "platform/mp3decoder.h"
#include "platform/testing/mediaplayer.h"

#include "tests/support/installed.h"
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
#include <gtest/gtest.h>

namespace {

const QString kSounds = QStringLiteral(OMBRIX_SOURCE_DIR "/assets/sounds/");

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

// A PulseAudio server of the test's own with a null sink, on a private runtime folder.
class PulseServer {
public:
    PulseServer() {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        if (program.isEmpty() || !runtime_.isValid())
            return;
        socket_ = runtime_.filePath(QStringLiteral("native"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
        env.insert(QStringLiteral("HOME"), runtime_.path());
        server_.setProcessEnvironment(env);
        server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server_.start(program,
                      {QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"), QStringLiteral("-n"),
                       QStringLiteral("--use-pid-file=no"), QStringLiteral("--log-level=error"),
                       QStringLiteral("--load=module-null-sink"),
                       QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") + socket_});
        if (!server_.waitForStarted())
            return;
        QDeadlineTimer bound(20000);
        while (!QFileInfo::exists(socket_) && !bound.hasExpired() && server_.state() == QProcess::Running)
            QThread::msleep(20);
        ready_ = QFileInfo::exists(socket_);
    }
    ~PulseServer() {
        server_.kill();
        server_.waitForFinished();
    }
    bool ready() const { return ready_; }
    QByteArray address() const { return "unix:" + QFile::encodeName(socket_); }

private:
    QTemporaryDir runtime_;
    QProcess server_;
    QString socket_;
    bool ready_ = false;
};

TEST(Mp3Decoder, DecodesTheSoundsAndRefusesWhatIsNoMp3) {
    for (const char* name : {"Morning.mp3", "Afternoon.mp3", "Evening.mp3", "Night.mp3", "Bye.mp3"}) {
        SCOPED_TRACE(name);
        platform::Mp3Decoder decoder;
        ASSERT_TRUE(decoder.open(kSounds + QLatin1String(name)));
        EXPECT_GE(decoder.rate(), 8000);
        EXPECT_TRUE(decoder.channels() == 1 || decoder.channels() == 2);
        qint64 bytes = 0, loudest = 0;
        char buffer[4096];
        while (const qsizetype size = decoder.read(buffer, sizeof buffer)) {
            ASSERT_EQ(size % (2 * decoder.channels()), 0);
            bytes += size;
            for (qsizetype i = 0; i + 1 < size; i += 2)
                loudest = std::max<qint64>(loudest, std::abs(*reinterpret_cast<const int16_t*>(buffer + i)));
        }
        const double seconds = double(bytes) / (2.0 * decoder.channels() * decoder.rate());
        EXPECT_GT(seconds, 0.2);
        EXPECT_LT(seconds, 10.0);
        EXPECT_GT(loudest, 1000) << "a sound, not silence";
    }

    testing_support::TempProgramFolder folder;
    QByteArray cut = QByteArray(4096, 'x');
    ASSERT_TRUE(testing_support::writeBytes(folder.file("\\Garbage.mp3"), cut));
    ASSERT_TRUE(testing_support::writeBytes(folder.file("\\Empty.mp3"), QByteArray()));
    for (const char* name : {"\\Garbage.mp3", "\\Empty.mp3", "\\Missing.mp3"}) {
        SCOPED_TRACE(name);
        platform::Mp3Decoder decoder;
        EXPECT_FALSE(decoder.open(folder.file(name)));
        char buffer[64];
        EXPECT_EQ(decoder.read(buffer, sizeof buffer), 0);
    }
}

// Every open ends once, after open() has returned; the MP3 goes through the server and never
// loads Qt Multimedia, while a file the decoder refuses still ends through the Qt player.
TEST(PulseMediaPlayer, EveryOpenEndsOnceAfterOpenReturns) {
    PulseServer server;
    if (!server.ready())
        GTEST_SKIP() << "no pulseaudio here";
    ScopedPulseServer use(server.address());
    testing_support::TempProgramFolder folder;
    ASSERT_TRUE(testing_support::writeBytes(folder.file("\\Garbage.mp3"), QByteArray(4096, 'x')));

    struct Case {
        QString file;
        bool leavesQtMultimediaUnloaded;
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
        if (c.leavesQtMultimediaUnloaded)
            EXPECT_FALSE(mapped("libQt6Multimedia"));
        QObject::disconnect(connection);
    }
}

TEST(PulseMediaPlayer, StopEndsWithoutTheEventAndPlayStartsAgain) {
    PulseServer server;
    if (!server.ready())
        GTEST_SKIP() << "no pulseaudio here";
    ScopedPulseServer use(server.address());
    platform::PulseMediaPlayer player;
    int ended = 0;
    QObject::connect(&player, &platform::MediaPlayer::playbackEnded, [&] { ++ended; });

    player.open(kSounds + QStringLiteral("Bye.mp3"));
    player.pause();
    player.play();
    player.stop();
    player.play();
    waitForEnd(ended, 20000);
    EXPECT_EQ(ended, 1);
    // A play() after the end plays the sound again but the open has had its one event.
    player.play();
    player.open(kSounds + QStringLiteral("Night.mp3"));
    waitForEnd(ended = 0, 20000);
    EXPECT_EQ(ended, 1);
}

// Where no server answers, the Qt player takes the file if a device could play it; with no
// device at all the sound counts as played without loading the media framework.
TEST(PulseMediaPlayer, EndsOnceWhereNoServerAnswers) {
    QTemporaryDir nowhere;
    ScopedPulseServer use("unix:" + QFile::encodeName(nowhere.filePath(QStringLiteral("none"))));
    const bool loadedBefore = mapped("libQt6Multimedia");
    platform::PulseMediaPlayer player;
    int ended = 0;
    QObject::connect(&player, &platform::MediaPlayer::playbackEnded, [&] { ++ended; });
    player.open(kSounds + QStringLiteral("Bye.mp3"));
    EXPECT_EQ(ended, 0);
    waitForEnd(ended, 20000);
    EXPECT_EQ(ended, 1);
    if (!loadedBefore &&
        QDir(QStringLiteral("/dev/snd")).entryList({QStringLiteral("pcmC*D*p")}, QDir::System).isEmpty())
        EXPECT_FALSE(mapped("libQt6Multimedia"));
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
