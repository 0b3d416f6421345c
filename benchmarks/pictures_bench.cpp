// The blend runs on every move of the blend slider; the grid routines move a whole animation
// frame each way. Both on a 640 × 480 picture.
#include "common/pictures.h"

#include <QGuiApplication>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <random>

namespace {

constexpr int kWidth = 640, kHeight = 480;

// Fills a 640 × 480 picture with random colours from a Mersenne Twister seeded with seed. Each
// pixel is opaque (top byte 0xFF) with 24 random low bits. The same seed always gives the same
// picture, so the blend benchmarks share their inputs: a from seed 1, b from seed 2.
QImage noise(unsigned seed) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    std::mt19937 random(seed);
    for (int y = 0; y < kHeight; ++y) {
        // Format_RGB32 holds one 32-bit word per pixel, so each scan line can be written as an
        // array of uint32_t.
        auto* line = reinterpret_cast<uint32_t*>(image.scanLine(y));
        for (int x = 0; x < kWidth; ++x)
            line[x] = 0xFF000000u | (random() & 0xFFFFFFu);
    }
    return image;
}

void AlphaBlendPictures640x480(benchmark::State& state) {
    const QImage a = noise(1), b = noise(2);
    QImage destination(kWidth, kHeight, QImage::Format_RGB32);
    int alpha = 0;
    for (auto _ : state) {
        common::AlphaBlendPictures(destination, a, 0, 0, kWidth, kHeight, b, 0, 0, alpha);
        // alpha walks through every blend level: the mask turns 255 + 1 = 256 back into 0.
        alpha = (alpha + 1) & 0xFF;
        // Keeps the writes into destination from being dropped as unused.
        benchmark::DoNotOptimize(destination.constBits());
    }
    // Counted in pixels, so the reported rate is pixels per second in all three benchmarks.
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(AlphaBlendPictures640x480)->Unit(benchmark::kMillisecond);

// The same picture drawn by QPainter: B, then A over it with opacity alpha / 255.
void QPainterOpacity640x480(benchmark::State& state) {
    const QImage a = noise(1), b = noise(2);
    QImage destination(kWidth, kHeight, QImage::Format_RGB32);
    int alpha = 0;
    for (auto _ : state) {
        QPainter painter(&destination);
        // Drawing B first replaces the whole destination, so nothing of the previous frame shows
        // through.
        painter.drawImage(0, 0, b);
        // Maps 0..255 onto opacity 0.0..1.0; for example, 128 gives about 0.502.
        painter.setOpacity(alpha / 255.0);
        painter.drawImage(0, 0, a);
        painter.end();
        alpha = (alpha + 1) & 0xFF;
        benchmark::DoNotOptimize(destination.constBits());
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(QPainterOpacity640x480)->Unit(benchmark::kMillisecond);

void PixelGridRoundTrip640x480(benchmark::State& state) {
    QImage picture = noise(3);
    // The grid is given the height before the width.
    common::PixelGrid grid(kHeight, kWidth);
    for (auto _ : state) {
        benchmark::DoNotOptimize(common::GetPixels2D(picture, grid));
        benchmark::DoNotOptimize(common::SetPixels2D(picture, grid));
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(PixelGridRoundTrip640x480)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Set before QGuiApplication is built, so the run needs no display server.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
