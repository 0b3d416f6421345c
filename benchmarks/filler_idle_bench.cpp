// CPU of the filler screen running its slideshow and news line, beside a bare QLabel moving the
// same news line, in the same run, each on a real X server (Xvfb) of its own:
//
//   FillerScreen         a host process of this program's own (Ombrix starts the filler only on
//                        a click in its entrance): it registers filler.dll from a program folder
//                        staged from the built programs, creates Project1.flr through the
//                        plug-in host and calls its main, as Ombrix does. The screen fetches its
//                        pictures and news page from the sample sites on loopback; sound.mp3 is
//                        a greeting sound, which fails at once where there is no sound server.
//                        The clock stands at 14:20, clear of the bulletin of minute 00 (nothing
//                        is spoken, no speech module loads) and of the reloads of minutes 10 and
//                        15.
//   BareQLabel/NewsLine  this program itself: a window of the news strip's size with one QLabel
//                        in the screen's font and colours, showing the line the screen builds
//                        from the sample news page, moved 10 twips to the left by a 10 ms QTimer.
//
// Each program settles first (start-up, the screen's load), then its CPU time (user + system,
// all threads, from /proc/<pid>/stat) and its X server's are read over the measured window:
// 30 s, or OMBRIX_BENCH_SECONDS. The screen's first picture slides away 20 s after its load, so
// a 30 s window holds one slide. Counters: cpu_pct and xvfb_cpu_pct in percent of one core; for
// the screen, news (1 when the news page was served) and pictures (how many were served, of 4).
// The program folder is the build's (../program-folder beside this program's folder) unless
// OMBRIX_PROGRAM_DIR names it.
//
//   cmake --build build --target bench_filler_idle_bench && build/bin/bench_filler_idle_bench
#include "common/settings.h"
#include "common/sites.h"
#include "common/windows.h"
#include "platform/codepage.h"
#include "platform/folders.h"
#include "platform/pluginhost.h"
#include "plugins/filler/filler_logic.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <unistd.h>

namespace {

const char* const kFillerHostFlag = "--filler-host";
const char* const kBareLabelFlag = "--bare-label";
const QString kFillerProgId = QStringLiteral("Project1.flr");
const QString kSitesFolder = QStringLiteral(OMBRIX_SOURCE_DIR "/tests/sites");
const QString kNewsPage = QStringLiteral("/mobilenews/i-mode/free/sougou.html");
const QStringList kPictures = {
    QStringLiteral("/weatherservice/Public/cts0004/weather/tyhn/graph/tyhn05a.gif"),
    QStringLiteral("/weatherservice/Public/cts0004/weather/tyhn/graph/tyhn05f.gif"),
    QStringLiteral("/weatherimage/cww/image/amedas-wind-zenkoku.jpg"),
    QStringLiteral("/weatherimage/cww/image/amedas-rain-zenkoku.jpg"),
};

// The screen's news strip and its line, in twips.
constexpr int kStripWidth = 7695;
constexpr int kStripHeight = 855;
constexpr int kLineStart = 7080;
constexpr int kLineTop = 240;
constexpr int kLineWrap = -50000;

QString selfPath() {
    return QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
}

QString builtProgramFolder() {
    const QString set = qEnvironmentVariable("OMBRIX_PROGRAM_DIR");
    if (!set.isEmpty())
        return set;
    return QDir::cleanPath(QFileInfo(selfPath()).absolutePath() + QStringLiteral("/../program-folder"));
}

int measuredSeconds() {
    bool ok = false;
    const int set = qEnvironmentVariableIntValue("OMBRIX_BENCH_SECONDS", &ok);
    return ok && set > 0 ? set : 30;
}

// ---- The two measured programs ----

// What Ombrix's start of the filler does, alone in a process: the object goes at once, its
// window lives on.
int runFillerHost(int argc, char** argv) {
    QApplication app(argc, argv);
    if (!platform::plugins::registerServer(platform::inProgramFolder(QStringLiteral("\\filler.dll"))))
        return 2;
    QString error;
    std::unique_ptr<platform::plugins::PluginObject> filler = platform::plugins::createObject(kFillerProgId, &error);
    if (!filler) {
        qWarning().noquote() << error;
        return 3;
    }
    filler->main();
    filler.reset();
    return app.exec();
}

QFont screenFont() {
    QFont font;
    font.setFamilies({QStringLiteral("Noto Sans CJK JP")});
    font.setPointSizeF(20.25);
    return font;
}

int runBareLabel(int argc, char** argv, const QString& text) {
    QApplication app(argc, argv);
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.setFixedSize(common::twipsToPixels(kStripWidth), common::twipsToPixels(kStripHeight));
    QPalette black = window.palette();
    black.setColor(QPalette::Window, Qt::black);
    window.setPalette(black);
    window.setAutoFillBackground(true);

    QLabel label(text, &window);
    label.setTextFormat(Qt::PlainText);
    label.setFont(screenFont());
    QPalette white = label.palette();
    white.setColor(QPalette::WindowText, Qt::white);
    label.setPalette(white);
    label.adjustSize();

    int left = kLineStart;
    const auto place = [&] { label.move(common::twipsToPixels(left), common::twipsToPixels(kLineTop)); };
    place();
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &label, [&] {
        left = left < kLineWrap ? kStripWidth : left - 10;
        place();
    });
    timer.start(10);
    window.show();
    return app.exec();
}

