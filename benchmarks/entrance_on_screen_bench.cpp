// The entrance on screen: the tray menu's item エントランス until the entrance window is mapped
// and exposed, on a real X server (a private Xvfb) with a window manager when one is installed
// (openbox; without it the windows are mapped unmanaged, and the run says so). Everything runs in
// this process as Ombrix.exe runs it: the tray window frmMain with its real tray icon, players
// and menu, in a program folder staged from the built deliverables alone (programs, libraries,
// greeting sounds), with pacing 0 (OMBRIX_PACING=0).
//
//   EntranceOnScreen     the menu action triggered → epp shown, the staged start-up, the
//                        entrance shown → its window exposed. The entrance is unloaded between
//                        iterations, so every one is a first opening with the splash.
//   BareWidgetOnScreen   the baseline: a plain QWidget of the entrance's size and window flags
//                        shown → exposed.
//
// Wall time per iteration (manual time); the counter cpu_ms is this process's CPU time per
// iteration (the X server's and the window manager's are not in it).
//
//   cmake --build build --target bench_entrance_on_screen_bench &&
//   build/bin/bench_entrance_on_screen_bench --benchmark_repetitions=5
//
// Ombrix.exe's folder is looked up beside the build's bin folder (../program-folder) unless
// OMBRIX_PROGRAM_FOLDER names it.
#include "bench_support.h"
#include "tray_program.h"
#include "tests/support/x_server.h"

#include "program/shell/entrance.h"
#include "program/shell/frmmain.h"

#include "common/windows.h"
#include "core/clock.h"
#include "core/folders.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <ctime>
#include <memory>
#include <optional>

namespace {

// ---- the private X server's window manager ----

// openbox on the private X server, when it is installed; without it windows are mapped unmanaged.
class WindowManager {
public:
    explicit WindowManager(const QString& display) {
        if (QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty()) {
            note_ = QStringLiteral("no window manager (openbox is not installed): windows are mapped unmanaged");
            return;
        }
        manager_.emplace(display);
        note_ = manager_->running() ? QStringLiteral("openbox")
                                    : QStringLiteral("openbox did not come up: windows are mapped unmanaged");
    }
    QString note() const { return note_; }

private:
    std::optional<testing_support::PrivateWindowManager> manager_;
    QString note_;
};

// ---- the staged program folder ----

// The built programs and libraries and the sounds the build puts beside them, and nothing a
// staged run may have left in the build's folder (settings, lists, pictures).
bool stageProgramFolder(const QString& built, const QString& folder) {
    if (!QDir(built).entryList(QDir::Files).contains(QStringLiteral("Ombrix.exe")))
        return false;
    return bench::stageBuiltFiles(built, folder, {QStringLiteral("*.mp3")});
}

// ---- measuring ----

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Runs the event loop until `window` is exposed; false after 10 s.
bool waitUntilExposed(QWidget* window) {
    bool timedOut = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] { timedOut = true; });
    guard.start(10000);
    while (!timedOut && !(window && window->windowHandle() && window->windowHandle()->isExposed()))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return !timedOut;
}

bench::TrayProgram* ombrix = nullptr;
QString setupError;

void EntranceOnScreen(benchmark::State& state) {
    if (!setupError.isEmpty() || !ombrix || !ombrix->loaded) {
        state.SkipWithError(setupError.isEmpty() ? "the tray window did not load" : qPrintable(setupError));
        return;
    }
    QAction* item = ombrix->trayWindow->menu(0);
    double cpu = 0;
    for (auto _ : state) {
        const double cpu0 = cpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        item->trigger();
        const bool exposed = waitUntilExposed(Ombrix::loadedEntrance());
        const auto t1 = std::chrono::steady_clock::now();
        cpu += cpuSeconds() - cpu0;
        if (!exposed) {
            state.SkipWithError("the entrance was not exposed within 10 s");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        Ombrix::unloadEntrance();
        bench::settle();
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpu * 1000, benchmark::Counter::kAvgIterations);
}
BENCHMARK(EntranceOnScreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BareWidgetOnScreen(benchmark::State& state) {
    if (!setupError.isEmpty()) {
        state.SkipWithError(qPrintable(setupError));
        return;
    }
    double cpu = 0;
    for (auto _ : state) {
        const double cpu0 = cpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        auto* widget = new QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::Tool);
        widget->setFixedSize(common::twipsToPixels(Ombrix::entrance::kWidth),
                             common::twipsToPixels(Ombrix::entrance::kHeight));
        widget->show();
        const bool exposed = waitUntilExposed(widget);
        const auto t1 = std::chrono::steady_clock::now();
        cpu += cpuSeconds() - cpu0;
        delete widget;
        if (!exposed) {
            state.SkipWithError("the widget was not exposed within 10 s");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        bench::settle();
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpu * 1000, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BareWidgetOnScreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv) {
    bench::Xvfb server;
    if (!server.isRunning()) {
        setupError = server.error();
    } else {
        qputenv("DISPLAY", server.display().toLocal8Bit());
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    std::unique_ptr<WindowManager> manager;
    if (setupError.isEmpty()) {
        manager = std::make_unique<WindowManager>(server.display());
        benchmark::AddCustomContext("x_server", "Xvfb " + server.display().toStdString());
        benchmark::AddCustomContext("window_manager", manager->note().toStdString());
        fprintf(stderr, "%s\n", qPrintable(manager->note()));
    }
    qputenv("OMBRIX_PACING", "0");

    QTemporaryDir folder;
    if (setupError.isEmpty() &&
        (!folder.isValid() || !stageProgramFolder(bench::builtProgramFolder("OMBRIX_PROGRAM_FOLDER"), folder.path())))
        setupError = QStringLiteral("cannot stage the program folder from ") +
                     bench::builtProgramFolder("OMBRIX_PROGRAM_FOLDER");
    if (!setupError.isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    platform::setPacingFactor(0);
    platform::setProgramFolder(folder.path());
    if (setupError.isEmpty())
        ombrix = new bench::TrayProgram;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete ombrix;
    platform::setProgramFolder(QString());
    return 0;
}
