// Idle CPU of Ombrix with the new-style ticker scrolling, beside a bare QLabel moved by a 25 ms
// timer, in the same run, each on a real X server (Xvfb) of its own:
//
//   OmbrixWithTicker     Ombrix.exe in a program folder staged from the built programs and the
//                        greeting sounds alone (nothing a staged run left behind), Ticklume
//                        registered with ombrix-register and [BBS] Show "1", so the tray window
//                        opens the board; its first fetch reads a typhoon page from the sample
//                        sites.
//   OmbrixWithTicker/OneMegabytePage
//                        the same with that page grown to 1 MB, so the board scrolls a line of
//                        hundreds of thousands of characters: its CPU must match the short line's.
//   OmbrixTrayOnly       the same with [BBS] Show "0": what Ombrix costs without the board.
//   BareQLabel/StartText this program itself: a 545 x 54 window with one QLabel that a 25 ms
//                        QTimer moves 2 pixels to the left, in the ticker's font and colour,
//                        showing the board's starting text "台風を調査中・・・".
//   BareQLabel/SameLine  the same label showing the line the board scrolls after that fetch.
//
// Each program settles first (start-up, greeting, the board's first fetch), then its CPU time
// (user + system, all threads, from /proc/<pid>/stat) and its X server's are read over the
// measured window: 30 s, or OMBRIX_BENCH_SECONDS. Counters: cpu_pct and xvfb_cpu_pct in percent
// of one core; for the board, fetched (1 when its first fetch reached the sample site).
// Ombrix.exe is looked up beside the build's bin folder (../program-folder/Ombrix.exe) unless
// OMBRIX_EXE names it; ombrix-register beside this program.
//
//   cmake --build build --target bench_ticker_idle_bench && build/bin/bench_ticker_idle_bench
#include "bench_support.h"

#include "core/settings.h"
#include "core/codepage.h"
#include "ticker_chain.h"
#include "ui_parts.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QProcess>
#include <QTimer>
#include <QWidget>

#include <optional>

namespace {

const char* const kBareLabelFlag = "--bare-label";
const QString kTyphoonNumber = QStringLiteral("18"); // the longest sample bulletin
const QString kStartText = QStringLiteral("台風を調査中・・・");
const QString kSitesFolder = QStringLiteral(OMBRIX_SOURCE_DIR "/tests/sites");

QString ombrixPath() {
    const QString set = qEnvironmentVariable("OMBRIX_EXE");
    if (!set.isEmpty())
        return set;
    return QDir::cleanPath(bench::binFolder() + QStringLiteral("/../program-folder/Ombrix.exe"));
}

// ---- The bare label ----

int runBareLabel(int argc, char** argv, const QString& text) {
    QApplication app(argc, argv);
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.setFixedSize(545, 54);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, Qt::white);
    window.setPalette(palette);
    window.setAutoFillBackground(true);

    QLabel label(text, &window);
    label.setTextFormat(Qt::PlainText);
    label.setFont(BBS::boardFont(20.25));
    QPalette green = label.palette();
    green.setColor(QPalette::WindowText, QColor(0, 255, 0));
    label.setPalette(green);
    label.adjustSize();
    label.move(16, 24);

    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &label, [&] {
        const int left = label.x() - 2;
        label.move(left < -label.width() ? window.width() : left, label.y());
    });
    timer.start(25);
    window.show();
    return app.exec();
}

// The line the board scrolls after its first fetch of the sample page.
QString fetchedLine() {
    QFile page(kSitesFolder + QStringLiteral("/www/typhoon/typ/typ_") + kTyphoonNumber + QStringLiteral(".htm"));
    if (!page.open(QIODevice::ReadOnly))
        return {};
    return BBS::StripTyphoonPageTicker(platform::codepage::fromCp932(page.readAll()), kTyphoonNumber,
                                       BBS::TickerList::T5);
}

// ---- Ombrix in a staged program folder ----

bool copyTree(const QString& from, const QString& to) {
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(source);
        if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !QFile::copy(source, target))
            return false;
        QFile::setPermissions(target, QFile::permissions(source));
    }
    return true;
}

// A program folder of the built programs and libraries and the sounds the build puts beside
// them, and nothing else: no settings, lists or pictures that a staged run left in the build's
// folder.
bool stageProgramFolder(const QString& built, const QString& folder) {
    if (!bench::stageBuiltFiles(built, folder))
        return false;
    const QString sounds = QStringLiteral(OMBRIX_SOURCE_DIR "/assets/sounds");
    for (const QString& name : QDir(sounds).entryList({QStringLiteral("*.mp3")}, QDir::Files))
        if (!QFile::copy(sounds + QLatin1Char('/') + name, folder + QLatin1Char('/') + name))
            return false;
    return true;
}

