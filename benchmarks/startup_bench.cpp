// Start-up to the tray and resident memory idle in the tray: Ombrix.exe with pacing at zero (only
// the work) against a bare Qt Widgets program that shows a tray icon, launched in turn in the same
// run with two yardsticks: the splash's two texts drawn once before the tray icon, and the same
// splash done with plain Qt widgets. All run twice: with no sound server, and under a private
// PulseAudio server with a null sink that the benchmark starts and stops, so the greeting's sound
// path is measured. Each figure is the median of the rounds, with the median of the per-round
// ratios.
//
// The programs run on a desktop of the benchmark's own: a private Xvfb with openbox and the
// tray host trayer. A start ends when the program's icon window is mapped inside the tray
// host (looked up through xcb every millisecond); resident memory is read 5 s after that. On
// that desktop request_ms and splash_request_ms tell when Ombrix and the plain-Qt splash asked
// for their icons.
// Without Xvfb, openbox or trayer the run falls back to the offscreen platform, which has no
// tray host: the clock then stops when the program requests its icon (Ombrix announces it on
// the log category "ombrix.tray", the plain programs print the same line), and every
// benchmark's label says "offscreen". Each start is a fresh process in a fresh program folder
// holding the greeting sounds. Ombrix.exe is looked up beside the build's bin folder
// (../program-folder/Ombrix.exe) unless OMBRIX_EXE names it.
//
//   cmake --build build --target bench_startup_bench && build/bin/bench_startup_bench
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "tests/support/pulse_server.h"
#include "tests/support/x_server.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QProgressBar>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QThread>

#include <xcb/xcb.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace {

const char* const kBareFlag = "--minimal-tray";
const char* const kSplashFlag = "--splash-then-tray";
const char* const kTextsFlag = "--texts-then-tray";
const QByteArray kMarker = "tray icon requested";
constexpr int kSettleMs = 5000;

// ---- the desktop: a private X server with a window manager and a tray host ----

xcb_atom_t internAtom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return atom;
}

class Desktop {
public:
    Desktop() {
        for (const char* program : {"Xvfb", "openbox", "trayer"})
            if (QStandardPaths::findExecutable(QLatin1String(program)).isEmpty()) {
                fallback_ = QStringLiteral("offscreen (%1 is not installed)").arg(QLatin1String(program));
                return;
            }
        x_ = std::make_unique<bench::Xvfb>();
        if (!x_->isRunning()) {
            fallback_ = QStringLiteral("offscreen (%1)").arg(x_->error());
            return;
        }
        c_ = xcb_connect(x_->display().toLocal8Bit().constData(), nullptr);
        if (xcb_connection_has_error(c_)) {
            fallback_ = QStringLiteral("offscreen (no connection to Xvfb)");
            return;
        }
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        pidAtom_ = internAtom(c_, "_NET_WM_PID");
        const xcb_atom_t tray = internAtom(c_, "_NET_SYSTEM_TRAY_S0");
        const QProcessEnvironment env = bench::displayEnvironment(*x_);
        windowManager_ = std::make_unique<testing_support::PrivateWindowManager>(x_->display());
        if (!windowManager_->running()) {
            fallback_ = QStringLiteral("offscreen (openbox did not come up)");
            return;
        }
        trayHost_.setProcessEnvironment(env);
        trayHost_.start(QStringLiteral("trayer"),
                        {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                         QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("request"),
                         QStringLiteral("--height"), QStringLiteral("24")});
        for (int i = 0; i < 400 && !selectionOwned(tray); ++i)
            QThread::msleep(25);
        // The tray host's own windows, under which docked icons are mapped.
        QThread::msleep(200);
        hostWindows_ = windowsOf(root_, quint32(trayHost_.processId()));
        if (!selectionOwned(tray) || hostWindows_.empty()) {
            fallback_ = QStringLiteral("offscreen (trayer did not come up)");
            return;
        }
    }
    ~Desktop() {
        bench::stopProcess(trayHost_);
        windowManager_.reset();
        if (c_)
            xcb_disconnect(c_);
    }

    bool onScreen() const { return fallback_.isEmpty(); }
    // What the figures were measured on.
    QString name() const { return onScreen() ? QStringLiteral("Xvfb, openbox, trayer") : fallback_; }
    QProcessEnvironment environment() const {
        if (!onScreen()) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("QT_QPA_PLATFORM", "offscreen");
            return env;
        }
        return bench::displayEnvironment(*x_);
    }

    // True once a window of process `pid` is viewable inside the tray host.
    bool iconMapped(quint32 pid) {
        for (xcb_window_t host : hostWindows_)
            if (!windowsOf(host, pid, true).empty())
                return true;
        return false;
    }

