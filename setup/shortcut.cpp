#include "shortcut.h"

#include "common/textfile.h"
#include "platform/filenames.h"

#include <QFileInfo>

namespace Setup {

QString shortcutFile(const QString& lnkPath) {
    if (lnkPath.endsWith(QStringLiteral(".lnk"), Qt::CaseInsensitive))
        return lnkPath.chopped(4) + QStringLiteral(".desktop");
    return lnkPath + QStringLiteral(".desktop");
}

QString execArgument(const QString& argument) {
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    quoted += QLatin1Char('"');
    QString value;
    for (const QChar c : quoted) {
        if (c == QLatin1Char('\\'))
            value += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            value += QStringLiteral("\\n");
        else if (c == QLatin1Char('%'))
            value += QStringLiteral("%%");
        else
            value += c;
    }
    return value;
}

QByteArray desktopEntry(const QString& name, const QString& targetPath) {
    QString text =
        QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\n").arg(name, execArgument(targetPath));
    // A shortcut shows its program's icon: the suite's, installed beside the program. Icon=
    // takes no quoting, only the escapes of a string value.
    const QString icon = QFileInfo(targetPath).absolutePath() + QStringLiteral("/Ombrix.png");
    QString value;
    for (const QChar c : icon) {
        if (c == QLatin1Char('\\'))
            value += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            value += QStringLiteral("\\n");
        else
            value += c;
    }
    text += QStringLiteral("Icon=%1\n").arg(value);
    return text.toUtf8();
}

bool saveShortcut(const QString& lnkPath, const QString& targetPath) {
    const QString file = platform::files::resolve(shortcutFile(lnkPath));
    return common::textfile::writeBytes(file,
                                        desktopEntry(QFileInfo(shortcutFile(lnkPath)).completeBaseName(), targetPath));
}

} // namespace Setup
