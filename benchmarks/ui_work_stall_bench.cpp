// The longest stall of the user-interface thread while one piece of work runs that grows with
// the user's history or input, or that pauses, each in a process of its own:
//
//   UiWorkStall/TickerPage1MB          the new-style ticker's "更新" taking a typhoon page grown
//                                      to 1 MB, until its line is laid out and scrolls.
//   UiWorkStall/CollectorStep32767     the collector's hourly step storing frame 32,767 into a
//                                      "\GMS" that holds the 32,766 before it.
//   UiWorkStall/WeatherDownload10000   the weather images' download beside 10,000 dated folders
//                                      (three archive copies each) in "\weather".
//   UiWorkStall/CityWeatherBox4MB/...  the city weather window (second design) taking a page of
//                                      just under 4 MB (the cap of a text page) and showing it
//                                      whole in its scrolling box, which is
//                                      answered a second after it appears: Lines (the page's
//                                      own lines repeated), OneLine (a line of 4 MB of table
//                                      cells), OneWord (a line of 4 MB without a place to break,
//                                      as an embedded picture's text).
//   UiWorkStall/FirstTransfer          the first transfer of a process, libcurl not yet loaded.
//   UiWorkStall/EntranceLoadFullPacing the entrance's first load behind its start-up splash,
//                                      pauses at their full length.
//   UiWorkStall/PresaroDetectionFullPacing   Presaro's "検出", pauses at their full length.
//   UiWorkStall/SetupInstallFullPacing the install page of Setup, pauses at their full length.
//   UiWorkStall/FillerBulletinSilentSpeech   the filler's hourly bulletin with a speech daemon
//                                      that accepts the connection and never answers.
//
// Each case runs this program again (--case NAME) on the offscreen platform with the stall
// probe preloaded (stall_probe.cpp, as bench_ui_stall_bench does): it sets up its program
// folder and the sample sites (tests/support), loads libcurl with a transfer before the window
// where the case is not the first transfer itself, prints "begin", starts the work from the
// event loop, and prints "end" when the work has returned (or, for the ticker, when its line is
// laid out and has scrolled a second more). A case that has not ended within its time-out is
// stopped, and the stall still open is counted up to then (finished 0).
//
// Counters: max_stall_ms, the longest stretch the main thread spent away from its event loop
// between begin and end (goal: at most 50 ms); stalls_50ms, how many stretches of 50 ms or
// more; span_s, from begin to end; finished; and what the case did (taken, stored, rows,
// shown). Every stall of 50 ms or more is printed to stderr with its start.
//
//   cmake --build build --target bench_ui_work_stall_bench && build/bin/bench_ui_work_stall_bench
#include "bench_support.h"
#include "stall_reading.h"

#include "common/click_label.h"
#include "core/settings.h"
#include "core/transfer.h"
#include "core/clock.h"
#include "core/codepage.h"
#include "plugins/BBS/ticklume.h"
#include "plugins/filler/form1.h"
#include "plugins/presaro/ombrix_window.h"
#include "program/imagery/collectors.h"
#include "program/imagery/weather_images.h"
#include "program/shell/entrance.h"
#include "program/typhoon/city_weather.h"
#include "setup/pages.h"
#include "tests/support/sample_sites.h"
#include "tests/support/temp_program_folder.h"

#include <QApplication>
#include <QLabel>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLocalServer>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <map>

namespace {

const char* const kCaseFlag = "--case";
constexpr std::int64_t kReportedGapNs = 50'000'000;

// ---- the measured program: one case ----

// The case cannot run here; the benchmark reports it as skipped.
int skip(const char* reason) {
    std::fprintf(stderr, "%s\n", reason);
    stallprobe::mark("skip");
    return 3;
}

// A value the benchmark reports beside the stall, on the mark line.
void result(const char* name, long long value) {
    std::printf("%s %lld\n", name, value);
    std::fflush(stdout);
}

class FixedClock : public platform::Clock {
public:
    explicit FixedClock(const QDateTime& at) : at_(at) { platform::setClock(this); }
    ~FixedClock() override { platform::setClock(nullptr); }
    QDateTime now() const override { return at_; }

private:
    QDateTime at_;
};

QString sampleWww() {
    return testing_support::SampleSites::sitesSourceFolder() + QStringLiteral("/www");
}

bool copyTree(const QString& from, const QString& to) {
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(source);
        if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(source, target))
            return false;
    }
    return true;
}

