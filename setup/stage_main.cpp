// ombrix-stage-install INSTALLER_FOLDER INSTALL_FOLDER [MODE]: runs Setup's install sequence
// without its pages and without pauses, for a staged program folder. Every root (the mapped
// "C:\", the registry store, the Programs and StartUp folders) comes from the environment.
//
// A staged folder keeps its settings file from run to run, as a folder installed over keeps the
// user's. The sequence's check compares that file with the installer's copy, so the sequence
// runs from an installer folder of links to INSTALLER_FOLDER whose copy is the kept file; a
// folder without one gets the installer's before the check, and one an earlier run named
// otherwise ("Typhoon.ini") gets the install's name. A healthy staging so logs nothing.
// The exit status is 1 when the sequence logged a failure (a missing or damaged file, a failed
// registration, a record it could not write), the check's lines about the settings file aside.
#include "setup/install.h"

#include "core/clock.h"
#include "core/filenames.h"
#include "core/transfer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// The install folder's settings file under the install's name, made from the installer's copy
// when the folder has none; "" when there is none to keep (the sequence then says why).
QString stageSettings(const QString& installFolder, const QString& installerFolder) {
    const QString exact = installFolder + QLatin1Char('/') + Setup::kSettingsFile;
    if (platform::files::presentExact(installFolder, Setup::kSettingsFile))
        return exact;
    const QString other = platform::files::resolve(exact);
    if (QFileInfo(other).isFile())
        return QFile::rename(other, exact) ? exact : QString();
    if (!QDir().mkpath(installFolder))
        return {};
    return Setup::copyReplacing(installerFolder + QLatin1Char('/') + Setup::kSettingsFile, exact) ? exact : QString();
}

// Fills `staged` with links to the installer folder's entries and a copy of `settings` as its
// settings file.
bool stageInstaller(const QString& installerFolder, const QString& settings, const QString& staged) {
    const QFileInfoList entries =
        QDir(installerFolder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries)
        if (entry.fileName() != Setup::kSettingsFile &&
            !QFile::link(entry.absoluteFilePath(), staged + QLatin1Char('/') + entry.fileName()))
            return false;
    return QFile::copy(settings, staged + QLatin1Char('/') + Setup::kSettingsFile);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() < 2 || arguments.size() > 3 ||
        (arguments.size() == 3 && arguments[2] != "0" && arguments[2] != "1")) {
        std::fputs("usage: ombrix-stage-install INSTALLER_FOLDER INSTALL_FOLDER [MODE]\n", stderr);
        return 2;
    }
    platform::setPacingFactor(0);
    Setup::InstallPlan plan;
    plan.installerFolder = QDir(arguments[0]).absolutePath();
    plan.installFolder = QDir(arguments[1]).absolutePath();
    plan.mode = arguments.size() == 3 ? arguments[2].toInt() : 1;
    plan.registerTool = plan.installerFolder + QLatin1Char('/') + Setup::kRegisterTool;

    // Without a kept settings file, or where the links cannot be made, the sequence runs from
    // the installer folder as it is and its check says what it finds.
    QTemporaryDir staged;
    const QString settings = stageSettings(plan.installFolder, plan.installerFolder);
    if (!settings.isEmpty() && staged.isValid() && stageInstaller(plan.installerFolder, settings, staged.path()))
        plan.installerFolder = staged.path();

    Setup::InstallView quiet;
    common::Inet inet;
    Setup::InstallSequence sequence(plan, quiet, inet);
    sequence.run();
    for (const QString& message : sequence.logged())
        std::fprintf(stderr, "ombrix-stage-install: %s\n", message.toLocal8Bit().constData());
    return sequence.failed() ? 1 : 0;
}
