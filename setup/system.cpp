/*
 * Maps Setup's Windows-shaped calls onto this platform. Special folders come from OMBRIX_
 * variables or XDG defaults, and registry values go through platform::registry under "root\subkey"
 * paths. The folder dialog is a Qt directory chooser that tests can replace through the runner.
 * The drive helpers turn a folder into its mount point, size texts and a progress range. The MSHBF
 * settings and the runner live in function-local statics, so whatever is set before
 * BrowseForFolder stays set across calls.
 */
#include "system.h"

#include "common/wait.h"
#include "platform/filedialog.h"
#include "core/folders.h"
#include "core/registry.h"
#include "core/waithooks.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QStorageInfo>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

namespace Setup {
namespace {

// An unset, empty or relative variable is ignored and home plus the fallback is used; for example,
// XDG_DATA_HOME="data" with home /home/u gives /home/u/.local/share.
QString xdgHome(const char* variable, const QString& fallbackUnderHome) {
    QString home = qEnvironmentVariable(variable);
    if (home.isEmpty() || !QDir::isAbsolutePath(home))
        home = QDir::homePath() + fallbackUnderHome;
    return QDir::cleanPath(home);
}

// Unlike xdgHome, the fallback comes back as given, without cleaning; a relative value such as "x"
// is ignored.
QString fromEnvironment(const char* variable, const QString& fallback) {
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return fallback;
}

// Trailing backslashes are dropped so the join adds exactly one; kUninstallParent, which ends in
// one, gives "HKEY_LOCAL_MACHINE\Software\...\Uninstall".
QString keyPath(const QString& root, const QString& subkey) {
    QString key = subkey;
    while (key.endsWith(QLatin1Char('\\')))
        key.chop(1);
    return root + QLatin1Char('\\') + key;
}

// Only the Qt-drawn dialog is used, and the status label is added to its layout when the request
// asks for a status line.
QString realRunner(const MSHBF::Request& request) {
    QFileDialog dialog(nullptr, request.title);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    if (!request.initialFolder.isEmpty())
        dialog.setDirectory(request.initialFolder);
    platform::fitJapaneseColumns(dialog);
    QLabel* status = nullptr;
    // The label follows the entry under the cursor in native separators; plain text keeps folder
    // names with markup characters literal.
    if (request.statusLine) {
        status = new QLabel(&dialog);
        status->setTextFormat(Qt::PlainText);
        if (auto* grid = dialog.layout())
            grid->addWidget(status);
        QObject::connect(&dialog, &QFileDialog::currentChanged, status,
                         [status](const QString& path) { status->setText(QDir::toNativeSeparators(path)); });
    }
    const platform::ModalLoopScope modal;
    // A cancel or an empty selection gives "", which BrowseForFolder passes on unchanged.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return QDir::toNativeSeparators(dialog.selectedFiles().first());
}

// Empty until setRunner fills it; BrowseForFolder treats empty as "use realRunner".
MSHBF::Runner& runner() {
    static MSHBF::Runner current;
    return current;
}

} // namespace

// Text without a NUL yields "" rather than itself, which is why BrowseForFolder appends one NUL
// before trimming.
QString TrimAtNulStrict(const QString& text) {
    const qsizetype at = text.indexOf(QChar(0));
    return at < 0 ? QString() : text.left(at);
}

// Only the two known ids map to a folder; with neither variable set, Program Files is
// ~/.local/share/ombrix.
QString GetSpecialFolderPath(int folderId) {
    switch (folderId) {
    case CSIDL_PROGRAM_FILES:
        return fromEnvironment("OMBRIX_PROGRAM_FILES", xdgHome("XDG_DATA_HOME", "/.local/share") + "/ombrix");
    case CSIDL_SYSTEM:
        return platform::specialFolder(platform::SpecialFolder::System);
    default:
        return {};
    }
}

QString programsFolder() {
    return fromEnvironment("OMBRIX_PROGRAMS_MENU", xdgHome("XDG_DATA_HOME", "/.local/share") + "/applications");
}

QString placeFolder(Place place, const QString& installFolder) {
    switch (place) {
    case Place::Install:
        return installFolder;
    case Place::System:
        return GetSpecialFolderPath(CSIDL_SYSTEM);
    case Place::Programs:
        return programsFolder();
    case Place::Startup:
        return startupFolder();
    }
    // Every enumerator returns inside the switch; this line is reached only for a value outside
    // the enum.
    return {};
}

QString startupFolder() {
    return fromEnvironment("OMBRIX_STARTUP", xdgHome("XDG_CONFIG_HOME", "/.config") + "/autostart");
}

// For example, true is stored as 0xFFFFFFFF, the int -5 as 4294967291, and 1.5 as the string
// "1.5".
bool WriteRegValue(const QString& root, const QString& subkey, const QString& valueName, const QVariant& value) {
    const QString key = keyPath(root, subkey);
    QVariant stored;
    switch (value.typeId()) {
    case QMetaType::Bool:
        stored = QVariant(value.toBool() ? quint32(0xFFFFFFFFu) : 0u);
        break;
    case QMetaType::Short:
    case QMetaType::Int:
        // Short and Int are read through toInt and reinterpreted as unsigned, so -1 is stored as
        // 4294967295.
        stored = QVariant(static_cast<quint32>(value.toInt()));
        break;
    case QMetaType::QByteArray:
        return false;
    default:
        stored = QVariant(value.toString());
    }
    // Rewriting what the store holds already changes nothing; one look is much cheaper than a
    // locked write, and the install writes the entry thousands of times. A missing key is
    // created by the write.
    const std::optional<QVariant> current = platform::registry::value(key, valueName);
    // The type is compared as well, so a stored string "5" is replaced by the DWORD 5 rather than
    // counted as equal.
    if (current && current->typeId() == stored.typeId() && *current == stored)
        return true;
    return platform::registry::setValue(key, valueName, stored);
}

bool DeleteRegValue(const QString& root, const QString& subkey, const QString& valueName) {
    const QString key = keyPath(root, subkey);
    if (!platform::registry::keyExists(key))
        return false;
    return platform::registry::deleteValue(key, valueName);
}

bool DeleteRegKey(const QString& root, const QString& parentKey, const QString& keyName) {
    // An empty name would leave a path ending in a backslash directly under the parent, so it is
    // refused.
    if (keyName.isEmpty())
        return false;
    // The key is below its parent: one look answers for both.
    const QString key = keyPath(root, parentKey) + QLatin1Char('\\') + keyName;
    // A missing key gives false without a delete being tried.
    return platform::registry::keyExists(key) && platform::registry::deleteKey(key);
}

QList<bool> runRegistrations(const QString& tool, const QList<QStringList>& argumentLists) {
    QList<bool> outcomes;
    // Starting and waiting for the processes takes a while: the page paints meanwhile.
    common::runOffThread(nullptr, [&](const std::atomic<bool>&) {
        // Every process is started before any is waited for, so their run times overlap; outcomes
        // are appended in list order.
        std::vector<std::unique_ptr<QProcess>> started;
        for (const QStringList& arguments : argumentLists) {
            auto process = std::make_unique<QProcess>();
            process->start(tool, arguments);
            started.push_back(std::move(process));
        }
        // They run side by side, so they share one minute: one that hangs costs the others nothing.
        const QDeadlineTimer deadline(60000);
        for (const auto& process : started) {
            // The start wait is capped at ten seconds but never runs past the shared deadline;
            // with 4 s left it is 4000 ms.
            const int toStart = static_cast<int>(std::min<qint64>(10000, deadline.remainingTime()));
            const bool ok = process->waitForStarted(toStart) &&
                            process->waitForFinished(static_cast<int>(deadline.remainingTime())) &&
                            process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
            // A process that failed to start, overran or exited badly is killed and given up to a
            // second to end before its QProcess is destroyed.
            if (!ok) {
                process->kill();
                process->waitForFinished(1000);
            }
            outcomes << ok;
        }
    });
    return outcomes;
}

namespace MSHBF {

Settings& settings() {
    static Settings values;
    return values;
}

void setRunner(Runner replacement) {
    runner() = std::move(replacement);
}

// A Flags of 0 becomes BIF_RETURNONLYFSDIRS and StatusText adds BIF_STATUSTEXT, both written back
// into the shared settings so they stick for later calls. The status line follows the flag alone,
// so a BIF_STATUSTEXT already in Flags shows it even with StatusText false.
QString BrowseForFolder() {
    Settings& s = settings();
    if (s.Flags == 0)
        s.Flags = BIF_RETURNONLYFSDIRS;
    if (s.StatusText)
        s.Flags |= BIF_STATUSTEXT;
    const Request request{s.Title, s.Flags, (s.Flags & BIF_STATUSTEXT) != 0, s.InitialFolder};
    const QString chosen = runner() ? runner()(request) : realRunner(request);
    return TrimAtNulStrict(chosen + QChar(0));
}

} // namespace MSHBF

// A folder not yet created is measured at its nearest existing ancestor: /home/u/new/sub, where
// only /home/u exists, reports the mount holding /home/u.
QString drivePart(const QString& folder) {
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder))
        return {};
    QFileInfo at(QDir::cleanPath(folder));
    while (!at.exists() && !at.isRoot())
        at = QFileInfo(at.absolutePath());
    const QStorageInfo storage(at.absoluteFilePath());
    if (!storage.isValid())
        return {};
    QString root = storage.rootPath();
    // The trailing slash makes "/mnt/d" read "/mnt/d/" while "/" stays "/".
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    return root;
}

