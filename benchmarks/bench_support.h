// What the benchmarks that run whole programs on a private X server share: the server, the
// sample site, a program folder staged from the built deliverables, and CPU readings from /proc.
#pragma once

#include "tests/support/processes.h"
#include "tests/support/x_server.h"

#include <benchmark/benchmark.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <optional>

namespace bench {

// This program's own path, as a benchmark re-runs itself in another mode.
QString selfPath();
// The folder this program is in: the build's bin folder.
QString binFolder();
// The build's program folder (../program-folder beside the bin folder) unless the environment
// variable `overrideVariable` names another.
QString builtProgramFolder(const char* overrideVariable);
// The measured window: `fallback` seconds, or OMBRIX_BENCH_SECONDS.
int measuredSeconds(int fallback = 30);

// User + system time of a running process, all its threads, in seconds.
std::optional<double> cpuSeconds(qint64 pid);
using testing_support::stopProcess;

// An X server of its own on a free display, with a 1280x1024 screen, stopped on destruction.
class Xvfb : public testing_support::PrivateXServer {
public:
    Xvfb() : PrivateXServer(QStringLiteral("1280x1024x24")) {}
};

// The environment of a program on `x`'s display alone.
QProcessEnvironment displayEnvironment(const Xvfb& x);

// The same, for a staged run: the program folder `folder`, and the registry store, "C:\" and
// the message log inside the benchmark's own work folder `work`, so nothing touches the home.
QProcessEnvironment stagedRunEnvironment(const Xvfb& x, const QString& folder, const QString& work);

// The sample sites' HTTP server (`sitesFolder`/server.py) serving `root` on a free loopback port.
class SampleSite {
public:
    SampleSite(const QString& workFolder, const QString& sitesFolder, const QString& root);
    ~SampleSite();
    SampleSite(const SampleSite&) = delete;
    SampleSite& operator=(const SampleSite&) = delete;

    int port() const { return port_; }
    bool served(const QString& path) const;

private:
    QProcess process_;
    QString log_;
    int port_ = 0;
};

// Points every site role of `sitesIni` but the maker's FTP at the sample site on `port`, each
// address led by `prefix` (one of the server's misbehaving prefixes, e.g. "__hang/") when given.
void pointSitesAt(const QString& sitesIni, int port, const QString& prefix = {});

// Registers the plug-in library `library` with ombrix-register (beside this program) in `env`.
bool registerPlugin(const QProcessEnvironment& env, const QString& library);

struct Idle {
    double seconds = 0;
    double cpuPercent = 0;
    double xserverPercent = 0;
};

// Waits `settleMs`, then reads the CPU time of the program and of its X server over the
// measured window. Nothing when the program ended before the window closed.
std::optional<Idle> measureIdle(QProcess& program, const Xvfb& x, int settleMs);
void report(benchmark::State& state, const Idle& idle);

// Each iteration runs this program with `arguments` on an X server of its own and reports its
// idle CPU after 3 s of settling; `text` is the label's, counted as chars.
void runBareLabelProgram(benchmark::State& state, const QStringList& arguments, const QString& text);

bool isElf(const QString& path);

// Copies the built programs and libraries of `built` into `folder`, and the files matching
// `alsoNames`, and nothing else: no settings, lists or pictures a staged run left behind.
bool stageBuiltFiles(const QString& built, const QString& folder, const QStringList& alsoNames = {});

// stageBuiltFiles, then the filler's music as sound.mp3: with it there the filler starts at
// once rather than fetching it.
bool stageBuiltFilesWithMusic(const QString& built, const QString& folder, const QStringList& alsoNames = {});

// What a staged run of a whole program stands on, set up in this order: a work folder of its
// own; the program folder staged in it by `stage`; the sample site serving the source tree's
// sample pages, or a copy that `stageSite` makes in the work folder when given, with every
// site role but the maker's FTP pointed at it led by `sitePrefix`; `typhoonNumber` in
// Typhoon.ini; an X server of its own. When a step fails, error() says which, for
// SkipWithError, and nothing after it is set up.
class StagedRun {
public:
    using Stage = std::function<bool(const QString& folder)>;
    StagedRun(const Stage& stage, const QString& typhoonNumber, const QString& sitePrefix = {},
              const Stage& stageSite = {});
    StagedRun(const StagedRun&) = delete;
    StagedRun& operator=(const StagedRun&) = delete;

    bool ok() const { return error_ == nullptr; }
    const char* error() const { return error_; }

    QString workFile(const QString& name) const { return work_.filePath(name); }
    QString folder() const { return folder_; }
    const SampleSite& site() const { return *site_; }
    const Xvfb& x() const { return *x_; }
    // stagedRunEnvironment, with Ombrix's clock standing at `clock` (ISO date and time).
    QProcessEnvironment environment(const QString& clock) const;

private:
    QTemporaryDir work_;
    QString folder_;
    std::optional<SampleSite> site_;
    std::optional<Xvfb> x_;
    const char* error_ = nullptr;
};

} // namespace bench
