/*
 * Runs the installer's fixed sequence, reporting progress to an InstallView as it goes: make
 * folders and Path.ini, optionally fetch missing runtime files, copy and check the program files,
 * then add a shortcut, the uninstall entry, plugin registrations, the location record and the
 * settings file. Many steps repeat their action over a fixed count of passes that drive the step
 * bar. They skip a pass when the file's FileIdentity still matches what the previous pass left, so
 * the real work is usually done once. Files are copied to a temporary name beside the target and
 * then renamed over it. Problems are logged by message text, and failed() judges the run from
 * those messages.
 */
#include "install.h"

#include "shortcut.h"
#include "system.h"
#include "uninstall.h"

#include "core/settings.h"
#include "core/sites.h"
#include "core/textfile.h"
#include "core/transfer.h"
#include "core/clock.h"
#include "core/codepage.h"
#include "core/filenames.h"
#include "core/folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>
#include <vector>

namespace Setup {
namespace {

// Joins a relative name to a folder with the platform's separator.
QString native(const QString& folder, const QString& relative) {
    return platform::appendName(folder, relative);
}

// Whether `copy` differs from `original` anywhere over the original's length (a shorter copy
// does); nullopt when either cannot be read. Compared piece by piece, stopping at the first
// difference, so no file is held whole.
std::optional<bool> differsWithin(const QString& original, const QString& copy) {
    QFile a(original);
    QFile b(copy);
    if (!a.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || !b.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return std::nullopt;
    constexpr qint64 kPiece = 256 * 1024;
    QByteArray left(kPiece, Qt::Uninitialized);
    QByteArray right(kPiece, Qt::Uninitialized);
    for (;;) {
        // A short read from the original sets how many bytes the copy must supply for this piece.
        const qint64 got = a.read(left.data(), kPiece);
        if (got < 0)
            return std::nullopt;
        // The original has ended with every piece equal, so a longer copy with the same start
        // counts as not differing; a size check has to catch that case.
        if (got == 0)
            return false;
        qint64 have = 0;
        // Reads may return fewer bytes than asked, so the copy is read until it matches the
        // original's count. Reaching its end first means the copy is shorter.
        while (have < got) {
            const qint64 step = b.read(right.data() + have, got - have);
            if (step < 0)
                return std::nullopt;
            if (step == 0)
                return true;
            have += step;
        }
        if (std::memcmp(left.constData(), right.constData(), static_cast<size_t>(got)) != 0)
            return true;
    }
}

// The bytes of `from` into `to` (created, or emptied); the kernel copies where it can.
bool copyBytes(const QString& from, const QString& to) {
    // O_CLOEXEC keeps the descriptors from leaking into programs the installer starts.
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    struct stat st {};
    // A source that is not a regular file leaves out at -1, and the copy fails without creating
    // the target. Mode 0600 is only a start: copyReplacing sets the final permissions.
    const int out = ::fstat(in, &st) == 0 && S_ISREG(st.st_mode)
                        ? ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600)
                        : -1;
    bool ok = out >= 0;
    bool kernelCopy = true;
    char buffer[64 * 1024];
    while (ok) {
        if (kernelCopy) {
            // With null offsets both file positions advance, so when the plain loop takes over it
            // continues exactly where the kernel copy stopped. Each call moves at most 1 GiB.
            const ssize_t moved = ::copy_file_range(in, nullptr, out, nullptr, 1 << 30, 0);
            if (moved > 0)
                continue;
            if (moved == 0)
                break;
            // Not between these two files: the plain way below, from where the copy stands.
            if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)
                kernelCopy = false;
            else
                ok = errno == EINTR;
            continue;
        }
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got == 0)
            break;
        if (got < 0) {
            ok = errno == EINTR;
            continue;
        }
        // Loops over short writes. A write of zero bytes, or an error other than EINTR, fails the
        // copy.
        for (ssize_t written = 0; ok && written < got;) {
            const ssize_t step = ::write(out, buffer + written, static_cast<size_t>(got - written));
            if (step > 0)
                written += step;
            else
                ok = step < 0 && errno == EINTR;
        }
    }
    // A failed close of the target counts as a failed copy, since write errors can surface there.
    if (out >= 0 && ::close(out) != 0)
        ok = false;
    ::close(in);
    return ok;
}

// Creates a folder with its parents; one that exists already costs a single call, which
// matters to passes that repeat the creation thousands of times.
struct Folder {
    // The path is encoded once so the repeated make() calls do no conversion.
    explicit Folder(const QString& path) : path(path), encoded(QFile::encodeName(path)) {}
    void make() const {
        // Any mkdir error other than EEXIST, such as a missing parent, falls back to mkpath.
        // EEXIST also covers a file of that name, and then nothing is made.
        if (!path.isEmpty() && ::mkdir(encoded.constData(), 0777) != 0 && errno != EEXIST)
            QDir().mkpath(path);
    }
    QString path;
    QByteArray encoded;
};