// A small file, written without Qt's overhead: the cases make tens of thousands.
bool writeSmall(const QByteArray& path, const QByteArray& bytes) {
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    return ::close(fd) == 0 && ok;
}

// `page` grown towards `bytes`, never past them, by what `more` gives (from the page's bytes)
// appended again and again.
bool grow(const QString& page, qint64 bytes, const std::function<QByteArray(const QByteArray&)>& more) {
    QFile file(page);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray grown = file.readAll();
    file.close();
    const QByteArray piece = more(grown);
    while (!piece.isEmpty() && grown.size() + piece.size() <= bytes)
        grown += piece;
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(grown) == grown.size();
}

void setting(const char* section, const char* key, const QString& value) {
    WriteIniString(QString::fromLatin1(section), QString::fromLatin1(key), value, settings::typhoonIni());
}

// libcurl is loaded by a transfer before the window, where the case is not that transfer.
void loadTransfers(const testing_support::SampleSites& sites) {
    common::Inet inet;
    inet.fetch(sites.httpAddress() + QStringLiteral("typhoon/typ/typ_5.htm"));
}

// Runs `work` from the event loop between the marks, then leaves the loop.
int measure(QApplication& app, const std::function<void()>& work) {
    QTimer::singleShot(200, &app, [&] {
        stallprobe::mark("begin");
        work();
        stallprobe::mark("end");
        app.quit();
    });
    return app.exec();
}

struct Sites {
    testing_support::TempProgramFolder folder;
    QTemporaryDir www;
    std::unique_ptr<testing_support::SampleSites> sites;

    // The sample sites, from a copy that `change` may alter first.
    bool start(const std::function<bool(const QString& www)>& change = {}) {
        testing_support::SampleSitesOptions options;
        if (change) {
            if (!copyTree(sampleWww(), www.path()) || !change(www.path()))
                return false;
            options.wwwFolder = www.path();
        }
        sites = std::make_unique<testing_support::SampleSites>(folder.path(), options);
        return sites->isRunning();
    }
};

int tickerPage(QApplication& app) {
    Sites run;
    if (!run.start([](const QString& www) {
            return grow(www + QStringLiteral("/typhoon/typ/typ_5.htm"), 1 << 20,
                        [](const QByteArray& page) { return page; });
        }))
        return skip("the sample sites did not start");
    setting("Typhoon", "Number", QStringLiteral("5"));
    loadTransfers(*run.sites);
    BBS::Ticklume board;
    board.show();
    board.Timer1->start();
    // The line is laid out in slices after the click; the case ends a second after it is whole.
    QTimer laidOut;
    QTimer::singleShot(200, &app, [&] {
        stallprobe::mark("begin");
        board.Label4_Click();
        laidOut.start(25);
    });
    QObject::connect(&laidOut, &QTimer::timeout, &app, [&] {
        if (!board.Label1->lineLaidOut())
            return;
        laidOut.stop();
        QTimer::singleShot(1000, &app, [&] {
            stallprobe::mark("end");
            result("taken", board.tickerText().size() > 100000 ? 1 : 0);
            app.quit();
        });
    });
    return app.exec();
}

int collectorStep(QApplication& app) {
    Sites run;
    if (!run.start())
        return skip("the sample sites did not start");
    const FixedClock clock(QDateTime(QDate(2024, 9, 1), QTime(10, 15, 0)));
    const QString gms = run.folder.path() + QStringLiteral("/GMS");
    QDir().mkpath(gms);
    const QByteArray frame(2000, 'g');
    for (int n = 1; n < Ombrix::kLastFrameNumber; ++n)
        if (!writeSmall(QFile::encodeName(gms + QStringLiteral("/%1.jpg").arg(n)), frame))
            return skip("cannot write the frames");
    setting("Picture", "Data", QStringLiteral("1"));
    setting("Picture", "Count", QString::number(Ombrix::kLastFrameNumber - 1));
    loadTransfers(*run.sites);
    QWidget trayWindow;
    common::Inet inet(&trayWindow);
    return measure(app, [&] { result("stored", Ombrix::CollectorTick(clock.now(), inet)); });
}

