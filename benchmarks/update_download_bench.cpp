// The updater's download of a 20 MB package from the loopback sample site (1024-byte pieces,
// one message-loop turn and the labels and bar per piece) beside curl -o of the same file from
// the same server, in one run. Run: QT_QPA_PLATFORM=offscreen build/bin/bench_update_download_bench
#include "Update/form1.h"
#include "tests/support/sample_sites.h"
#include "tests/support/temp_program_folder.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QProgressBar>
#include <benchmark/benchmark.h>

namespace {

// 20 << 20 is 20 × 1,048,576 = 20,971,520 bytes, so PackageSizeKB below comes to 20,971,520 / 1024
// = 20,480, and that also becomes the progress bar's maximum.
constexpr int kPackageBytes = 20 << 20;

// Writes the package as kPackageBytes of 'u' under maker/Up in a temporary www folder, then starts
// the sample sites serving that folder; sites is built last, in the body, so the file already
// exists when serving starts.
struct Site {
    Site() {
        QDir(www.path()).mkpath(QStringLiteral("maker/Up"));
        testing_support::writeBytes(www.filePath(QStringLiteral("maker/Up/Ombrixup.exe")),
                                    QByteArray(kPackageBytes, 'u'));
        testing_support::SampleSitesOptions options;
        options.wwwFolder = www.path();
        sites = std::make_unique<testing_support::SampleSites>(folder.path(), options);
    }
    QString url() const { return sites->base(common::sites::Role::MakerHttp) + QStringLiteral("Up/Ombrixup.exe"); }
    testing_support::TempProgramFolder folder;
    QTemporaryDir www;
    std::unique_ptr<testing_support::SampleSites> sites;
};

// A function-local static, so it is built on the first call from a benchmark (after main has made
// the QApplication) and is shared by both benchmarks: they fetch the same file from the same
// server.
Site& site() {
    static Site s;
    return s;
}

void UpdaterDownload(benchmark::State& state) {
    Update::Form1 form;
    form.PackageSizeKB = kPackageBytes / 1024;
    form.ProgressBar1->setMaximum(form.PackageSizeKB);
    const QString target = site().folder.file(QStringLiteral("\\Ombrixup.exe"));
    for (auto _ : state) {
        // Each iteration fetches the whole package again onto the same target; a false return
        // marks the benchmark as failed instead of timing a broken run.
        if (!form.module2.DownloadToFile(site().url(), target, form))
            state.SkipWithError("download failed");
    }
}
// Wall-clock time is measured, since much of the work is waiting on the server and the message
// loop rather than this thread's CPU.
BENCHMARK(UpdaterDownload)->Unit(benchmark::kMillisecond)->UseRealTime();

void CurlDownload(benchmark::State& state) {
    const QString target = site().folder.file(QStringLiteral("\\curl.out"));
    for (auto _ : state) {
        // QProcess::execute blocks until curl exits and returns its exit code, or a negative value
        // if it cannot start or crashes; anything but 0 marks the run as failed.
        if (QProcess::execute(QStringLiteral("curl"),
                              {QStringLiteral("-s"), QStringLiteral("-o"), target, site().url()}) != 0)
            state.SkipWithError("curl failed");
    }
}
BENCHMARK(CurlDownload)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    // Set before the QApplication is built, so the offscreen platform is used and no display is
    // needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
