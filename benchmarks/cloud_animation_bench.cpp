// The cloud animation's player step over 240 frames of 640 × 480 JPEG beside a bare QLabel
// showing the same files, and the collected-image viewer's load of 240 and 960 such frames
// beside as many bare QLabels holding thumbnails scaled once from the same files.
//   cmake --build <build> --target bench_cloud_animation_bench && <build>/bin/bench_cloud_animation_bench
#include "program/imagery/cloud_animation_page.h"
#include "program/imagery/collect.h"

#include "core/folders.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmapCache>
#include <QRadialGradient>
#include <QTemporaryDir>

#include <algorithm>
#include <malloc.h>
#include <memory>
#include <random>
#include <unistd.h>

#include <benchmark/benchmark.h>

namespace {

constexpr int kFrames = 240;
constexpr int kLongCollection = 960; // 40 days of hourly frames
constexpr int kWidth = 640, kHeight = 480;

// Drifting soft blobs over a gradient with some grain, so the files weigh what photographs do
// rather than what flat fills compress to.
QImage cloudFrame(int n) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, kHeight);
    sky.setColorAt(0, QColor(20, 40, 90));
    sky.setColorAt(1, QColor(70, 110, 60));
    painter.fillRect(image.rect(), sky);
    painter.setPen(Qt::NoPen);
    std::mt19937 random(7);
    for (int blob = 0; blob < 40; ++blob) {
        const double x = (random() % (kWidth + 200)) - 100 + n * 2.5, y = random() % kHeight;
        const double r = 30 + random() % 120;
        QRadialGradient cloud(x, y, r);
        cloud.setColorAt(0, QColor(255, 255, 255, 200));
        cloud.setColorAt(1, QColor(255, 255, 255, 0));
        painter.setBrush(cloud);
        painter.drawEllipse(QPointF(x, y), r, r);
    }
    painter.end();
    std::mt19937 grain(n);
    for (int y = 0; y < kHeight; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kWidth; ++x) {
            const int d = int(grain() % 17) - 8;
            line[x] = qRgb(std::clamp(qRed(line[x]) + d, 0, 255), std::clamp(qGreen(line[x]) + d, 0, 255),
                           std::clamp(qBlue(line[x]) + d, 0, 255));
        }
    }
    return image;
}

// A program folder with "\GMS\1.jpg" ... "\GMS\<count>.jpg", made once for the whole run.
// Past the 240 drawn frames the files are links to them, so a long collection reads as many
// bytes without drawing more.
struct Frames {
    explicit Frames(int count, const Frames* drawn = nullptr) {
        QDir().mkpath(dir.path() + QStringLiteral("/GMS"));
        for (int n = 1; n <= count; ++n) {
            const QString name = QString::number(n) + QStringLiteral(".jpg");
            const QString file = dir.path() + QStringLiteral("/GMS/") + name;
            if (drawn)
                QFile::link(drawn->files[(n - 1) % drawn->files.size()], file);
            else
                cloudFrame(n).save(file, "JPG", 85);
            names.append(name);
            files.append(file);
            bytes += QFileInfo(file).size();
        }
    }
    void use() const { platform::setProgramFolder(dir.path()); }
    QTemporaryDir dir;
    QStringList names; // List2's sorted form
    QStringList files;
    qint64 bytes = 0;
};

const Frames& frames() {
    static Frames f(kFrames);
    f.use();
    return f;
}

const Frames& frames(int count) {
    if (count == kFrames)
        return frames();
    static Frames many(kLongCollection, &frames());
    many.use();
    return many;
}

double residentMiB() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toDouble() * sysconf(_SC_PAGESIZE) / (1024.0 * 1024.0);
}

// Freed pictures go back to the system and QPixmap's file cache is empty, so that every load
// starts from the same resident size.
void settle() {
    QPixmapCache::clear();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    malloc_trim(0);
}