// The folders to make, in order, leaving out one that a later folder lies below: making that
// one makes its parents too.
std::vector<Folder> foldersToMake(const QStringList& paths) {
    // Only later entries are checked. For example, ["/a", "/a/b", "/ab"] gives "/a/b" and "/ab":
    // "/a" is implied by "/a/b". The added slash keeps "/ab" from implying "/a".
    std::vector<Folder> folders;
    for (qsizetype at = 0; at < paths.size(); ++at) {
        const QString below = paths[at] + QLatin1Char('/');
        bool implied = false;
        for (qsizetype later = at + 1; later < paths.size() && !implied; ++later)
            implied = paths[later].startsWith(below);
        if (!implied)
            folders.emplace_back(paths[at]);
    }
    return folders;
}

using Identity = platform::FileIdentity;

// A file as a pass finds it: its path as the file system has it and what is there now. Most
// passes find the name as written, at the cost of one look.
struct Found {
    QString path;
    Identity identity;
};

// Tries the exact name first; only when nothing is there does it resolve the name against the file
// system. A resolved path is returned even when nothing exists there, with an identity that does
// not exist.
Found lookUp(const QString& path) {
    if (const Identity now = Identity::ofPath(path); now.exists())
        return {path, now};
    const QString resolved = platform::files::resolve(path);
    return {resolved, Identity::ofPath(resolved)};
}

} // namespace

// failed() compares logged text with these, so a message must be built the same way in both places
// to be recognised.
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

// The CP932 rule matches copyRaw, which writes the folder into files as CP932 and fails when it
// cannot.
bool isUsableInstallFolder(const QString& folder) {
    return isRemovableInstallFolder(folder) && !folder.contains(QLatin1Char('%')) &&
           platform::codepage::toCp932(folder).has_value();
}