private:
    bool selectionOwned(xcb_atom_t selection) {
        xcb_get_selection_owner_reply_t* reply =
            xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, selection), nullptr);
        const bool owned = reply && reply->owner != XCB_WINDOW_NONE;
        free(reply);
        return owned;
    }
    // The windows at or below `top` that carry _NET_WM_PID `pid` (and are viewable, when asked).
    std::vector<xcb_window_t> windowsOf(xcb_window_t top, quint32 pid, bool viewable = false) {
        std::vector<xcb_window_t> found, level{top};
        while (!level.empty()) {
            std::vector<xcb_get_property_cookie_t> pids;
            std::vector<xcb_get_window_attributes_cookie_t> attributes;
            std::vector<xcb_query_tree_cookie_t> trees;
            for (xcb_window_t w : level) {
                pids.push_back(xcb_get_property(c_, 0, w, pidAtom_, XCB_ATOM_CARDINAL, 0, 1));
                attributes.push_back(xcb_get_window_attributes(c_, w));
                trees.push_back(xcb_query_tree(c_, w));
            }
            std::vector<xcb_window_t> next;
            for (size_t i = 0; i < level.size(); ++i) {
                xcb_get_property_reply_t* p = xcb_get_property_reply(c_, pids[i], nullptr);
                xcb_get_window_attributes_reply_t* a = xcb_get_window_attributes_reply(c_, attributes[i], nullptr);
                xcb_query_tree_reply_t* t = xcb_query_tree_reply(c_, trees[i], nullptr);
                const bool ours = p && xcb_get_property_value_length(p) == 4 &&
                                  *static_cast<const quint32*>(xcb_get_property_value(p)) == pid;
                if (ours && (!viewable || (a && a->map_state == XCB_MAP_STATE_VIEWABLE)))
                    found.push_back(level[i]);
                if (t) {
                    const xcb_window_t* children = xcb_query_tree_children(t);
                    next.insert(next.end(), children, children + xcb_query_tree_children_length(t));
                }
                free(p);
                free(a);
                free(t);
            }
            level.swap(next);
        }
        return found;
    }

    std::unique_ptr<bench::Xvfb> x_;
    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_atom_t pidAtom_ = XCB_ATOM_NONE;
    std::unique_ptr<testing_support::PrivateWindowManager> windowManager_;
    QProcess trayHost_;
    std::vector<xcb_window_t> hostWindows_;
    QString fallback_;
};

Desktop& desktop() {
    static Desktop d;
    return d;
}

// The three plain programs end alike: a tray icon, announced, then the event loop.
int showTrayIcon() {
    QApplication::setQuitOnLastWindowClosed(false);
    QPixmap picture(32, 32);
    picture.fill(Qt::red);
    QSystemTrayIcon icon{QIcon(picture)};
    icon.setToolTip(QStringLiteral("minimal"));
    std::fprintf(stderr, "%s\n", kMarker.constData());
    std::fflush(stderr);
    icon.show();
    return QApplication::exec();
}

int runBareTray(int argc, char** argv) {
    QApplication app(argc, argv);
    return showTrayIcon();
}

// The least any program showing the splash must do: its two texts drawn once, with no window,
// then the tray icon. What this costs over the bare program is the fonts' own start.
int runTextsThenTray(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QImage canvas(511, 417, QImage::Format_RGB32);
    canvas.fill(QColor(0x0b, 0x2a, 0x4a));
    {
        QPainter painter(&canvas);
        QFont bold = QApplication::font();
        bold.setBold(true);
        painter.setFont(bold);
        painter.drawText(400, 20, QStringLiteral("Service Pack 2"));
        painter.setFont(QApplication::font());
        painter.drawText(12, 400, QStringLiteral("起動してます..."));
    }
    return showTrayIcon();
}

