/*
 * Helpers the benchmarks share for starting the program under a virtual X server and measuring how
 * much CPU it and the server use while it sits idle. StagedRun strings them together: it fills a
 * temporary program folder through the caller's Stage, starts a local HTTP server over the sample
 * sites, points Sites.ini at its port and starts Xvfb, and environment() then yields the variables
 * a child process needs. measureIdle samples /proc CPU times across a sleep, and report passes the
 * figures to Google Benchmark. Paths and CPU times come from /proc, so these helpers work on Linux
 * only.
 */
#include "bench_support.h"

#include "core/settings.h"
#include "core/sites.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <chrono>
#include <unistd.h>

namespace bench {

// Reads the /proc/self/exe link, so runBareLabelProgram can start this very executable again.
QString selfPath() {
    return QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
}

QString binFolder() {
    return QFileInfo(selfPath()).absolutePath();
}

// A non-empty variable wins. Otherwise the folder sits beside the binary's folder: a binary in
// /b/bin gives /b/program-folder.
QString builtProgramFolder(const char* overrideVariable) {
    const QString set = qEnvironmentVariable(overrideVariable);
    if (!set.isEmpty())
        return set;
    return QDir::cleanPath(binFolder() + QStringLiteral("/../program-folder"));
}

// Falls back when the variable is unset, not a number, zero or negative.
int measuredSeconds(int fallback) {
    bool ok = false;
    const int set = qEnvironmentVariableIntValue("OMBRIX_BENCH_SECONDS", &ok);
    return ok && set > 0 ? set : fallback;
}

// Returns the process's user plus system CPU seconds. It gives nullopt for pid ≤ 0 (QProcess
// reports 0 when nothing runs) or when the stat file is gone. Skipping ") " leaves the state field
// (field 3) at index 0, so field 14 lands at index 11. Ticks become seconds through the clock
// rate: 250 ticks at 100 Hz is 2.5 s.
std::optional<double> cpuSeconds(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray line = stat.readAll();
    // The command name may hold spaces and parentheses; the fields follow its last ')'.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    // utime and stime are fields 14 and 15 of the line, 12 and 13 after the name.
    if (fields.size() < 13)
        return std::nullopt;
    return double(fields[11].toLongLong() + fields[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

// Sends the child to the virtual display over xcb, and drops any Wayland display inherited from
// the caller's session.
QProcessEnvironment displayEnvironment(const Xvfb& x) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), x.display());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return env;
}

// Keeps the registry, drive C and message log inside the work folder, so a run never reads or
// writes the real ones.
QProcessEnvironment stagedRunEnvironment(const Xvfb& x, const QString& folder, const QString& work) {
    QProcessEnvironment env = displayEnvironment(x);
    env.insert(QStringLiteral("OMBRIX_PROGRAM_FOLDER"), folder);
    env.insert(QStringLiteral("OMBRIX_REGISTRY"), work + QStringLiteral("/registry.json"));
    env.insert(QStringLiteral("OMBRIX_DRIVE_C"), work + QStringLiteral("/drive_c"));
    env.insert(QStringLiteral("OMBRIX_MESSAGE_LOG"), work + QStringLiteral("/messages.log"));
    return env;
}

// The server picks a free port itself (port 0) and writes it to http.port. The loop looks every 50
// ms for up to 10 s. port_ stays 0 if the server fails to start, exits, or never writes the file,
// so callers must check port().
SampleSite::SampleSite(const QString& workFolder, const QString& sitesFolder, const QString& root)
    : log_(workFolder + QStringLiteral("/http.log")) {
    const QString portFile = workFolder + QStringLiteral("/http.port");
    process_.setStandardOutputFile(QProcess::nullDevice());
    process_.setStandardErrorFile(QProcess::nullDevice());
    process_.start(QStringLiteral("/usr/bin/python3"),
                   {sitesFolder + QStringLiteral("/server.py"), QStringLiteral("--root"), root,
                    QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--port-file"), portFile,
                    QStringLiteral("--log"), log_, QStringLiteral("--exit-with-parent")});
    if (!process_.waitForStarted(5000))
        return;
    for (int waited = 0; waited < 10000 && port_ == 0; waited += 50) {
        QFile file(portFile);
        if (file.open(QIODevice::ReadOnly))
            port_ = file.readAll().trimmed().toInt();
        // Doubles as the pause between looks, and ends early when the server gives up.
        if (port_ == 0 && process_.waitForFinished(50))
            return;
    }
}

SampleSite::~SampleSite() {
    stopProcess(process_);
}

// Counts a request only if the log holds "GET <path> 200". The whole log is read on each call.
bool SampleSite::served(const QString& path) const {
    QFile file(log_);
    return file.open(QIODevice::ReadOnly) && file.readAll().contains(("GET " + path + " 200").toUtf8());
}

void pointSitesAt(const QString& sitesIni, int port, const QString& prefix) {
    using common::sites::Role;
    const QString siteBase = QStringLiteral("http://127.0.0.1:%1/").arg(port) + prefix;
    for (int r = int(Role::TyphoonInfo); r <= int(Role::MakerWebSpace); ++r)
        if (Role(r) != Role::MakerFtp)
            WriteIniString(QStringLiteral("Sites"), common::sites::roleName(Role(r)),
                           siteBase + common::sites::roleName(Role(r)) + QLatin1Char('/'), sitesIni);
}

// Succeeds only on a normal exit with code 0 within 30 s.
bool registerPlugin(const QProcessEnvironment& env, const QString& library) {
    QProcess registration;
    registration.setProcessEnvironment(env);
    registration.start(binFolder() + QStringLiteral("/ombrix-register"), {library});
    return registration.waitForFinished(30000) && registration.exitStatus() == QProcess::NormalExit &&
           registration.exitCode() == 0;
}

// First waits settleMs; a program that exits during that wait gives nullopt. Percentages are CPU
// time over wall time: 1.5 CPU s in 10 s is 15%. The final zero-wait check also rejects a program
// that ended during the sleep.
std::optional<Idle> measureIdle(QProcess& program, const Xvfb& x, int settleMs) {
    if (program.waitForFinished(settleMs))
        return std::nullopt;
    const auto programBefore = cpuSeconds(program.processId());
    const auto xBefore = cpuSeconds(x.pid());
    const auto begin = std::chrono::steady_clock::now();
    QThread::sleep(measuredSeconds());
    const auto programAfter = cpuSeconds(program.processId());
    const auto xAfter = cpuSeconds(x.pid());
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    if (!programBefore || !programAfter || !xBefore || !xAfter || program.waitForFinished(0))
        return std::nullopt;
    return Idle{wall, 100.0 * (*programAfter - *programBefore) / wall, 100.0 * (*xAfter - *xBefore) / wall};
}

void report(benchmark::State& state, const Idle& idle) {
    state.SetIterationTime(idle.seconds);
    state.counters["cpu_pct"] = idle.cpuPercent;
    state.counters["xvfb_cpu_pct"] = idle.xserverPercent;
}

// Each iteration starts a fresh Xvfb and a fresh child, and stops the child before reporting. The
// chars counter is set once after the loop.
void runBareLabelProgram(benchmark::State& state, const QStringList& arguments, const QString& text) {
    for (auto _ : state) {
        Xvfb x;
        if (!x.isRunning()) {
            state.SkipWithError("Xvfb did not start");
            return;
        }
        QProcess program;
        program.setProcessEnvironment(displayEnvironment(x));
        program.setStandardOutputFile(QProcess::nullDevice());
        program.setStandardErrorFile(QProcess::nullDevice());
        program.start(selfPath(), arguments);
        if (!program.waitForStarted(10000)) {
            state.SkipWithError("the bare label program did not start");
            return;
        }
        const std::optional<Idle> idle = measureIdle(program, x, 3000);
        stopProcess(program);
        if (!idle) {
            state.SkipWithError("the bare label program ended before the measurement did");
            return;
        }
        report(state, *idle);
    }
    state.counters["chars"] = double(text.size());
}

bool isElf(const QString& path) {
    QFile file(path);
    // The literal is split so the hex escape ends at "\x7f" instead of taking in the hex digit
    // 'E'.
    return file.open(QIODevice::ReadOnly) && file.read(4) == QByteArray("\x7f"
                                                                        "ELF",
                                                                        4);
}

// Copies only ELF files and names matching the alsoNames wildcards. QFile::copy does not overwrite
// an existing file, so a name already in the folder fails the staging. Copying the permissions
// keeps executables runnable.
bool stageBuiltFiles(const QString& built, const QString& folder, const QStringList& alsoNames) {
    if (!QDir().mkpath(folder))
        return false;
    for (const QString& name : QDir(built).entryList(QDir::Files)) {
        const QString source = built + QLatin1Char('/') + name;
        if (!isElf(source) && !QDir::match(alsoNames, name))
            continue;
        if (!QFile::copy(source, folder + QLatin1Char('/') + name))
            return false;
        QFile::setPermissions(folder + QLatin1Char('/') + name, QFile::permissions(source));
    }
    return true;
}

bool stageBuiltFilesWithMusic(const QString& built, const QString& folder, const QStringList& alsoNames) {
    return stageBuiltFiles(built, folder, alsoNames) &&
           QFile::copy(QStringLiteral(OMBRIX_SOURCE_DIR "/assets/sounds/Afternoon.mp3"),
                       folder + QStringLiteral("/sound.mp3"));
}

// The steps run in order, and the first failure sets error_ and returns. site_ and x_ stay empty
// after an earlier failure, and environment() dereferences x_, so it needs a run whose error_ is
// still empty.
StagedRun::StagedRun(const Stage& stage, const QString& typhoonNumber, const QString& sitePrefix,
                     const Stage& stageSite)
    : folder_(work_.filePath(QStringLiteral("program"))) {
    const QString sitesFolder = QStringLiteral(OMBRIX_SOURCE_DIR "/tests/sites");
    if (!work_.isValid() || !stage(folder_)) {
        error_ = "cannot stage the program folder";
        return;
    }
    QString siteRoot = sitesFolder + QStringLiteral("/www");
    // Without stageSite, the server serves the shared tests/sites/www folder.
    if (stageSite) {
        siteRoot = work_.filePath(QStringLiteral("www"));
        if (!stageSite(siteRoot)) {
            error_ = "cannot stage the sample site";
            return;
        }
    }
    site_.emplace(work_.path(), sitesFolder, siteRoot);
    if (site_->port() == 0) {
        error_ = "the sample site did not start";
        return;
    }
    // Written after staging, so these values replace whatever the staged Sites.ini and Typhoon.ini
    // held.
    pointSitesAt(folder_ + QStringLiteral("/Sites.ini"), site_->port(), sitePrefix);
    WriteIniString(QStringLiteral("Typhoon"), QStringLiteral("Number"), typhoonNumber,
                   folder_ + QStringLiteral("/Typhoon.ini"));
    x_.emplace();
    if (!x_->isRunning())
        error_ = "Xvfb did not start";
}

QProcessEnvironment StagedRun::environment(const QString& clock) const {
    QProcessEnvironment env = stagedRunEnvironment(*x_, folder_, work_.path());
    // The clock string is passed through unchanged for the program to read.
    env.insert(QStringLiteral("OMBRIX_CLOCK"), clock);
    return env;
}

} // namespace bench
