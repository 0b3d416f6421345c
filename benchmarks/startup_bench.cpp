// Start-up to the tray and resident memory idle in the tray: Ombrix.exe as the user sees it,
// Ombrix.exe with its splash timers and pacing at zero (only the work), and a minimal Qt
// Widgets program that shows a tray icon, all in the same run.
//
// The offscreen platform has no tray host, so the clock stops when the program requests its
// icon (QSystemTrayIcon::show): Ombrix announces it on the log category "ombrix.tray", the
// minimal program prints the same line. Each start is a fresh process in a fresh program folder
// holding the greeting sounds. Ombrix.exe is looked up beside the build's bin folder
// (../program-folder/Ombrix.exe) unless OMBRIX_EXE names it.
//
//   cmake --build build --target Ombrix bench_startup_bench && build/bin/bench_startup_bench
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QPixmap>
#include <QProcess>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QThread>
#include <chrono>
#include <cstdio>

namespace {

const char* const kMinimalFlag = "--minimal-tray";
const QByteArray kMarker = "tray icon requested";

int runMinimalTray(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QPixmap picture(32, 32);
    picture.fill(Qt::red);
    QSystemTrayIcon icon{QIcon(picture)};
    icon.setToolTip(QStringLiteral("minimal"));
    std::fprintf(stderr, "%s\n", kMarker.constData());
    std::fflush(stderr);
    icon.show();
    return app.exec();
}

QString selfPath() {
    return QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
}

QString ombrixPath() {
    const QString set = qEnvironmentVariable("OMBRIX_EXE");
    if (!set.isEmpty())
        return set;
    return QDir::cleanPath(QFileInfo(selfPath()).absolutePath() + QStringLiteral("/../program-folder/Ombrix.exe"));
}

qint64 residentKiB(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

struct Launch {
    QString program;
    QStringList arguments;
    bool paced = true;
};

void measure(benchmark::State& state, const Launch& launch) {
    if (!QFileInfo(launch.program).isExecutable()) {
        state.SkipWithError("program not built");
        return;
    }
    const QString sounds = QFileInfo(ombrixPath()).absolutePath();
    double rssTotal = 0;
    int samples = 0;
    for (auto _ : state) {
        QTemporaryDir folder;
        for (const char* name : {"Morning.mp3", "Afternoon.mp3", "Evening.mp3", "Night.mp3", "Bye.mp3"})
            QFile::copy(sounds + QLatin1Char('/') + QLatin1String(name), folder.filePath(QLatin1String(name)));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QT_LOGGING_RULES", "ombrix.tray.info=true");
        env.insert("OMBRIX_PROGRAM_FOLDER", folder.path());
        env.insert("OMBRIX_REGISTRY", folder.filePath("registry.json"));
        env.insert("OMBRIX_DRIVE_C", folder.filePath("drive_c"));
        env.insert("OMBRIX_PACING", launch.paced ? "1" : "0");

        QProcess process;
        process.setProcessEnvironment(env);
        process.setReadChannel(QProcess::StandardError);
        const auto begin = std::chrono::steady_clock::now();
        process.start(launch.program, launch.arguments);
        QByteArray seen;
        while (!seen.contains(kMarker) && process.waitForReadyRead(30000))
            seen += process.readAllStandardError();
        const auto end = std::chrono::steady_clock::now();
        if (!seen.contains(kMarker)) {
            state.SkipWithError("the program never requested its tray icon");
            process.kill();
            process.waitForFinished();
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - begin).count());

        // Idle in the tray: let the start-up settle, then read what stays resident.
        QThread::msleep(1500);
        rssTotal += double(residentKiB(process.processId()));
        ++samples;
        process.kill();
        process.waitForFinished();
    }
    if (samples)
        state.counters["rss_MiB"] = rssTotal / samples / 1024.0;
}

void BM_OmbrixAsTheUserSeesIt(benchmark::State& state) {
    measure(state, {ombrixPath(), {}, true});
}

void BM_OmbrixWorkOnly(benchmark::State& state) {
    measure(state, {ombrixPath(), {}, false});
}

void BM_MinimalQtTray(benchmark::State& state) {
    measure(state, {selfPath(), {QString::fromLatin1(kMinimalFlag)}, true});
}

BENCHMARK(BM_OmbrixAsTheUserSeesIt)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OmbrixWorkOnly)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MinimalQtTray)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && qstrcmp(argv[1], kMinimalFlag) == 0)
        return runMinimalTray(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