// The yardstick for the work Ombrix must show before its tray: the same splash done with plain
// Qt widgets (a picture, the two texts, the bar, a progress bar run to 800 with the events
// handled at every step), closed and freed, then the tray icon.
int runSplashThenTray(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    auto* splash = new QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint);
    splash->setAttribute(Qt::WA_DeleteOnClose);
    splash->setFixedSize(511, 417);
    splash->setStyleSheet(QStringLiteral("background: #0b2a4a;"));
    QPixmap picture(509, 384);
    picture.fill(QColor(0x1d, 0x4f, 0x7c));
    auto* shown = new QLabel(splash);
    shown->setPixmap(picture);
    shown->setGeometry(1, 1, 509, 384);
    auto* bar = new QLabel(splash);
    bar->setStyleSheet(QStringLiteral("background: black;"));
    bar->setGeometry(0, 385, 511, 32);
    auto* edition = new QLabel(QStringLiteral("Service Pack 2"), splash);
    edition->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    edition->adjustSize();
    edition->move(400, 8);
    auto* line = new QFrame(splash);
    line->setGeometry(8, 387, 495, 1);
    auto* starting = new QLabel(QStringLiteral("起動してます..."), splash);
    starting->setStyleSheet(QStringLiteral("color: white;"));
    starting->setGeometry(12, 390, 200, 20);
    auto* progress = new QProgressBar(splash);
    progress->setTextVisible(false);
    progress->setGeometry(240, 394, 253, 12);
    progress->setMaximum(800);
    splash->show();
    for (int value = 0; value <= 800; ++value) {
        progress->setValue(value);
        QCoreApplication::processEvents();
    }
    splash->close();
    return showTrayIcon();
}

QString selfPath() {
    return bench::selfPath();
}

QString ombrixPath() {
    const QString set = qEnvironmentVariable("OMBRIX_EXE");
    if (!set.isEmpty())
        return set;
    return QDir::cleanPath(QFileInfo(selfPath()).absolutePath() + QStringLiteral("/../program-folder/Ombrix.exe"));
}