int weatherDownload(QApplication& app) {
    Sites run;
    if (!run.start())
        return skip("the sample sites did not start");
    const QDateTime at(QDate(2024, 9, 1), QTime(10, 0, 0));
    const FixedClock clock(at);
    const QString weather = run.folder.path() + QStringLiteral("/weather");
    for (int i = 1; i <= 10000; ++i) {
        const QString dated =
            weather + QLatin1Char('/') + at.addSecs(-3600 * i).toString(QStringLiteral("yyyyMMddHHmm"));
        QDir().mkpath(dated);
        int copies = 0;
        for (const Ombrix::WeatherImage& image : Ombrix::WeatherImages())
            if (!image.archiveName.isEmpty() && copies++ < 3 &&
                !writeSmall(QFile::encodeName(dated + QLatin1Char('/') + image.archiveName), QByteArray(500, 'w')))
                return skip("cannot write the dated folders");
    }
    loadTransfers(*run.sites);
    QWidget page;
    common::Inet inet(&page);
    int rows = 0;
    return measure(app, [&] {
        Ombrix::DownloadWeatherImages(
            {inet, [] { return true; }, [&](int, const QImage& picture) { rows += picture.isNull() ? 0 : 1; }});
        result("rows", rows);
    });
}

enum class PageShape { Lines, OneLine, OneWord };

int cityWeatherBox(QApplication& app, PageShape shape) {
    Sites run;
    const QString today = QStringLiteral("/mobileweather/weather/results.html@u0=1&u1=40184643&u2=1250");
    if (!run.start([&](const QString& www) {
            return grow(www + today, 4 << 20, [&](const QByteArray& page) -> QByteArray {
                switch (shape) {
                case PageShape::Lines:
                    return page;
                case PageShape::OneLine:
                    return platform::codepage::toCp932(
                               QStringLiteral(
                                   "<tr class=\"w\"><td>東京</td><td>晴れ 25度</td><td>降水確率 10%</td></tr>"))
                        .value_or(QByteArray());
                case PageShape::OneWord:
                    return "QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVphYmNkZWZnaGlqa2xtbm9wcXJzdHV2d3h5ejAxMjM0NTY3ODk";
                }
                return page;
            });
        }))
        return skip("the sample sites did not start");
    loadTransfers(*run.sites);
    Ombrix::CityWeather* window = Ombrix::CityWeather::load(Ombrix::city_weather::Design::WIC2);
    // The box is answered a second after it appears, having been scrolled to its end.
    int shown = 0;
    QTimer answer;
    answer.start(100);
    QObject::connect(&answer, &QTimer::timeout, &app, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QDialog*>(top);
            auto* text = box ? box->findChild<QPlainTextEdit*>(QStringLiteral("text")) : nullptr;
            if (!text || !box->isVisible() || shown)
                continue;
            shown = 1;
            QTimer::singleShot(500, box,
                               [text] { text->verticalScrollBar()->setValue(text->verticalScrollBar()->maximum()); });
            QTimer::singleShot(1000, box, [box] { box->done(1); });
        }
    });
    return measure(app, [&] {
        for (const char* place : {"Label41", "Label53"})
            if (auto* label = window->findChild<common::ClickLabel*>(QLatin1String(place)))
                Q_EMIT label->clicked();
        result("shown", shown);
    });
}

int firstTransfer(QApplication& app) {
    Sites run;
    if (!run.start())
        return skip("the sample sites did not start");
    QWidget window;
    common::Inet inet(&window);
    return measure(app, [&] {
        result("ok", inet.fetch(run.sites->httpAddress() + QStringLiteral("typhoon/typ/typ_5.htm")).ok ? 1 : 0);
    });
}

int entranceLoad(QApplication& app) {
    Sites run;
    if (!run.start())
        return skip("the sample sites did not start");
    setting("Typhoon", "Number", QStringLiteral("5"));
    platform::setPacingFactor(1);
    // The tray menu the user opened drew its Japanese items first: the font is loaded by then.
    QLabel menuItems(QStringLiteral("エントランス 電光掲示板 気象画像 設定 バージョン 終了"));
    menuItems.adjustSize();
    (void)menuItems.grab();
    // As the tray's "エントランス" opens it the first time: the start-up splash, then the load,
    // whose pauses run while the splash shows.
    return measure(app, [] {
        Ombrix::EntranceAccess access;
        access.showEpp();
        access.show();
    });
}

