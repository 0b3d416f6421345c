#include "install.h"

#include "shortcut.h"
#include "system.h"
#include "uninstall.h"

#include "common/settings.h"
#include "common/sites.h"
#include "common/textfile.h"
#include "common/transfer.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/filenames.h"
#include "platform/folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <sys/stat.h>

#include <memory>
#include <utility>
#include <vector>

namespace Setup {
namespace {

QString native(const QString& folder, const QString& relative) {
    return platform::appendName(folder, relative);
}

std::optional<QByteArray> bytesOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

} // namespace

QString missingMessage(const QString& name) {
    return name + QStringLiteral("が見つかりません");
}
QString sizeMessage(const QString& name) {
    return name + QStringLiteral("のファイルサイズが不一致です、壊れている可能性があります");
}
QString contentMessage(const QString& name) {
    return name + QStringLiteral("のバイト値が正しくありません、ファイルをチェックしてください");
}
QString registrationFailedMessage(const QString& name) {
    return name + QStringLiteral("の登録に失敗しました");
}
QString recordFailedMessage(const QString& name) {
    return name + QStringLiteral("の書き込みに失敗しました");
}

bool isUsableInstallFolder(const QString& folder) {
    return isRemovableInstallFolder(folder) && !folder.contains(QLatin1Char('%')) &&
           platform::codepage::toCp932(folder).has_value();
}

bool copyReplacing(const QString& source, const QString& target, const QByteArray* content) {
    const QString from = platform::files::resolve(source);
    if (!QFileInfo(from).isFile())
        return false;
    const QString to = platform::files::resolve(target);
    if (!QFileInfo(QFileInfo(to).absolutePath()).isDir())
        return false;
    const QString temporary = QFileInfo(to).absolutePath() + QStringLiteral("/.setup-copy-") + QFileInfo(to).fileName();
    QFile::remove(temporary);
    bool ok = false;
    if (content) {
        QFile out(temporary);
        ok = out.open(QIODevice::WriteOnly) && out.write(*content) == content->size();
        out.close();
    } else {
        ok = QFile::copy(from, temporary);
    }
    if (ok) {
        QFile::setPermissions(temporary, QFile::permissions(from) | QFile::WriteOwner);
        ok = ::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(to).constData()) == 0;
    }
    if (!ok)
        QFile::remove(temporary);
    return ok;
}

InstallSequence::InstallSequence(InstallPlan plan, InstallView& view, common::Inet& inet)
    : plan_(std::move(plan)), view_(view), inet_(inet) {
    if (plan_.registerTool.isEmpty())
        plan_.registerTool = QCoreApplication::applicationDirPath() + QLatin1Char('/') + kRegisterTool;
}

QString InstallSequence::target(const QString& relative) const {
    return native(plan_.installFolder, relative);
}

using Identity = platform::FileIdentity;

bool InstallSequence::run() {
    if (running_)
        return false;
    running_ = true;
    copied_.clear();
    logged_.clear();
    registrationFailed_ = false;
    recordFailed_ = false;

    view_.startSlogan();
    view_.setOverall(0);
    view_.setStepMaximum(5000);
    initialise();
    view_.setOverall(20);
    view_.showMark(0);
    view_.setSlogan(QStringLiteral("従来バージョンから更にパワーアップ"));
    view_.setStepMaximum(400);
    if (plan_.mode == 1)
        surveyDownloadAndUpdate();
    copyFiles();
    checkFiles();
    view_.setOverall(60);
    view_.showMark(5);
    createShortcut();
    view_.setOverall(80);
    view_.showMark(6);
    view_.setSloganBold();
    writeUninstallEntry();
    registerPlugins();
    writeLocation();
    if (!registrationFailed_ && !recordFailed_)
        view_.showMark(7);
    view_.setOverall(90);
    view_.setSlogan(QStringLiteral("こんなソフトウェアですが、よろしくお願いします・・・"));
    platform::pause(2000);
    provideSettings();
    view_.setOverall(100);
    view_.showMark(8);
    platform::pause(1000);
    running_ = false;
    return true;
}

void InstallSequence::initialise() {
    const QString pathIni = target(QStringLiteral("Path.ini"));
    // The roots outside the install folder that the install writes under: the record's "C:\"
    // and the System folder may not exist yet on a fresh desktop.
    const QStringList roots{QFileInfo(platform::mapWindowsPath(kLocationRecord)).absolutePath(),
                            GetSpecialFolderPath(CSIDL_SYSTEM)};
    Identity left;
    for (int pass = 0; pass <= 5000; ++pass) {
        view_.yield();
        view_.setStep(pass);
        for (const QString& root : roots)
            if (!root.isEmpty())
                QDir().mkpath(root);
        QDir().mkpath(plan_.installFolder);
        for (const QString& folder : initialFolders())
            QDir().mkpath(target(folder));
        // Writing the same value again into the file the previous pass left changes nothing.
        const QString written = platform::files::resolve(pathIni);
        if (left.exists() && Identity::ofPath(written) == left)
            continue;
        WriteIniString(QStringLiteral("Path"), QStringLiteral("Path"), plan_.installFolder, written);
        left = Identity::ofPath(written);
    }
}

