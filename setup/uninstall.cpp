/*
 * Uninstalls a recorded install. The install folder comes from the first comma item of the record
 * file, and a folder that is empty, relative, a root or one of the listed system and user folders
 * is refused. Removal::run unregisters the components through the register tool, walks the removal
 * stages while reporting each pass to the view, and deletes setup.exe last. removeInside deletes
 * one entry only when its resolved parent lies inside the base. Entries found missing are kept in
 * absent_ until the deepest existing ancestor changes. A call made while run is still going, for
 * example from the view's yield, returns Running.
 */
#include "uninstall.h"

#include "shortcut.h"
#include "system.h"
#include "tables.h"

#include "core/textfile.h"
#include "core/filenames.h"
#include "core/folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

namespace Setup {
namespace {

// canonicalFilePath is empty for a path that does not exist, so the cleaned form is used instead;
// "/opt/a/../b" then compares as "/opt/b".
QString canonicalOrClean(const QString& path) {
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(path) : canonical;
}

bool isProtectedFolder(const QString& folder) {
    // Both sides go through the same canonicalisation, so a symbolic link to the home folder or a
    // trailing slash still matches.
    const QString cleaned = canonicalOrClean(folder);
    if (QFileInfo(cleaned).isRoot() || cleaned == QLatin1String("/"))
        return true;
    // Each comparison is exact: only the folder itself is refused, and a folder below one of
    // these, such as a subfolder of Program Files, is allowed.
    const QStringList roots{QDir::homePath(),
                            platform::mapWindowsPath(QStringLiteral("C:\\")),
                            GetSpecialFolderPath(CSIDL_PROGRAM_FILES),
                            GetSpecialFolderPath(CSIDL_SYSTEM),
                            programsFolder(),
                            startupFolder(),
                            platform::specialFolder(platform::SpecialFolder::Windows)};
    // A root that could not be resolved comes back empty and is skipped; otherwise it would be
    // compared as an empty path.
    for (const QString& root : roots)
        if (!root.isEmpty() && canonicalOrClean(root) == cleaned)
            return true;
    return false;
}

} // namespace

bool isRemovableInstallFolder(const QString& folder) {
    // A relative path is refused because it would resolve against whatever the current folder
    // happens to be.
    return !folder.isEmpty() && QDir::isAbsolutePath(folder) && !isProtectedFolder(folder);
}

QString missingRecordMessage() {
    return QStringLiteral(
        "設定ファイルが見つかりません\r\n再度インストールしてからアンインストールを実行してみてください");
}

QString readLocationRecord() {
    const QString record = platform::mapWindowsPath(kLocationRecord);
    // Without the record the result is "", which recordedInstallFolder then refuses.
    if (!platform::files::presentExact(QFileInfo(record).absolutePath(), QFileInfo(record).fileName()))
        return {};
    const auto lines = common::textfile::readLines(record);
    // Only the first line counts. A line "/srv/typhoon,1" gives "/srv/typhoon", while a failed
    // read or an empty file gives "".
    return lines && !lines->isEmpty() ? lines->first().section(QLatin1Char(','), 0, 0) : QString();
}

QString recordedInstallFolder() {
    const QString folder = readLocationRecord();
    return isRemovableInstallFolder(folder) ? folder : QString();
}

Removal::Removal(RemovalView& view, QString registerTool) : view_(view), registerTool_(std::move(registerTool)) {
    // Without an explicit tool, the tool beside the running executable is used.
    if (registerTool_.isEmpty())
        registerTool_ = QCoreApplication::applicationDirPath() + QLatin1Char('/') + kRegisterTool;
}

// Removes one entry below `base`, never through a symbolic link that leads out of it.
bool Removal::removeInside(const QString& base, const QString& relative, bool folder) const {
    // An empty base, such as a place folder that could not be found, removes nothing.
    if (base.isEmpty())
        return false;
    const QString written = platform::appendName(base, relative);
    struct stat st {};
    // If the remembered ancestor is still a folder with the same identity, nothing can have
    // appeared below it, so the lookup is skipped. Otherwise the stale entry is dropped and the
    // path is looked at again.
    if (const auto known = absent_.constFind(written); known != absent_.constEnd()) {
        if (::stat(QFile::encodeName(known->folder).constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
            platform::FileIdentity::of(st) == known->identity)
            return false;
        absent_.remove(written);
    }
    const QString path = platform::files::resolve(written);
    const QFileInfo entry(path);
    // Most passes find nothing: that answer needs no look at where the entry would lie.
    if (!entry.exists() && !entry.isSymLink()) {
        QString folder = entry.absolutePath();
        // The loop climbs to the nearest existing ancestor. absolutePath of a root returns the
        // root itself, which empties folder and ends the loop.
        while (!folder.isEmpty() && ::stat(QFile::encodeName(folder).constData(), &st) != 0) {
            const QString up = QFileInfo(folder).absolutePath();
            folder = up == folder ? QString() : up;
        }
        // Only a folder ancestor is remembered, since only a folder's identity vouches for what
        // lies below it.
        if (!folder.isEmpty() && S_ISDIR(st.st_mode))
            absent_.insert(written, {folder, platform::FileIdentity::of(st)});
        return false;
    }
    const QString root = canonicalOrClean(base);
    const QString parent = QFileInfo(entry.absolutePath()).canonicalFilePath();
    // Appending '/' to the root keeps "/opt/typhoon2" from passing as inside "/opt/typhoon"; a
    // parent that cannot be resolved also refuses.
    if (parent.isEmpty() || (parent != root && !parent.startsWith(root + QLatin1Char('/'))))
        return false;
    if (folder)
        return !entry.isSymLink() && entry.isDir() && QDir(entry.absolutePath()).rmdir(entry.fileName());
    // A real folder listed as a file is left alone; a symbolic link is removed itself, not its
    // target.
    if (entry.isDir() && !entry.isSymLink())
        return false;
    return QFile::remove(path);
}

Removal::Outcome Removal::run() {
    if (running_)
        return Outcome::Running;
    // The record is read anew on every run.
    installFolder_ = recordedInstallFolder();
    if (installFolder_.isEmpty())
        return Outcome::NoRecord;
    running_ = true;
    // Files may have appeared since an earlier run, so the remembered absences are dropped.
    absent_.clear();
    view_.setMaximum(20000);

    // The eight start in this order and run side by side; each has ended before any file goes.
    QList<QStringList> unregistrations;
    for (const QString& name : unregistrationOrder())
        unregistrations << QStringList{QStringLiteral("-u"), platform::appendName(installFolder_, name)};
    runRegistrations(registerTool_, unregistrations);

    for (const RemovalStage& stage : removalStages()) {
        QStringList folders;
        QStringList relatives;
        for (const RemovalEntry& entry : stage.entries) {
            // The System folder is left blank here and looked up per pass below; entries in other
            // places that are not folders name shortcuts, so they get the shortcut file name.
            folders << (entry.place == Place::System ? QString() : placeFolder(entry.place, installFolder_));
            relatives << (entry.folder || entry.place == Place::Install || entry.place == Place::System
                              ? entry.path
                              : shortcutFile(entry.path));
        }
        // Every progress value from `from` to `to` repeats the whole stage. A stage from 100 to
        // 199 tries each entry 100 times, and absent_ keeps the repeats cheap.
        for (int pass = stage.from; pass <= stage.to; ++pass) {
            view_.yield();
            view_.setValue(pass);
            // The registry stage removes the three values and then the key on every pass, and
            // skips the file entries.
            if (stage.registry) {
                for (const char* value : {"DisplayName", "DisplayVersion", "UninstallString"})
                    DeleteRegValue(HKEY_LOCAL_MACHINE, kUninstallKey, QString::fromLatin1(value));
                DeleteRegKey(HKEY_LOCAL_MACHINE, kUninstallParent, QStringLiteral("Typhoon"));
                continue;
            }
            for (qsizetype at = 0; at < stage.entries.size(); ++at) {
                const RemovalEntry& entry = stage.entries[at];
                // The System folder is asked anew for each file; the others are the page's own.
                const QString base =
                    entry.place == Place::System ? placeFolder(entry.place, installFolder_) : folders[at];
                removeInside(base, relatives[at], entry.folder);
            }
        }
    }
    // setup.exe is removed only after every stage has run.
    removeInside(installFolder_, QStringLiteral("setup.exe"), false);
    running_ = false;
    return Outcome::Done;
}

} // namespace Setup