// The sample sites' pages, with the typhoon page grown to at least `pageBytes` by repeating
// its body when asked.
bool stageSite(const QString& root, qint64 pageBytes) {
    if (!copyTree(kSitesFolder + QStringLiteral("/www"), root))
        return false;
    if (pageBytes == 0)
        return true;
    QFile page(root + QStringLiteral("/typhoon/typ/typ_") + kTyphoonNumber + QStringLiteral(".htm"));
    if (!page.open(QIODevice::ReadOnly))
        return false;
    const QByteArray sample = page.readAll();
    page.close();
    QByteArray grown = sample;
    while (grown.size() < pageBytes)
        grown += sample;
    return page.open(QIODevice::WriteOnly | QIODevice::Truncate) && page.write(grown) == grown.size();
}

void runOmbrix(benchmark::State& state, bool showBoard, qint64 pageBytes = 0) {
    const QString ombrix = ombrixPath();
    const QString registerTool = bench::binFolder() + QStringLiteral("/ombrix-register");
    if (!QFileInfo(ombrix).isExecutable() || !QFileInfo(registerTool).isExecutable()) {
        state.SkipWithError("Ombrix.exe or ombrix-register not built");
        return;
    }
    for (auto _ : state) {
        const bench::StagedRun run(
            [&](const QString& folder) { return stageProgramFolder(QFileInfo(ombrix).absolutePath(), folder); },
            kTyphoonNumber, {}, [&](const QString& siteRoot) { return stageSite(siteRoot, pageBytes); });
        if (!run.ok()) {
            state.SkipWithError(run.error());
            return;
        }
        const QString folder = run.folder();
        const QString typhoonIni = folder + QStringLiteral("/Typhoon.ini");
        WriteIniString(QStringLiteral("BBS"), QStringLiteral("Show"), QLatin1String(showBoard ? "1" : "0"), typhoonIni);
        // Mid-afternoon, clear of the board's minute-10 refresh and the tray's scheduled work.
        QProcessEnvironment env = run.environment(QStringLiteral("2024-09-01T14:20:00"));
        env.insert(QStringLiteral("OMBRIX_PACING"), QStringLiteral("0"));

        if (!bench::registerPlugin(env, folder + QStringLiteral("/Ticklume.dll"))) {
            state.SkipWithError("ombrix-register could not register Ticklume.dll");
            return;
        }

        QProcess program;
        program.setProcessEnvironment(env);
        program.setStandardOutputFile(QProcess::nullDevice());
        program.setStandardErrorFile(run.workFile(QStringLiteral("ombrix.err")));
        program.start(folder + QStringLiteral("/Ombrix.exe"));
        if (!program.waitForStarted(10000)) {
            state.SkipWithError("Ombrix.exe did not start");
            return;
        }
        // The splash, the greeting and the board's first fetch (5 s after it opens) are over by then.
        const std::optional<bench::Idle> idle = bench::measureIdle(program, run.x(), 10000);
        bench::stopProcess(program);
        if (!idle) {
            state.SkipWithError("Ombrix.exe ended before the measurement did");
            return;
        }
        // The board stores its place from its first 10 ms tick on: no place, no board.
        const bool boardOpened =
            !ReadIniString(QStringLiteral("Location"), QStringLiteral("Left"), 256, typhoonIni).isEmpty();
        if (boardOpened != showBoard) {
            state.SkipWithError(showBoard ? "the board never opened" : "the board opened unasked");
            return;
        }
        bench::report(state, *idle);
        if (showBoard)
            state.counters["fetched"] =
                run.site().served(QStringLiteral("/typhoon/typ/typ_") + kTyphoonNumber + QStringLiteral(".htm")) ? 1
                                                                                                                 : 0;
    }
}

void OmbrixWithTicker(benchmark::State& state) {
    runOmbrix(state, true);
}

void OmbrixWithTicker_OneMegabytePage(benchmark::State& state) {
    runOmbrix(state, true, 1 << 20);
}

void OmbrixTrayOnly(benchmark::State& state) {
    runOmbrix(state, false);
}

void runBareLabelProgram(benchmark::State& state, const QString& text) {
    if (text.isEmpty()) {
        state.SkipWithError("no text for the label");
        return;
    }
    bench::runBareLabelProgram(state, {QString::fromLatin1(kBareLabelFlag), text}, text);
}

void BareQLabel_StartText(benchmark::State& state) {
    runBareLabelProgram(state, kStartText);
}

void BareQLabel_SameLine(benchmark::State& state) {
    runBareLabelProgram(state, fetchedLine());
}

BENCHMARK(OmbrixWithTicker)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(OmbrixWithTicker_OneMegabytePage)
    ->Name("OmbrixWithTicker/OneMegabytePage")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK(OmbrixTrayOnly)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BareQLabel_StartText)->Name("BareQLabel/StartText")->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BareQLabel_SameLine)->Name("BareQLabel/SameLine")->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    if (argc > 2 && qstrcmp(argv[1], kBareLabelFlag) == 0)
        return runBareLabel(argc, argv, QString::fromLocal8Bit(argv[2]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