int presaroDetection(QApplication& app) {
    Sites run;
    if (!run.start())
        return skip("the sample sites did not start");
    platform::setPacingFactor(1);
    Presaro::Ombrix window;
    window.show();
    return measure(app, [&] { window.Command1_Click(); });
}

int setupInstall(QApplication& app) {
    testing_support::TempProgramFolder folder;
    const QString root = folder.root();
    for (const auto& [name, path] :
         {std::pair{"OMBRIX_PROGRAM_FILES", "/programfiles"}, std::pair{"OMBRIX_PROGRAMS_MENU", "/applications"},
          std::pair{"OMBRIX_STARTUP", "/autostart"}})
        qputenv(name, QFile::encodeName(root + QLatin1String(path)));
    QDir().mkpath(folder.driveC() + QStringLiteral("/WINDOWS/SYSTEM32"));
    // Nothing answers for the web space: the downloads fail at once.
    testing_support::writeBytes(folder.file(QStringLiteral("\\Sites.ini")),
                                "[Sites]\r\nwebspace=http://127.0.0.1:9/webspace/\r\n");
    Setup::Module1::InstallFolder = root + QStringLiteral("/programfiles/Typhoon");
    Setup::Module1::InstallMode = 1;
    Setup::setInstallerFolder(QStringLiteral(SETUP_INSTALLER_DIR));
    Setup::setEndSetup([] {});
    platform::setPacingFactor(1);
    QTimer installed;
    Setup::Install3* page = nullptr;
    QTimer::singleShot(200, &app, [&] {
        stallprobe::mark("begin");
        page = new Setup::Install3;
        page->show();
        installed.start(20);
    });
    // The page starts the install from its own timer and starts Timer2 when it has ended.
    QObject::connect(&installed, &QTimer::timeout, &app, [&] {
        if (!page->Timer2->isActive())
            return;
        installed.stop();
        stallprobe::mark("end");
        app.quit();
    });
    return app.exec();
}

int fillerBulletin(QApplication& app) {
    Sites run;
    if (!run.start())
        return skip("the sample sites did not start");
    const FixedClock clock(QDateTime(QDate(2024, 9, 1), QTime(15, 0, 0)));
    // A speech daemon that takes the connection and never answers.
    const QString socket = run.folder.root() + QStringLiteral("/speechd.sock");
    QLocalServer daemon;
    if (!daemon.listen(socket))
        return skip("cannot listen for the speech daemon's connection");
    qputenv("SPEECHD_ADDRESS", QFile::encodeName(QStringLiteral("unix_socket:") + socket));
    auto* screen = new filler::Form1;
    screen->Timer14->setEnabled(false);
    return measure(app, [&] { screen->Timer14_Timer(); });
}

int runCase(int argc, char** argv) {
    QApplication app(argc, argv);
    const QByteArray name = argc > 2 ? QByteArray(argv[2]) : QByteArray();
    if (name == "TickerPage1MB")
        return tickerPage(app);
    if (name == "CollectorStep32767")
        return collectorStep(app);
    if (name == "WeatherDownload10000")
        return weatherDownload(app);
    if (name == "CityWeatherBox4MB/Lines")
        return cityWeatherBox(app, PageShape::Lines);
    if (name == "CityWeatherBox4MB/OneLine")
        return cityWeatherBox(app, PageShape::OneLine);
    if (name == "CityWeatherBox4MB/OneWord")
        return cityWeatherBox(app, PageShape::OneWord);
    if (name == "FirstTransfer")
        return firstTransfer(app);
    if (name == "EntranceLoadFullPacing")
        return entranceLoad(app);
    if (name == "PresaroDetectionFullPacing")
        return presaroDetection(app);
    if (name == "SetupInstallFullPacing")
        return setupInstall(app);
    if (name == "FillerBulletinSilentSpeech")
        return fillerBulletin(app);
    return skip("no such case");
}

// ---- the benchmark ----

