// The hourly collector storing 100 frames from the loopback sample site, tick by tick with a set
// clock, beside the bare transfer fetching the same address 100 times: the difference is what
// the collector adds (settings, the frame written whole, the bitmap check).
#include "core/settings.h"
#include "core/transfer.h"
#include "platform/testing/clock.h"
#include "program/imagery/collectors.h"
#include "tests/support/installed.h"
#include "tests/support/sample_sites.h"
#include "tests/support/temp_program_folder.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

// Each timed iteration runs this many ticks or fetches; SetItemsProcessed multiplies iterations by
// it, so the reported rate is per frame.
constexpr int kFrames = 100;

void Collector100Frames(benchmark::State& state) {
    testing_support::TempProgramFolder folder;
    testing_support::SampleSites sites(folder.path());
    if (!sites.isRunning()) {
        state.SkipWithError("sample sites did not start");
        return;
    }
    // The clock is set to one time and never advanced here, so every CollectorTick is handed the
    // same time from platform::clock().
    testing_support::Installed<platform::ManualClock> clock(QDateTime(QDate(2003, 8, 1), QTime(10, 15, 0)));
    // Set once before timing; the loop rewrites only Count.
    WriteIniString(QStringLiteral("Picture"), QStringLiteral("Data"), QStringLiteral("1"), settings::typhoonIni());
    common::Inet inet;
    for (auto _ : state) {
        state.PauseTiming();
        // Resetting Count with timing paused makes every iteration start from the same stored
        // count instead of carrying on from the last one's.
        WriteIniString(QStringLiteral("Picture"), QStringLiteral("Count"), QStringLiteral("0"), settings::typhoonIni());
        state.ResumeTiming();
        for (int i = 0; i < kFrames; ++i)
            benchmark::DoNotOptimize(Ombrix::CollectorTick(platform::clock().now(), inet));
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(Collector100Frames)->Unit(benchmark::kMillisecond);

void Curl100Fetches(benchmark::State& state) {
    testing_support::TempProgramFolder folder;
    testing_support::SampleSites sites(folder.path());
    if (!sites.isRunning()) {
        state.SkipWithError("sample sites did not start");
        return;
    }
    common::Inet inet;
    // The collector's own frame address, so both benchmarks fetch the same file from the same
    // sample site.
    const QString url = Ombrix::SatelliteFrameUrl();
    for (auto _ : state)
        for (int i = 0; i < kFrames; ++i)
            benchmark::DoNotOptimize(inet.fetch(url, common::TransferLimits::picture()));
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(Curl100Fetches)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