qint64 residentKiB(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

struct Sample {
    double startMs = 0;
    double rssMiB = 0;
    double requestMs = 0; // when the program asked for its icon
};

// One start to the tray icon, then the resident memory kSettleMs later.
std::optional<Sample> launch(const QString& program, const QStringList& arguments, const QString& soundServer) {
    QTemporaryDir folder;
    const QString sounds = QFileInfo(ombrixPath()).absolutePath();
    for (const char* name : {"Morning.mp3", "Afternoon.mp3", "Evening.mp3", "Night.mp3", "Bye.mp3"})
        QFile::copy(sounds + QLatin1Char('/') + QLatin1String(name), folder.filePath(QLatin1String(name)));
    Desktop& screen = desktop();
    QProcessEnvironment env = screen.environment();
    env.insert("QT_LOGGING_RULES", "ombrix.tray.info=true");
    env.insert("OMBRIX_PROGRAM_FOLDER", folder.path());
    env.insert("OMBRIX_REGISTRY", folder.filePath("registry.json"));
    env.insert("OMBRIX_DRIVE_C", folder.filePath("drive_c"));
    env.insert("OMBRIX_PACING", "0");
    env.insert("XDG_RUNTIME_DIR", folder.path());
    // With no server, an address where none answers: no client may start one on its own.
    env.insert("PULSE_SERVER", soundServer.isEmpty() ? QStringLiteral("unix:") + folder.filePath("none") : soundServer);

    QProcess process;
    process.setProcessEnvironment(env);
    process.setReadChannel(QProcess::StandardError);
    const auto begin = std::chrono::steady_clock::now();
    process.start(program, arguments);
    bool started = false;
    std::chrono::steady_clock::time_point requested = begin;
    if (screen.onScreen()) {
        const QDeadlineTimer limit(30000);
        QByteArray seen;
        while (!started && !limit.hasExpired() && process.state() != QProcess::NotRunning) {
            if (!seen.contains(kMarker)) {
                process.waitForReadyRead(0);
                seen += process.readAllStandardError();
                if (seen.contains(kMarker))
                    requested = std::chrono::steady_clock::now();
            }
            started = process.processId() > 0 && screen.iconMapped(quint32(process.processId()));
            if (!started)
                QThread::usleep(1000);
        }
    } else {
        QByteArray seen;
        while (!seen.contains(kMarker) && process.waitForReadyRead(30000))
            seen += process.readAllStandardError();
        started = seen.contains(kMarker);
    }
    const auto end = std::chrono::steady_clock::now();
    std::optional<Sample> sample;
    if (started) {
        QThread::msleep(kSettleMs);
        sample = Sample{std::chrono::duration<double, std::milli>(end - begin).count(),
                        double(residentKiB(process.processId())) / 1024.0,
                        std::chrono::duration<double, std::milli>(requested - begin).count()};
    }
    process.kill();
    process.waitForFinished();
    return sample;
}

double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void measurePairs(benchmark::State& state, bool withSoundServer) {
    const QString ombrix = ombrixPath();
    if (!QFileInfo(ombrix).isExecutable()) {
        state.SkipWithError("Ombrix.exe not built");
        return;
    }
    std::optional<testing_support::PulseServer> server;
    if (withSoundServer) {
        server.emplace();
        if (!server->ready()) {
            state.SkipWithError("no pulseaudio to start");
            return;
        }
    }
    const QString address = server ? QString::fromLocal8Bit(server->address()) : QString();
    std::vector<double> startOmbrix, startBare, startRatio, rssOmbrix, rssBare, rssRatio;
    std::vector<double> startSplash, startSplashRatio, rssSplash, rssSplashRatio;
    std::vector<double> startTexts, startTextsRatio, rssTexts, rssTextsRatio;
    std::vector<double> requestOmbrix, requestSplash;
    bool bareFirst = true;
    for (auto _ : state) {
        // The order alternates, so a drift of the machine's load weighs on all alike.
        std::optional<Sample> bare, texts, splash, own;
        if (bareFirst) {
            bare = launch(selfPath(), {QString::fromLatin1(kBareFlag)}, address);
            texts = launch(selfPath(), {QString::fromLatin1(kTextsFlag)}, address);
            splash = launch(selfPath(), {QString::fromLatin1(kSplashFlag)}, address);
        }
        own = launch(ombrix, {}, address);
        if (!bareFirst) {
            splash = launch(selfPath(), {QString::fromLatin1(kSplashFlag)}, address);
            texts = launch(selfPath(), {QString::fromLatin1(kTextsFlag)}, address);
            bare = launch(selfPath(), {QString::fromLatin1(kBareFlag)}, address);
        }
        bareFirst = !bareFirst;
        if (!bare || !texts || !splash || !own) {
            state.SkipWithError("a program never requested its tray icon");
            return;
        }
        startTexts.push_back(texts->startMs);
        startTextsRatio.push_back(texts->startMs / bare->startMs);
        rssTexts.push_back(texts->rssMiB);
        rssTextsRatio.push_back(texts->rssMiB / bare->rssMiB);
        startSplash.push_back(splash->startMs);
        startSplashRatio.push_back(own->startMs / splash->startMs);
        rssSplash.push_back(splash->rssMiB);
        rssSplashRatio.push_back(own->rssMiB / splash->rssMiB);
        state.SetIterationTime(own->startMs / 1000.0);
        startOmbrix.push_back(own->startMs);
        requestOmbrix.push_back(own->requestMs);
        requestSplash.push_back(splash->requestMs);
        startBare.push_back(bare->startMs);
        startRatio.push_back(own->startMs / bare->startMs);
        rssOmbrix.push_back(own->rssMiB);
        rssBare.push_back(bare->rssMiB);
        rssRatio.push_back(own->rssMiB / bare->rssMiB);
    }
    state.SetLabel(desktop().name().toStdString());
    state.counters["start_ms"] = median(startOmbrix);
    state.counters["bare_start_ms"] = median(startBare);
    state.counters["start_ratio"] = median(startRatio);
    state.counters["rss_MiB"] = median(rssOmbrix);
    state.counters["bare_rss_MiB"] = median(rssBare);
    state.counters["rss_ratio"] = median(rssRatio);
    // The texts alone against the bare program; Ombrix against the same splash in plain Qt.
    state.counters["texts_start_ms"] = median(startTexts);
    state.counters["texts_start_ratio"] = median(startTextsRatio);
    state.counters["texts_rss_MiB"] = median(rssTexts);
    state.counters["texts_rss_ratio"] = median(rssTextsRatio);
    state.counters["splash_start_ms"] = median(startSplash);
    state.counters["splash_start_ratio"] = median(startSplashRatio);
    state.counters["splash_rss_MiB"] = median(rssSplash);
    state.counters["splash_rss_ratio"] = median(rssSplashRatio);
    if (desktop().onScreen()) {
        // Where the start goes: until the icon is asked for, then until the tray host shows it.
        state.counters["request_ms"] = median(requestOmbrix);
        state.counters["splash_request_ms"] = median(requestSplash);
    }
}

void BM_StartUpNoSoundServer(benchmark::State& state) {
    measurePairs(state, false);
}

void BM_StartUpPulseAudioNullSink(benchmark::State& state) {
    measurePairs(state, true);
}

BENCHMARK(BM_StartUpNoSoundServer)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartUpPulseAudioNullSink)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && qstrcmp(argv[1], kBareFlag) == 0)
        return runBareTray(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], kTextsFlag) == 0)
        return runTextsThenTray(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], kSplashFlag) == 0)
        return runSplashThenTray(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
