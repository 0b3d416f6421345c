// The new-style ticker taking a long line, in this process on the offscreen platform: the
// board's "各地の天気を表示" reads a forecast line of 10 KB, 100 KB or 1 MB (CP932) from
// weather.txt while its 25 ms scroll runs, beside a bare QLabel of the ticker's font taking
// the same line (setText, adjustSize, shown).
//
//   TakeLine          longest_stall_ms: the longest stretch the thread spent without returning
//                     to the event loop, from the click until the line is laid out and 40 more
//                     scroll steps; click_ms: the click itself (reading the file, taking the
//                     line); laid_out_ms: from the click until the whole line is laid out.
//   BareQLabelTake    the same stretches for the bare label (its line is laid out at once).
//   ScrollStep        one scroll step with its paint once the line is laid out: flat in the
//                     line's length.
//
//   cmake --build build --target bench_ticker_line_bench && build/bin/bench_ticker_line_bench
#include "ticklume.h"
#include "ui_parts.h"

#include "core/codepage.h"
#include "core/folders.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>

#include <benchmark/benchmark.h>

namespace {

// A line of about `bytes` bytes in CP932 made of typhoon bulletins.
QString forecastLine(qint64 bytes) {
    const QString piece = QStringLiteral("台風18号 N,25度10分E,131度40分 進行方向、速さ 北西 20km/h 中心気圧 950hPa "
                                         "最大風速 45m/s 札幌 晴れ , 東京 くもり時々雨 , 那覇 雨 , ");
    const qint64 pieceBytes = platform::codepage::toCp932(piece)->size();
    QString line;
    for (qint64 i = 0; i * pieceBytes < bytes; ++i)
        line += piece;
    return line;
}

// Measures each stretch of work between two waits of the event loop.
class Stalls {
public:
    Stalls() {
        QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
        awake_ = QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, [this] { begin(); });
        block_ = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [this] { end(); });
    }
    ~Stalls() {
        QObject::disconnect(awake_);
        QObject::disconnect(block_);
    }
    void begin() {
        if (!running_.isValid())
            running_.start();
    }
    void end() {
        if (running_.isValid())
            longest_ = std::max(longest_, running_.nsecsElapsed() / 1e6);
        running_.invalidate();
    }
    double longestMs() const { return longest_; }

private:
    QMetaObject::Connection awake_, block_;
    QElapsedTimer running_;
    double longest_ = 0;
};

// Runs the event loop until `done` and then `steps` more scroll steps have passed.
void runUntil(const std::function<bool()>& done, int steps, double* doneMs, const QElapsedTimer& since) {
    while (!done())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    *doneMs = since.nsecsElapsed() / 1e6;
    QElapsedTimer tail;
    tail.start();
    while (tail.elapsed() < steps * 25)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

struct Take {
    double longestMs = 0; // the longest stall
    double takeMs = 0;    // the take itself
    double doneMs = 0;    // until `done`
};

// Runs `take` (the click, or the label's setText) and then the event loop until `done` and 40
// scroll steps more, measuring the stretches of work between waits.
Take measureTake(const std::function<void()>& take, const std::function<bool()>& done) {
    Stalls stalls;
    QElapsedTimer since;
    since.start();
    stalls.begin();
    take();
    Take measured;
    measured.takeMs = since.nsecsElapsed() / 1e6;
    runUntil(done, 40, &measured.doneMs, since);
    stalls.end();
    measured.longestMs = stalls.longestMs();
    return measured;
}

struct Folder {
    QTemporaryDir dir;
    Folder() { platform::setProgramFolder(dir.path()); }
    void writeLine(const QString& line) const {
        QFile file(dir.path() + QStringLiteral("/weather.txt"));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(*platform::codepage::toCp932(line));
        file.write("\r\n");
    }
};

void TakeLine(benchmark::State& state) {
    Folder folder;
    const QString line = forecastLine(state.range(0));
    folder.writeLine(line);
    double longest = 0, laidOut = 0, click = 0;
    for (auto _ : state) {
        state.PauseTiming();
        BBS::Ticklume board;
        board.show();
        board.Timer1->start();
        QApplication::processEvents();
        state.ResumeTiming();
        const Take take = measureTake([&] { board.Label3_Click(); }, [&] { return board.Label1->lineLaidOut(); });
        state.PauseTiming();
        if (board.tickerText() != line)
            state.SkipWithError("line not taken");
        click = std::max(click, take.takeMs);
        longest = std::max(longest, take.longestMs);
        laidOut = std::max(laidOut, take.doneMs);
        state.ResumeTiming();
    }
    state.counters["longest_stall_ms"] = longest;
    state.counters["laid_out_ms"] = laidOut;
    state.counters["click_ms"] = click;
    state.counters["chars"] = double(line.size());
}

void BareQLabelTake(benchmark::State& state) {
    const QString line = forecastLine(state.range(0));
    double longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QWidget strip;
        strip.setFixedSize(545, 54);
        QLabel label(QStringLiteral("台風を調査中・・・"), &strip);
        label.setTextFormat(Qt::PlainText);
        label.setFont(BBS::boardFont(20.25));
        label.adjustSize();
        label.move(16, 24);
        strip.show();
        QTimer scroll;
        scroll.setInterval(25);
        QObject::connect(&scroll, &QTimer::timeout, &label, [&label] { label.move(label.x() - 2, label.y()); });
        scroll.start();
        QApplication::processEvents();
        state.ResumeTiming();
        const Take take = measureTake(
            [&] {
                label.setText(line);
                label.adjustSize();
            },
            [] { return true; });
        state.PauseTiming();
        longest = std::max(longest, take.longestMs);
        state.ResumeTiming();
    }
    state.counters["longest_stall_ms"] = longest;
}

void ScrollStep(benchmark::State& state) {
    Folder folder;
    folder.writeLine(forecastLine(state.range(0)));
    BBS::Ticklume board;
    board.show();
    board.Label3_Click();
    while (!board.Label1->lineLaidOut())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    board.setTickerLeft(0);
    for (auto _ : state) {
        board.Timer1_Timer();
        QApplication::processEvents();
    }
}

BENCHMARK(TakeLine)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BareQLabelTake)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ScrollStep)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The code page's converter loads once per process, before any line is taken.
    platform::codepage::fromCp932("x");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