void runUiWorkStall(benchmark::State& state, const char* name, int timeoutSeconds) {
    if (!QFileInfo(QStringLiteral(STALL_PROBE_PATH)).isFile()) {
        state.SkipWithError("the stall probe is not built");
        return;
    }
    for (auto _ : state) {
        QTemporaryDir work;
        stallprobe::SharedRecord shared(work.filePath(QStringLiteral("stall.record")));
        if (!shared.record()) {
            state.SkipWithError("cannot map the stall record");
            return;
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(STALL_PROBE_PATH));
        env.insert(QString::fromLatin1(stallprobe::kFileVariable), shared.path());
        for (const char* variable : {"OMBRIX_MESSAGE_LOG", "OMBRIX_PACING", "OMBRIX_CLOCK"})
            env.remove(QString::fromLatin1(variable));
        QProcess child;
        child.setProcessEnvironment(env);
        child.setStandardErrorFile(work.filePath(QStringLiteral("case.err")));
        child.start(bench::selfPath(), {QString::fromLatin1(kCaseFlag), QString::fromLatin1(name)});
        if (!child.waitForStarted(10000)) {
            state.SkipWithError("the case did not start");
            return;
        }
        std::map<QString, std::int64_t> marks;
        // Making tens of thousands of files comes first.
        stallprobe::readMarks(child, marks, QStringLiteral("begin"), 600000);
        if (!marks.count(QStringLiteral("begin"))) {
            child.kill();
            child.waitForFinished(5000);
            QFile err(work.filePath(QStringLiteral("case.err")));
            err.open(QIODevice::ReadOnly);
            std::fprintf(stderr, "%s: %s\n", name, err.readAll().constData());
            state.SkipWithError("the case did not begin");
            return;
        }
        stallprobe::readMarks(child, marks, QStringLiteral("end"), timeoutSeconds * 1000);
        const bool finished = marks.count(QStringLiteral("end")) > 0;
        const std::int64_t begin = marks.at(QStringLiteral("begin"));
        const std::int64_t end = finished ? marks.at(QStringLiteral("end")) : stallprobe::nowNs();
        bool wrapped = false;
        const std::vector<stallprobe::Gap> gaps = stallprobe::listedGaps(*shared.record(), end, &wrapped);
        // The marks after "end" are the case's results.
        if (finished)
            child.waitForFinished(30000);
        stallprobe::readMarks(child, marks, QStringLiteral("never"), 0);
        if (child.state() != QProcess::NotRunning) {
            child.kill();
            child.waitForFinished(5000);
        } else if (!finished) {
            QFile err(work.filePath(QStringLiteral("case.err")));
            err.open(QIODevice::ReadOnly);
            std::fprintf(stderr, "%s ended before its end (exit %d):\n%s\n", name, child.exitCode(),
                         err.readAll().constData());
        }
        if (wrapped) {
            state.SkipWithError("more gaps than the stall record holds");
            return;
        }
        const std::int64_t loopPolls = shared.record()->loopPolls.load();
        if (shared.record()->magic != stallprobe::kMagic || loopPolls == 0) {
            state.SkipWithError("the stall probe saw no poll of the event loop");
            return;
        }
        std::fprintf(stderr, "%s:\n", name);
        const stallprobe::Window window = stallprobe::gapsWithin(gaps, begin, end, kReportedGapNs, true);
        state.SetIterationTime(double(end - begin) / 1e9);
        state.counters["max_stall_ms"] = window.maxMs;
        state.counters["stalls_50ms"] = window.count;
        state.counters["span_s"] = double(end - begin) / 1e9;
        state.counters["finished"] = finished ? 1 : 0;
        state.counters["loop_polls"] = double(loopPolls);
        for (const char* reported : {"taken", "stored", "rows", "shown", "ok"})
            if (marks.count(QString::fromLatin1(reported)))
                state.counters[reported] = double(marks.at(QString::fromLatin1(reported)));
    }
}

struct Case {
    const char* name;
    int timeoutSeconds;
};

const Case kCases[] = {
    {"TickerPage1MB", 120},
    {"CollectorStep32767", 120},
    {"WeatherDownload10000", 180},
    {"CityWeatherBox4MB/Lines", 180},
    {"CityWeatherBox4MB/OneLine", 180},
    {"CityWeatherBox4MB/OneWord", 180},
    {"FirstTransfer", 60},
    {"EntranceLoadFullPacing", 120},
    {"PresaroDetectionFullPacing", 120},
    {"SetupInstallFullPacing", 180},
    {"FillerBulletinSilentSpeech", 60},
};

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && qstrcmp(argv[1], kCaseFlag) == 0)
        return runCase(argc, argv);
    for (const Case& c : kCases)
        benchmark::RegisterBenchmark((std::string("UiWorkStall/") + c.name).c_str(),
                                     [c](benchmark::State& state) { runUiWorkStall(state, c.name, c.timeoutSeconds); })
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kSecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