// The line the screen builds from the sample news page.
QString newsLine() {
    QFile page(kSitesFolder + QStringLiteral("/www") + kNewsPage);
    if (!page.open(QIODevice::ReadOnly))
        return {};
    return filler::newsLine(platform::codepage::fromCp932(page.readAll()));
}

// ---- Processes ----

// User + system time of a running process, all its threads, in seconds.
std::optional<double> cpuSeconds(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray line = stat.readAll();
    // The command name may hold spaces and parentheses; the fields follow its last ')'.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    // utime and stime are fields 14 and 15 of the line, 12 and 13 after the name.
    if (fields.size() < 13)
        return std::nullopt;
    return double(fields[11].toLongLong() + fields[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

void stopProcess(QProcess& process) {
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

// An X server of its own on a display number it picks itself (-displayfd), stopped on destruction.
class Xvfb {
public:
    Xvfb() {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        fcntl(fds[0], F_SETFD, FD_CLOEXEC);
        process_.setStandardOutputFile(QProcess::nullDevice());
        process_.setStandardErrorFile(QProcess::nullDevice());
        // The write end is inherited by the server alone: it is closed here as soon as it started.
        process_.start(QStringLiteral("Xvfb"),
                       {QStringLiteral("-displayfd"), QString::number(fds[1]), QStringLiteral("-screen"),
                        QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp")});
        const bool started = process_.waitForStarted(5000);
        close(fds[1]);
        if (started) {
            pollfd wait{fds[0], POLLIN, 0};
            QByteArray number;
            char c = 0;
            while (poll(&wait, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
                number += c;
            if (!number.isEmpty())
                display_ = QStringLiteral(":") + QString::fromLatin1(number);
        }
        close(fds[0]);
    }
    ~Xvfb() { stopProcess(process_); }
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    bool isRunning() const { return !display_.isEmpty(); }
    QString display() const { return display_; }
    qint64 pid() const { return process_.processId(); }

private:
    QProcess process_;
    QString display_;
};

// The sample sites' HTTP server (tests/sites/server.py) on a free loopback port.
class SampleSite {
public:
    explicit SampleSite(const QString& workFolder) : log_(workFolder + QStringLiteral("/http.log")) {
        const QString portFile = workFolder + QStringLiteral("/http.port");
        process_.setStandardOutputFile(QProcess::nullDevice());
        process_.setStandardErrorFile(QProcess::nullDevice());
        process_.start(QStringLiteral("/usr/bin/python3"),
                       {kSitesFolder + QStringLiteral("/server.py"), QStringLiteral("--root"),
                        kSitesFolder + QStringLiteral("/www"), QStringLiteral("--port"), QStringLiteral("0"),
                        QStringLiteral("--port-file"), portFile, QStringLiteral("--log"), log_,
                        QStringLiteral("--exit-with-parent")});
        if (!process_.waitForStarted(5000))
            return;
        for (int waited = 0; waited < 10000 && port_ == 0; waited += 50) {
            QFile file(portFile);
            if (file.open(QIODevice::ReadOnly))
                port_ = file.readAll().trimmed().toInt();
            // Doubles as the pause between looks, and ends early when the server gives up.
            if (port_ == 0 && process_.waitForFinished(50))
                return;
        }
    }
    ~SampleSite() { stopProcess(process_); }
    SampleSite(const SampleSite&) = delete;
    SampleSite& operator=(const SampleSite&) = delete;

    int port() const { return port_; }
    bool served(const QString& path) const {
        QFile file(log_);
        return file.open(QIODevice::ReadOnly) && file.readAll().contains(("GET " + path + " 200").toUtf8());
    }

private:
    QProcess process_;
    QString log_;
    int port_ = 0;
};

QProcessEnvironment displayEnvironment(const Xvfb& x) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), x.display());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return env;
}

struct Idle {
    double seconds = 0;
    double cpuPercent = 0;
    double xserverPercent = 0;
};

// Waits `settleMs`, then reads the CPU time of the program and of its X server over the
// measured window. Nothing when the program ended before the window closed.
std::optional<Idle> measureIdle(QProcess& program, const Xvfb& x, int settleMs) {
    if (program.waitForFinished(settleMs))
        return std::nullopt;
    const auto programBefore = cpuSeconds(program.processId());
    const auto xBefore = cpuSeconds(x.pid());
    const auto begin = std::chrono::steady_clock::now();
    QThread::sleep(measuredSeconds());
    const auto programAfter = cpuSeconds(program.processId());
    const auto xAfter = cpuSeconds(x.pid());
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    if (!programBefore || !programAfter || !xBefore || !xAfter || program.waitForFinished(0))
        return std::nullopt;
    return Idle{wall, 100.0 * (*programAfter - *programBefore) / wall, 100.0 * (*xAfter - *xBefore) / wall};
}

void report(benchmark::State& state, const Idle& idle) {
    state.SetIterationTime(idle.seconds);
    state.counters["cpu_pct"] = idle.cpuPercent;
    state.counters["xvfb_cpu_pct"] = idle.xserverPercent;
}

bool isElf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(4) == QByteArray("\x7f"
                                                                        "ELF",
                                                                        4);
}

// A program folder of the built programs and libraries and a music file, and nothing else: no
// settings or pictures that a staged run left in the build's folder.
bool stageProgramFolder(const QString& built, const QString& folder) {
    if (!QDir().mkpath(folder))
        return false;
    for (const QString& name : QDir(built).entryList(QDir::Files)) {
        const QString source = built + QLatin1Char('/') + name;
        if (!isElf(source))
            continue;
        if (!QFile::copy(source, folder + QLatin1Char('/') + name))
            return false;
        QFile::setPermissions(folder + QLatin1Char('/') + name, QFile::permissions(source));
    }
    // Ombrix starts the filler only once its music is in the program folder.
    return QFile::copy(QStringLiteral(OMBRIX_SOURCE_DIR "/assets/sounds/Afternoon.mp3"),
                       folder + QStringLiteral("/sound.mp3"));
}

// ---- Benchmarks ----

void FillerScreen(benchmark::State& state) {
    const QString built = builtProgramFolder();
    if (!QFileInfo(built + QStringLiteral("/filler.dll")).isFile()) {
        state.SkipWithError("filler.dll not built");
        return;
    }
    for (auto _ : state) {
        QTemporaryDir work;
        const QString folder = work.filePath(QStringLiteral("program"));
        if (!work.isValid() || !stageProgramFolder(built, folder)) {
            state.SkipWithError("cannot stage the program folder");
            return;
        }
        SampleSite site(work.path());
        if (site.port() == 0) {
            state.SkipWithError("the sample site did not start");
            return;
        }
        using common::sites::Role;
        const QString sitesIni = folder + QStringLiteral("/Sites.ini");
        const QString siteBase = QStringLiteral("http://127.0.0.1:%1/").arg(site.port());
        for (int r = int(Role::TyphoonInfo); r <= int(Role::MakerWebSpace); ++r)
            if (Role(r) != Role::MakerFtp)
                WriteIniString(QStringLiteral("Sites"), common::sites::roleName(Role(r)),
                               siteBase + common::sites::roleName(Role(r)) + QLatin1Char('/'), sitesIni);
        WriteIniString(QStringLiteral("Typhoon"), QStringLiteral("Number"), QStringLiteral("5"),
                       folder + QStringLiteral("/Typhoon.ini"));

        Xvfb x;
        if (!x.isRunning()) {
            state.SkipWithError("Xvfb did not start");
            return;
        }
        QProcessEnvironment env = displayEnvironment(x);
        env.insert(QStringLiteral("OMBRIX_PROGRAM_FOLDER"), folder);
        env.insert(QStringLiteral("OMBRIX_REGISTRY"), work.filePath(QStringLiteral("registry.json")));
        env.insert(QStringLiteral("OMBRIX_DRIVE_C"), work.filePath(QStringLiteral("drive_c")));
        env.insert(QStringLiteral("OMBRIX_MESSAGE_LOG"), work.filePath(QStringLiteral("messages.log")));
        env.insert(QStringLiteral("OMBRIX_CLOCK"), QStringLiteral("2024-09-01T14:20:00"));

        QProcess program;
        program.setProcessEnvironment(env);
        program.setStandardOutputFile(QProcess::nullDevice());
        program.setStandardErrorFile(work.filePath(QStringLiteral("filler.err")));
        program.start(selfPath(), {QString::fromLatin1(kFillerHostFlag)});
        if (!program.waitForStarted(10000)) {
            state.SkipWithError("the filler host did not start");
            return;
        }
        const std::optional<Idle> idle = measureIdle(program, x, 5000);
        stopProcess(program);
        if (!idle) {
            state.SkipWithError("the filler host ended before the measurement did");
            return;
        }
        report(state, *idle);
        state.counters["news"] = site.served(kNewsPage) ? 1 : 0;
        int pictures = 0;
        for (const QString& path : kPictures)
            pictures += site.served(path) ? 1 : 0;
        state.counters["pictures"] = pictures;
    }
}

void BareQLabel_NewsLine(benchmark::State& state) {
    const QString text = newsLine();
    if (text.isEmpty()) {
        state.SkipWithError("no news line for the label");
        return;
    }
    for (auto _ : state) {
        Xvfb x;
        if (!x.isRunning()) {
            state.SkipWithError("Xvfb did not start");
            return;
        }
        QProcess program;
        program.setProcessEnvironment(displayEnvironment(x));
        program.setStandardOutputFile(QProcess::nullDevice());
        program.setStandardErrorFile(QProcess::nullDevice());
        program.start(selfPath(), {QString::fromLatin1(kBareLabelFlag), text});
        if (!program.waitForStarted(10000)) {
            state.SkipWithError("the bare label program did not start");
            return;
        }
        const std::optional<Idle> idle = measureIdle(program, x, 3000);
        stopProcess(program);
        if (!idle) {
            state.SkipWithError("the bare label program ended before the measurement did");
            return;
        }
        report(state, *idle);
    }
    state.counters["chars"] = double(text.size());
}

BENCHMARK(FillerScreen)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BareQLabel_NewsLine)->Name("BareQLabel/NewsLine")->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && qstrcmp(argv[1], kFillerHostFlag) == 0)
        return runFillerHost(argc, argv);
    if (argc > 2 && qstrcmp(argv[1], kBareLabelFlag) == 0)
        return runBareLabel(argc, argv, QString::fromLocal8Bit(argv[2]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
