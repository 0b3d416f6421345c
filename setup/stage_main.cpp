// ombrix-stage-install INSTALLER_FOLDER INSTALL_FOLDER [MODE]: runs Setup's install sequence
// without its pages and without pauses, for a staged program folder. Every root (the mapped
// "C:\", the registry store, the Programs and StartUp folders) comes from the environment.
// The exit status is 1 when the sequence logged a failure (a missing or damaged file, a failed
// registration, a record it could not write), the check's lines about the settings file aside:
// a fresh install, or one that keeps the user's own settings file, always trips those.
#include "setup/install.h"

#include "core/transfer.h"
#include "core/clock.h"

#include <QApplication>
#include <QDir>
#include <cstdio>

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
    plan.registerTool = plan.installerFolder + QStringLiteral("/ombrix-register");
    Setup::InstallView quiet;
    common::Inet inet;
    Setup::InstallSequence sequence(plan, quiet, inet);
    sequence.run();
    for (const QString& message : sequence.logged())
        std::fprintf(stderr, "ombrix-stage-install: %s\n", message.toLocal8Bit().constData());
    return sequence.failed() ? 1 : 0;
}
