// The install sequence (pacing 0, mode 1) beside a plain `cp -r` of the installer folder, and
// the removal beside `rm -r`, all in sandboxed roots under one temporary folder; and the
// registration tool on a library that declares a thousand classes.
#include "setup/install.h"
#include "setup/uninstall.h"

#include "core/transfer.h"
#include "core/clock.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Points each OMBRIX_ location variable at a folder under one temporary folder, then creates self
// and drive_c/WINDOWS/SYSTEM32. The variables are process-wide and are not unset by the
// destructor, so each benchmark's Sandbox overrides the previous one's.
struct Sandbox {
    QTemporaryDir dir;
    Sandbox() {
        const QString root = dir.path();
        qputenv("OMBRIX_DRIVE_C", QFile::encodeName(root + "/drive_c"));
        qputenv("OMBRIX_REGISTRY", QFile::encodeName(root + "/registry.json"));
        qputenv("OMBRIX_PROGRAM_FILES", QFile::encodeName(root + "/programfiles"));
        qputenv("OMBRIX_PROGRAMS_MENU", QFile::encodeName(root + "/applications"));
        qputenv("OMBRIX_STARTUP", QFile::encodeName(root + "/autostart"));
        qputenv("OMBRIX_PROGRAM_FOLDER", QFile::encodeName(root + "/self"));
        QDir().mkpath(root + "/self");
        QDir().mkpath(root + "/drive_c/WINDOWS/SYSTEM32");
        // Nothing answers for the web space: the downloads fail at once.
        QFile sites(root + "/self/Sites.ini");
        sites.open(QIODevice::WriteOnly);
        sites.write("[Sites]\r\nwebspace=http://127.0.0.1:9/webspace/\r\n");
        platform::setPacingFactor(0);
    }
    // Inside the programfiles root, so the installs and the cp/rm baselines all work on the same
    // folder.
    QString target() const { return dir.path() + "/programfiles/Typhoon"; }
};

// Starts the program and waits with no time limit. Exit status and output are not looked at.
void run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(-1);
}

void BM_InstallSequence(benchmark::State& state) {
    Sandbox box;
    common::Inet inet;
    Setup::InstallView quiet;
    // A new InstallSequence each iteration, with the same target, installer folder, mode 1 and
    // registration tool; every run after the first finds the target filled by the one before.
    for (auto _ : state) {
        Setup::InstallSequence sequence({box.target(), SETUP_INSTALLER_DIR, 1, SETUP_INSTALLER_DIR "/ombrix-register"},
                                        quiet, inet);
        sequence.run();
    }
}

void BM_CopyInstallerFolder(benchmark::State& state) {
    Sandbox box;
    for (auto _ : state) {
        // Removing first means cp -r creates the target as a copy, instead of putting the
        // installer folder inside an existing target.
        run("rm", {"-rf", box.target()});
        run("cp", {"-r", SETUP_INSTALLER_DIR, box.target()});
    }
}

void BM_Removal(benchmark::State& state) {
    Sandbox box;
    common::Inet inet;
    Setup::InstallView quiet;
    Setup::RemovalView removalView;
    for (auto _ : state) {
        // The install (mode 0 here) is kept out of the timing, so only the removal is measured.
        state.PauseTiming();
        Setup::InstallSequence({box.target(), SETUP_INSTALLER_DIR, 0, SETUP_INSTALLER_DIR "/ombrix-register"}, quiet,
                               inet)
            .run();
        state.ResumeTiming();
        Setup::Removal(removalView, SETUP_INSTALLER_DIR "/ombrix-register").run();
    }
}

void BM_RemoveFolder(benchmark::State& state) {
    Sandbox box;
    for (auto _ : state) {
        state.PauseTiming();
        // Each iteration's rm leaves the target absent, so this untimed copy always recreates it
        // afresh.
        run("cp", {"-r", SETUP_INSTALLER_DIR, box.target()});
        state.ResumeTiming();
        run("rm", {"-rf", box.target()});
    }
}

// Each setup benchmark runs exactly three iterations and reports milliseconds.
BENCHMARK(BM_InstallSequence)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CopyInstallerFolder)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Removal)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RemoveFolder)->Unit(benchmark::kMillisecond)->Iterations(3);

// The registration tool on one library that declares a thousand classes (built with the tests).
#ifdef THOUSAND_CLASSES_LIBRARY
void BM_RegisterThousandClasses(benchmark::State& state) {
    // The Sandbox only sets the environment, which the tool started through QProcess inherits.
    Sandbox box;
    for (auto _ : state)
        run(SETUP_INSTALLER_DIR "/ombrix-register", {THOUSAND_CLASSES_LIBRARY});
}
BENCHMARK(BM_RegisterThousandClasses)->Unit(benchmark::kMillisecond)->Iterations(3);
#endif

} // namespace

int main(int argc, char** argv) {
    // Built before any benchmark runs, for the QProcess runs that the benchmarks start.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