void InstallSequence::surveyDownloadAndUpdate() {
    QList<RuntimeComponent> missing = runtimeComponents();
    const QString system = GetSpecialFolderPath(CSIDL_SYSTEM);
    const QStringList listed = QDir(system).entryList(QDir::Files);
    for (const QString& name : listed) {
        view_.yield();
        for (qsizetype k = 0; k < missing.size(); ++k) {
            view_.yield();
            if (missing[k].target == name) {
                missing.removeAt(k);
                break;
            }
        }
    }

    view_.showMark(1);
    for (qsizetype k = 0; k < missing.size(); ++k) {
        const QString address = common::sites::url(common::sites::Role::MakerWebSpace, "inst/" + missing[k].source);
        const common::TransferResult result = inet_.fetch(address, common::TransferLimits::package());
        // Only a whole, successful body reaches disk; the sequence goes on either way.
        if (result.ok && !result.body.isEmpty())
            common::textfile::writeBytes(native(plan_.installerFolder, missing[k].target), result.body);
        view_.setStep(static_cast<int>(k));
        platform::pause(2000);
        view_.yield();
    }

    view_.showMark(2);
    for (qsizetype k = 0; k < missing.size(); ++k) {
        view_.setStep(static_cast<int>(k));
        copyReplacing(native(plan_.installerFolder, missing[k].target), native(system, missing[k].target));
        platform::pause(1500);
    }
    view_.showMark(3);
    view_.setStepMaximum(400);
}

bool InstallSequence::copyRow(const CopyRow& row) {
    const QString source = native(plan_.installerFolder, row.source);
    const QString to = platform::files::resolve(native(placeFolder(row.place, plan_.installFolder), row.target));
    const auto it = left_.constFind(to);
    const Identity now = Identity::ofPath(to);
    if (it != left_.constEnd() && now.exists() && *it == now)
        return true;
    const bool ok = copyRaw(row, source, to);
    if (ok)
        left_.insert(to, Identity::ofPath(platform::files::resolve(to)));
    return ok;
}

bool InstallSequence::copyRaw(const CopyRow& row, const QString& source, const QString& to) {
    if (!row.fillProgramFolder)
        return copyReplacing(source, to);
    const auto bytes = bytesOf(platform::files::resolve(source));
    const auto folder = platform::codepage::toCp932(plan_.installFolder);
    if (!bytes || !folder)
        return false;
    QByteArray filled = *bytes;
    filled.replace("%ProgramFolder%", *folder);
    return copyReplacing(source, to, &filled);
}

void InstallSequence::copyFiles() {
    view_.setCopying(true, plan_.mode == 0);
    for (const CopyStep& step : copySteps(plan_.mode)) {
        left_.clear();
        if (!step.sloganBefore.isEmpty())
            view_.setSlogan(step.sloganBefore);
        view_.setCopyTexts(step.label1, step.label2);
        for (int pass = step.from; pass <= step.to; ++pass) {
            view_.yield();
            view_.setStep(pass);
            for (const QString& folder : step.folders)
                QDir().mkpath(target(folder));
            for (const CopyRow& row : step.rows)
                if (copyRow(row) && row.place == Place::Install)
                    copied_.insert(row.target);
        }
    }
    view_.setCopying(false, plan_.mode == 0);
    view_.showMark(4);
    view_.setOverall(40);
}

void InstallSequence::log(const QString& message) {
    // Each message replaces the file: it holds the last one only.
    common::textfile::writeLines(platform::files::resolve(target(QStringLiteral("Log.txt"))), {message});
    logged_ << message;
}

void InstallSequence::checkFiles() {
    view_.setStepMaximum(static_cast<int>(checkList().size()) - 1);
    view_.setSlogan(QStringLiteral("より速く！どうだか・・・"));
    for (qsizetype index = 0; index < checkList().size(); ++index) {
        const QString& name = checkList()[index];
        view_.setStep(static_cast<int>(index));
        view_.yield();
        if (!platform::files::presentExact(plan_.installFolder, name))
            log(missingMessage(name));
        const QFileInfo source(native(plan_.installerFolder, name));
        const QFileInfo installed(platform::files::resolve(target(name)));
        if (source.isFile() && installed.isFile() && source.size() != installed.size())
            log(sizeMessage(name));
        const auto original = source.isFile() ? bytesOf(source.filePath()) : std::nullopt;
        const auto copy = installed.isFile() ? bytesOf(installed.filePath()) : std::nullopt;
        if (original && copy) {
            bool differs = false;
            for (qsizetype at = 0; at < original->size() && !differs; ++at)
                differs = at >= copy->size() || original->at(at) != copy->at(at);
            if (differs)
                log(contentMessage(name));
        }
    }
}