// One Timer5 step with the page on screen, painted before the next. The step that would pass
// the last frame rewinds outside the timing, so that every timed step shows a frame.
void PlayerStep(benchmark::State& state) {
    const Frames& f = frames();
    Ombrix::CloudAnimationPage page;
    page.translucentViewer = [] { return false; };
    page.ListCloudFrames({});
    page.tabBranch();
    const bool effects = state.range(0) != 0;
    page.Check9->setChecked(effects);
    page.Check11->setChecked(effects);
    page.resize(620, 500);
    page.show();
    page.Command6_Click();
    page.Timer5.stop(); // the loop below is the timer
    QApplication::processEvents();
    if (page.List1.size() != kFrames) {
        state.SkipWithError("frames missing");
        return;
    }
    for (auto _ : state) {
        if (page.frameIndex >= kFrames - 1) {
            state.PauseTiming();
            page.frameIndex = 0;
            state.ResumeTiming();
        }
        page.Timer5_Timer();
        QApplication::processEvents();
    }
    state.counters["frame_KiB"] = double(f.bytes) / kFrames / 1024.0;
}
BENCHMARK(PlayerStep)
    ->ArgName("effects")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The baseline: a QLabel of Image21's size and scaling, its pixmap read from each file in turn.
void BareLabelStep(benchmark::State& state) {
    const Frames& f = frames();
    QLabel label;
    label.setScaledContents(true);
    label.resize(417, 353);
    label.show();
    QApplication::processEvents();
    int n = 0;
    for (auto _ : state) {
        label.setPixmap(QPixmap(f.files[n]));
        n = (n + 1) % kFrames;
        QApplication::processEvents();
    }
}
BENCHMARK(BareLabelStep)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5)->ReportAggregatesOnly(true);

// A load and its baseline alike: a day's frames and a long collection, each timed once per
// repetition, as the memory it adds is read around a single load.
void asLoad(benchmark::internal::Benchmark* b) {
    b->ArgName("frames")
        ->Arg(kFrames)
        ->Arg(kLongCollection)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
}

// 読み込む in a freshly opened viewer: time and the resident memory the load adds.
void CollectLoad(benchmark::State& state) {
    const int count = int(state.range(0));
    const Frames& f = frames(count);
    double added = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto* window = new Ombrix::Collect([&f] { return f.names; }, [] { return false; });
        window->show();
        settle();
        const double before = residentMiB();
        state.ResumeTiming();
        window->Label1_Click();
        QApplication::processEvents();
        state.PauseTiming();
        added += residentMiB() - before;
        if (window->thumbnail((count - 1) % 4, (count - 1) / 4).isNull())
            state.SkipWithError("last frame not loaded");
        delete window;
        settle();
        state.ResumeTiming();
    }
    state.counters["added_MiB"] = benchmark::Counter(added, benchmark::Counter::kAvgIterations);
}
BENCHMARK(CollectLoad)->Apply(asLoad);

// The baseline: as many framed QLabels of a thumbnail's size in a shown window, one per file,
// each holding only its picture scaled once to its inside, the message loop run between
// them as the viewer's load does.
void BareLabelsLoad(benchmark::State& state) {
    const int count = int(state.range(0));
    const Frames& f = frames(count);
    double added = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<QWidget>();
        window->resize(788, 458);
        window->show();
        settle();
        const double before = residentMiB();
        state.ResumeTiming();
        for (int i = 0; i < count; ++i) {
            QApplication::processEvents();
            auto* label = new QLabel(window.get());
            label->setFrameStyle(QFrame::Box | QFrame::Plain);
            label->setGeometry((i % 4) * 110, (i / 4) * 86, 65, 57);
            label->setPixmap(QPixmap::fromImage(
                QImage(f.files[i])
                    .scaled(label->contentsRect().size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
            label->show();
        }
        QApplication::processEvents();
        state.PauseTiming();
        added += residentMiB() - before;
        window.reset();
        settle();
        state.ResumeTiming();
    }
    state.counters["added_MiB"] = benchmark::Counter(added, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BareLabelsLoad)->Apply(asLoad);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    frames();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
