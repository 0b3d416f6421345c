// The download of the eleven weather images from the loopback sample sites, beside plain libcurl
// fetching the same eleven addresses into memory, in one run.
//   cmake --build build --target bench_weather_images_bench && build/bin/bench_weather_images_bench
#include "program/imagery/weather_images.h"

#include "core/transfer.h"
#include "tests/support/sample_sites.h"
#include "tests/support/temp_program_folder.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <curl/curl.h>

namespace {

// Each iteration runs the complete image download, with one Inet reused across all iterations.
void BM_DownloadWeatherImages(benchmark::State& state) {
    common::Inet inet;
    for (auto _ : state) {
        Ombrix::DownloadWeatherImages({inet, {}, {}});
    }
}
BENCHMARK(BM_DownloadWeatherImages)->Unit(benchmark::kMillisecond);

// The transfer control alone, without the pictures' decoding and writing.
void BM_InetSameAddresses(benchmark::State& state) {
    common::Inet inet;
    // Fetches every row's address with the picture limits. DoNotOptimize keeps the fetched result,
    // so the fetch cannot be dropped.
    for (auto _ : state)
        for (const Ombrix::WeatherImage& row : Ombrix::WeatherImages())
            benchmark::DoNotOptimize(
                inet.fetch(common::sites::url(row.site, row.path), common::TransferLimits::picture()));
}
BENCHMARK(BM_InetSameAddresses)->Unit(benchmark::kMillisecond);

// libcurl's write callback: it appends the size × count bytes to the std::string passed as
// CURLOPT_WRITEDATA and returns that same count, since returning less makes libcurl abort the
// transfer.
size_t keep(char* data, size_t size, size_t count, void* into) {
    static_cast<std::string*>(into)->append(data, size * count);
    return size * count;
}

void BM_CurlSameAddresses(benchmark::State& state) {
    // Addresses are built once, outside the timed loop, so URL building is not part of the libcurl
    // timing.
    std::vector<std::string> addresses;
    for (const Ombrix::WeatherImage& row : Ombrix::WeatherImages())
        addresses.push_back(common::sites::url(row.site, row.path).toStdString());
    for (auto _ : state) {
        for (const std::string& address : addresses) {
            // A new easy handle for each address, made and cleaned up inside the timed loop, so
            // each fetch pays for its own handle set-up.
            CURL* curl = curl_easy_init();
            std::string body;
            curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
            curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, keep);
            curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
            curl_easy_perform(curl);
            curl_easy_cleanup(curl);
            benchmark::DoNotOptimize(body);
        }
    }
}
BENCHMARK(BM_CurlSameAddresses)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    testing_support::TempProgramFolder programFolder;
    testing_support::SampleSites sites(programFolder.path());
    // The sample sites must be serving before any benchmark runs; otherwise the error is printed
    // and the run ends with 1. programFolder is declared first, so it outlives the sites that use
    // it.
    if (!sites.isRunning()) {
        std::fprintf(stderr, "sample sites: %s\n", qPrintable(sites.error()));
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