void InstallSequence::createShortcut() {
    view_.setStepMaximum(200);
    view_.setSlogan(QStringLiteral("より、革新的に！どこが！？と突っ込まれればお終いですが・・・"));
    const QString programs = programsFolder();
    const QString program = target(QStringLiteral("Ombrix.exe"));
    Identity left;
    for (int pass = 0; pass <= 200; ++pass) {
        view_.yield();
        view_.setStep(pass);
        QDir().mkpath(native(programs, QStringLiteral("Vortessa")));
        // A shortcut to a program that is not there would only fail when clicked.
        if (!platform::files::presentExact(plan_.installFolder, QStringLiteral("Ombrix.exe")))
            continue;
        // The shortcut the previous pass saved, still unchanged, is the one this pass would save.
        const QString saved =
            platform::files::resolve(shortcutFile(native(programs, QStringLiteral("Vortessa\\Vortessa.lnk"))));
        if (left.exists() && Identity::ofPath(saved) == left)
            continue;
        left = saveShortcut(native(programs, QStringLiteral("Vortessa\\Vortessa.lnk")), program)
                   ? Identity::ofPath(saved)
                   : Identity{};
    }
}

void InstallSequence::writeUninstallEntry() {
    view_.setStepMaximum(4000);
    const bool uninstaller = platform::files::presentExact(plan_.installFolder, QStringLiteral("setup.exe"));
    bool written = true;
    for (int pass = 0; pass <= 4000; ++pass) {
        view_.yield();
        view_.setStep(pass);
        if (!uninstaller)
            continue;
        written = WriteRegValue(HKEY_LOCAL_MACHINE, kUninstallKey, QStringLiteral("DisplayName"),
                                QStringLiteral("Vortessa")) &&
                  WriteRegValue(HKEY_LOCAL_MACHINE, kUninstallKey, QStringLiteral("UninstallString"),
                                target(QStringLiteral("setup.exe")));
    }
    if (!written)
        recordFailure(recordFailedMessage(QStringLiteral("HKEY_LOCAL_MACHINE\\") + kUninstallKey));
}

void InstallSequence::registerPlugins() {
    // All start in their order and run side by side; their outcomes are read in the same order.
    std::vector<std::pair<QString, std::unique_ptr<QProcess>>> started;
    for (const QString& name : registrationOrder()) {
        if (!copied_.contains(name))
            continue;
        auto process = std::make_unique<QProcess>();
        process->start(plan_.registerTool, {target(name)});
        started.emplace_back(name, std::move(process));
    }
    for (const auto& [name, process] : started) {
        const bool ok = process->waitForStarted(10000) && process->waitForFinished(60000) &&
                        process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
        if (!ok) {
            process->kill();
            process->waitForFinished(1000);
            registrationFailed_ = true;
            log(registrationFailedMessage(name));
        }
    }
}

void InstallSequence::writeLocation() {
    // Without the record the uninstaller can remove nothing: the install has failed.
    if (!common::textfile::writeLines(platform::files::resolve(platform::mapWindowsPath(kLocationRecord)),
                                      {plan_.installFolder}))
        recordFailure(recordFailedMessage(kLocationRecord));
}

void InstallSequence::recordFailure(const QString& message) {
    recordFailed_ = true;
    log(message);
    view_.showFailure(message);
}

bool InstallSequence::failed() const {
    const QStringList settingsLines{missingMessage(kSettingsFile), sizeMessage(kSettingsFile),
                                    contentMessage(kSettingsFile)};
    for (const QString& message : logged_)
        if (!settingsLines.contains(message))
            return true;
    return false;
}

void InstallSequence::provideSettings() {
    if (platform::files::existsIgnoringCase(target(kSettingsFile)))
        return;
    view_.setStepMaximum(1000);
    // A pass whose target is still the file the previous pass left has nothing to copy.
    Identity left;
    for (int pass = 0; pass <= 1000; ++pass) {
        view_.setStep(pass);
        const QString to = platform::files::resolve(target(kSettingsFile));
        const Identity now = Identity::ofPath(to);
        if (left.exists() && now == left)
            continue;
        left = copyReplacing(native(plan_.installerFolder, kSettingsFile), to) ? Identity::ofPath(to) : Identity{};
    }
}

} // namespace Setup