// KB is 1024 bytes, but MB and GB step by 1000 KB. For example, 5,000,000 bytes is 4882.8 KB, so
// the text reads "4 MB"; 500 bytes returns `current` untouched.
QString sizeText(const QString& prefix, const QString& drive, qint64 bytes, const QString& current) {
    const double k = static_cast<double>(bytes) / 1024.0;
    QString text = current;
    if (k >= 1)
        text = prefix + drive + " " + QString::number(static_cast<qint64>(k)) + " KB";
    if (k >= 1000)
        text = prefix + drive + " " + QString::number(static_cast<qint64>(k / 1000)) + " MB";
    if (k >= 1000000)
        text = prefix + drive + " " + QString::number(static_cast<qint64>(k / 1000000)) + " GB";
    return text;
}

// The divisor grows by 1024 until the total fits an int. For example, 4,398,046,511,104 bytes
// needs 1,048,576, giving a maximum of 4,194,304. Free space is first clamped into 0..total, and a
// total of zero or less gives zeros.
BarRange scaledBar(qint64 total, qint64 free) {
    if (total <= 0)
        return {};
    qint64 divisor = 1;
    while (total / divisor > std::numeric_limits<int>::max())
        divisor *= 1024;
    return {static_cast<int>(total / divisor), static_cast<int>(qBound<qint64>(0, free, total) / divisor)};
}

} // namespace Setup