// Writing to a temporary file in the target's own folder lets rename replace the target in one
// step without crossing file systems. A failed copy leaves the old target untouched.
bool copyReplacing(const QString& source, const QString& target, const QByteArray* content) {
    const QString from = platform::files::resolve(source);
    // The source must be a file even when content is given; its permissions become the target's,
    // plus owner write.
    if (!QFileInfo(from).isFile())
        return false;
    const QString to = platform::files::resolve(target);
    if (!QFileInfo(QFileInfo(to).absolutePath()).isDir())
        return false;
    const QString temporary = QFileInfo(to).absolutePath() + QStringLiteral("/.setup-copy-") + QFileInfo(to).fileName();
    // A temporary file left by an earlier attempt is removed so the new copy starts empty.
    QFile::remove(temporary);
    bool ok = false;
    if (content) {
        QFile out(temporary);
        ok = out.open(QIODevice::WriteOnly) && out.write(*content) == content->size();
        out.close();
    } else {
        ok = copyBytes(from, temporary);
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
    // By default the register tool is expected beside the running program.
    if (plan_.registerTool.isEmpty())
        plan_.registerTool = QCoreApplication::applicationDirPath() + QLatin1Char('/') + kRegisterTool;
}

QString InstallSequence::target(const QString& relative) const {
    return native(plan_.installFolder, relative);
}

// Returns false only when a run is already in progress; how the install went is reported through
// failed(). Copying comes before checking and registration, because registerPlugins uses the names
// copyFiles records.
bool InstallSequence::run() {
    if (running_)
        return false;
    running_ = true;
    // Per-run state is cleared, so a second run judges only its own messages.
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
    // Mark 7 is shown only when neither a plugin registration nor a record write failed.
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

// Makes every folder the install needs on each of 5001 passes. Folders that already exist cost one
// mkdir each.
void InstallSequence::initialise() {
    const QString pathIni = target(QStringLiteral("Path.ini"));
    // The roots outside the install folder that the install writes under: the record's "C:\"
    // and the System folder may not exist yet on a fresh desktop.
    QStringList paths{QFileInfo(platform::mapWindowsPath(kLocationRecord)).absolutePath(),
                      GetSpecialFolderPath(CSIDL_SYSTEM), plan_.installFolder};
    for (const QString& folder : initialFolders())
        paths << target(folder);
    const std::vector<Folder> folders = foldersToMake(paths);
    // An identity that does not exist makes the first pass write Path.ini. It is written again
    // only if the file changes or vanishes between passes.
    Identity left;
    for (int pass = 0; pass <= 5000; ++pass) {
        view_.yield();
        view_.setStep(pass);
        for (const Folder& folder : folders)
            folder.make();
        // Writing the same value again into the file the previous pass left changes nothing.
        const Found file = lookUp(pathIni);
        if (left.exists() && file.identity == left)
            continue;
        WriteIniString(QStringLiteral("Path"), QStringLiteral("Path"), plan_.installFolder, file.path);
        left = Identity::ofPath(file.path);
    }
}

void InstallSequence::surveyDownloadAndUpdate() {
    // A component counts as present when its target name appears exactly, case included, in the
    // System folder's file list. Each listed name removes at most one entry.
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
        // Each component is fetched from "inst/" plus its source name on the MakerWebSpace site,
        // within the package transfer limits.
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
    // The copy loop goes over every missing component. One whose download failed is copied only if
    // a file of that name already sits in the installer folder, because copyReplacing fails when
    // the source is not a file.
    for (qsizetype k = 0; k < missing.size(); ++k) {
        view_.setStep(static_cast<int>(k));
        copyReplacing(native(plan_.installerFolder, missing[k].target), native(system, missing[k].target));
        platform::pause(1500);
    }
    view_.showMark(3);
    view_.setStepMaximum(400);
}

// left_ holds the identity of each target this step wrote. An unchanged target is counted as
// copied without touching it, and it is cleared at the start of each copy step.
bool InstallSequence::copyRow(const CopyRow& row) {
    const QString source = native(plan_.installerFolder, row.source);
    const Found to = lookUp(native(placeFolder(row.place, plan_.installFolder), row.target));
    const auto it = left_.constFind(to.path);
    if (it != left_.constEnd() && to.identity.exists() && *it == to.identity)
        return true;
    const bool ok = copyRaw(row, source, to.path);
    if (ok)
        left_.insert(to.path, Identity::ofPath(to.path));
    return ok;
}

// Rows marked fillProgramFolder are copied with each "%ProgramFolder%" in the bytes replaced by
// the install folder in CP932. For example, "%ProgramFolder%\Data" becomes the folder's bytes
// followed by "\Data".
bool InstallSequence::copyRaw(const CopyRow& row, const QString& source, const QString& to) {
    if (!row.fillProgramFolder)
        return copyReplacing(source, to);
    const auto bytes = common::textfile::readBytes(platform::files::resolve(source));
    const auto folder = platform::codepage::toCp932(plan_.installFolder);
    // An unreadable source, or a folder with no CP932 form, fails the row instead of writing a
    // file with the placeholder still in it.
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
        QStringList paths;
        for (const QString& folder : step.folders)
            paths << target(folder);
        const std::vector<Folder> folders = foldersToMake(paths);
        // Every pass in from..to remakes the step's folders and retries every row. A row that
        // failed earlier can succeed on a later pass.
        for (int pass = step.from; pass <= step.to; ++pass) {
            view_.yield();
            view_.setStep(pass);
            for (const Folder& folder : folders)
                folder.make();
            // copied_ records a target name once a row placed in the install folder has succeeded
            // on any pass.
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
    // logged_ keeps every message of the run, for failed().
    logged_ << message;
}

void InstallSequence::checkFiles() {
    // The maximum is the last index, because the step shows the index of the file being checked.
    view_.setStepMaximum(static_cast<int>(checkList().size()) - 1);
    view_.setSlogan(QStringLiteral("より速く！どうだか・・・"));
    for (qsizetype index = 0; index < checkList().size(); ++index) {
        const QString& name = checkList()[index];
        view_.setStep(static_cast<int>(index));
        view_.yield();
        // Presence is checked by exact name, while the size and content checks resolve the name. A
        // file found only under a different case is logged as missing and can still be compared.
        if (!platform::files::presentExact(plan_.installFolder, name))
            log(missingMessage(name));
        const QFileInfo source(native(plan_.installerFolder, name));
        const QFileInfo installed(platform::files::resolve(target(name)));
        if (source.isFile() && installed.isFile() && source.size() != installed.size())
            log(sizeMessage(name));
        // Content is compared only over the source's length, and unreadable files are not
        // reported. A longer installed file that starts the same is caught by the size check
        // instead.
        if (source.isFile() && installed.isFile() &&
            differsWithin(source.filePath(), installed.filePath()).value_or(false))
            log(contentMessage(name));
    }
}

// Runs 201 passes. It saves the shortcut whenever the saved file differs from what the last
// successful save left; a failed save clears left so the next pass tries again.
void InstallSequence::createShortcut() {
    view_.setStepMaximum(200);
    view_.setSlogan(QStringLiteral("より、革新的に！どこが！？と突っ込まれればお終いですが・・・"));
    const QString programs = programsFolder();
    const QString program = target(QStringLiteral("Ombrix.exe"));
    const Folder folder(native(programs, QStringLiteral("Vortessa")));
    Identity left;
    for (int pass = 0; pass <= 200; ++pass) {
        view_.yield();
        view_.setStep(pass);
        folder.make();
        // A shortcut to a program that is not there would only fail when clicked.
        if (!platform::files::presentExact(plan_.installFolder, QStringLiteral("Ombrix.exe")))
            continue;
        // The shortcut the previous pass saved, still unchanged, is the one this pass would save.
        const Found saved = lookUp(shortcutFile(native(programs, QStringLiteral("Vortessa\\Vortessa.lnk"))));
        if (left.exists() && saved.identity == left)
            continue;
        left = saveShortcut(native(programs, QStringLiteral("Vortessa\\Vortessa.lnk")), program)
                   ? Identity::ofPath(saved.path)
                   : Identity{};
    }
}

void InstallSequence::writeUninstallEntry() {
    view_.setStepMaximum(4000);
    const bool uninstaller = platform::files::presentExact(plan_.installFolder, QStringLiteral("setup.exe"));
    bool written = true;
    // Writes the uninstall values on every one of 4001 passes, but only the last pass's result
    // decides the failure. Without setup.exe nothing is written and no failure is recorded.
    for (int pass = 0; pass <= 4000; ++pass) {
        view_.yield();
        view_.setStep(pass);
        if (!uninstaller)
            continue;
        // The && means UninstallString is not written when DisplayName fails.
        written = WriteRegValue(HKEY_LOCAL_MACHINE, kUninstallKey, QStringLiteral("DisplayName"),
                                QStringLiteral("Vortessa")) &&
                  WriteRegValue(HKEY_LOCAL_MACHINE, kUninstallKey, QStringLiteral("UninstallString"),
                                target(QStringLiteral("setup.exe")));
    }
    if (!written)
        recordFailure(recordFailedMessage(QStringLiteral("HKEY_LOCAL_MACHINE\\") + kUninstallKey));
}

void InstallSequence::registerPlugins() {
    QStringList names;
    QList<QStringList> arguments;
    // Only names copied into the install folder during this run are registered, in
    // registrationOrder's order.
    for (const QString& name : registrationOrder()) {
        if (!copied_.contains(name))
            continue;
        names << name;
        arguments << QStringList{target(name)};
    }
    // Precondition: outcomes holds one entry per argument list, in the same order as names.
    const QList<bool> outcomes = runRegistrations(plan_.registerTool, arguments);
    for (qsizetype at = 0; at < names.size(); ++at) {
        if (!outcomes[at]) {
            registrationFailed_ = true;
            log(registrationFailedMessage(names[at]));
        }
    }
}

void InstallSequence::writeLocation() {
    // Without the record the uninstaller can remove nothing: the install has failed.
    if (!common::textfile::writeLines(platform::files::resolve(platform::mapWindowsPath(kLocationRecord)),
                                      {plan_.installFolder}))
        recordFailure(recordFailedMessage(kLocationRecord));
}

// Record failures are also shown to the user at once, and they stop mark 7 from appearing in
// run().
void InstallSequence::recordFailure(const QString& message) {
    recordFailed_ = true;
    log(message);
    view_.showFailure(message);
}

bool InstallSequence::failed() const {
    // Any logged message counts as a failure except the three about the settings file.
    const QStringList settingsLines{missingMessage(kSettingsFile), sizeMessage(kSettingsFile),
                                    contentMessage(kSettingsFile)};
    for (const QString& message : logged_)
        if (!settingsLines.contains(message))
            return true;
    return false;
}

void InstallSequence::provideSettings() {
    // A settings file that exists under any case of its name is kept as it is.
    if (platform::files::existsIgnoringCase(target(kSettingsFile)))
        return;
    view_.setStepMaximum(1000);
    // A pass whose target is still the file the previous pass left has nothing to copy.
    Identity left;
    for (int pass = 0; pass <= 1000; ++pass) {
        view_.yield();
        view_.setStep(pass);
        const Found to = lookUp(target(kSettingsFile));
        if (left.exists() && to.identity == left)
            continue;
        // A failed copy clears left, so the next pass retries; a successful one is skipped until
        // the file changes.
        left = copyReplacing(native(plan_.installerFolder, kSettingsFile), to.path) ? Identity::ofPath(to.path)
                                                                                    : Identity{};
    }
}

} // namespace Setup
